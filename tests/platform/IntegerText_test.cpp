#include "platform/IntegerText.h"
#include "platform/WindowWidth.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;

namespace
{
constexpr int fallback = -77;
constexpr juce::int64 fallback64 = -7777;
constexpr auto intMin = std::numeric_limits<int>::min();
constexpr auto intMax = std::numeric_limits<int>::max();
constexpr auto int64Min = std::numeric_limits<juce::int64>::min();
constexpr auto int64Max = std::numeric_limits<juce::int64>::max();

struct IntegerTextCase
{
    std::string name;
    const char* text;
    int expected;
    juce::int64 expected64;
};

class IntegerTextTest : public testing::TestWithParam<IntegerTextCase>
{
};
} // namespace

TEST_P (IntegerTextTest, ReadsOrFallsBackAndNeverWraps)
{
    const auto& c = GetParam();
    EXPECT_EQ (readSaturatingInteger (juce::String::fromUTF8 (c.text), fallback), c.expected);
    EXPECT_EQ (readSaturatingInteger64 (juce::String::fromUTF8 (c.text), fallback64), c.expected64);
}

INSTANTIATE_TEST_SUITE_P (
    Texts, IntegerTextTest,
    testing::Values (IntegerTextCase { "plain", "42", 42, 42 },
                     IntegerTextCase { "negative", "-17", -17, -17 },
                     IntegerTextCase { "plus_sign", "+5", 5, 5 },
                     IntegerTextCase { "minus_zero", "-0", 0, 0 },
                     IntegerTextCase { "leading_space", " 7", 7, 7 },
                     IntegerTextCase { "leading_tab_and_newline", "\t\n-7", -7, -7 },
                     IntegerTextCase { "trailing_text_ends_the_number", "7x", 7, 7 },
                     IntegerTextCase { "decimal_point_ends_the_number", "900.6", 900, 900 },
                     IntegerTextCase { "leading_zeros", "000000000000000000000000012", 12, 12 },
                     IntegerTextCase { "empty", "", fallback, fallback64 },
                     IntegerTextCase { "only_space", "   ", fallback, fallback64 },
                     IntegerTextCase { "word", "yes", fallback, fallback64 },
                     IntegerTextCase { "sign_only", "-", fallback, fallback64 },
                     IntegerTextCase { "two_signs", "--1", fallback, fallback64 },
                     IntegerTextCase { "space_after_sign", "- 1", fallback, fallback64 },
                     IntegerTextCase { "non_ascii_digit", "\xd9\xa3", fallback, fallback64 },
                     IntegerTextCase { "int_max", "2147483647", intMax, intMax },
                     IntegerTextCase { "int_min", "-2147483648", intMin, intMin },
                     IntegerTextCase { "just_above_int_max", "2147483648", intMax, (juce::int64) intMax + 1 },
                     IntegerTextCase { "just_below_int_min", "-2147483649", intMin, (juce::int64) intMin - 1 },
                     IntegerTextCase { "wraps_to_one_in_juce", "4294967297", intMax, 4294967297LL },
                     IntegerTextCase { "int64_max", "9223372036854775807", intMax, int64Max },
                     IntegerTextCase { "int64_min", "-9223372036854775808", intMin, int64Min },
                     IntegerTextCase { "just_above_int64_max", "9223372036854775808", intMax, int64Max },
                     IntegerTextCase { "just_below_int64_min", "-9223372036854775809", intMin, int64Min },
                     IntegerTextCase { "twenty_nines", "99999999999999999999", intMax, int64Max },
                     IntegerTextCase { "long_negative_run", "-99999999999999999999999999999999", intMin, int64Min }),
    CaseName());

TEST (WindowWidth, APositiveWidthIsClampedAndNoneStaysNone)
{
    EXPECT_EQ (clampWindowWidth (0), 0);
    EXPECT_EQ (clampWindowWidth (-5), 0);
    EXPECT_EQ (clampWindowWidth (intMin), 0);
    EXPECT_EQ (clampWindowWidth (1), minWindowWidth);
    EXPECT_EQ (clampWindowWidth (300), minWindowWidth);
    EXPECT_EQ (clampWindowWidth (390), 390);
    EXPECT_EQ (clampWindowWidth (912), 912);
    EXPECT_EQ (clampWindowWidth (16384), 16384);
    EXPECT_EQ (clampWindowWidth (16385), maxWindowWidth);
    EXPECT_EQ (clampWindowWidth (intMax), maxWindowWidth);
}
