#include <gtest/gtest.h>

#include "presets/NamingRules.h"

namespace
{
juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

struct RuleCase
{
    const char* label;
    std::function<juce::String()> rule;
    juce::String expected; // empty: accepted
};

void PrintTo (const RuleCase& c, std::ostream* os) { *os << c.label; }

std::string ruleLabel (const testing::TestParamInfo<RuleCase>& testInfo) { return testInfo.param.label; }

class RuleMessages : public ::testing::TestWithParam<RuleCase>
{};

TEST_P (RuleMessages, GiveTheirExactText)
{
    EXPECT_EQ (GetParam().rule(), GetParam().expected);
}

const juce::String charactersMessage { "names cannot contain  / \\ : * ? \" < > |" };
const juce::String tooLongMessage { "that name is too long (the limit is 232 bytes - accented or emoji characters cost 2-4 bytes each)." };
const juce::String reservedMessage { "that name is reserved on Windows." };

std::function<juce::String()> name (juce::String n)
{
    return [n] { return validatePresetName (n); };
}
std::function<juce::String()> tag (juce::String t)
{
    return [t] { return validateTag (t); };
}
std::function<juce::String()> tagList (juce::String t)
{
    return [t] { return validateTagList (t); };
}
std::function<juce::String()> description (juce::String t)
{
    return [t] { return validateDescriptionLength (t); };
}

juce::String letters (int count, const char* letter) { return juce::String::repeatedString (utf8 (letter), count); }

juce::String thirteenTags()
{
    juce::StringArray tags;
    for (int i = 0; i < 13; ++i)
        tags.add ("t" + juce::String (i));
    return tags.joinIntoString (",");
}

INSTANTIATE_TEST_SUITE_P (
    Names, RuleMessages,
    ::testing::Values (
        RuleCase { "trimmed_name_passes", name ("  Pad  "), {} },
        RuleCase { "empty", name (""), "the name is empty." },
        RuleCase { "blanks_only", name ("   "), "the name is empty." },
        RuleCase { "slash", name ("a/b"), charactersMessage },
        RuleCase { "slash_before_length", name ("a/" + letters (300, "b")), charactersMessage },
        RuleCase { "backslash", name ("a\\b"), charactersMessage },
        RuleCase { "pipe", name ("a|b"), charactersMessage },
        RuleCase { "quote", name ("a\"b"), charactersMessage },
        RuleCase { "232_bytes_pass", name (letters (116, "\xc3\xa9")), {} },
        RuleCase { "234_bytes", name (letters (117, "\xc3\xa9")), tooLongMessage },
        RuleCase { "control", name ("a\x01"
                                    "b"),
                   "names cannot contain control characters." },
        RuleCase { "tab_inside", name ("a\tb"), "names cannot contain control characters." },
        RuleCase { "leading_dot", name (".hidden"), "a leading dot makes a hidden file the browser cannot show." },
        RuleCase { "tilde", name ("~x"), "names cannot start with ~ (it reads as a folder path)." },
        RuleCase { "temp_suffix", name ("Pad_temp3f"), "names cannot end with _temp and a hex number (a save uses that form)." },
        RuleCase { "temp_upper_hex_passes", name ("Pad_tempXY"), {} },
        RuleCase { "trailing_dot", name ("Pad."), "names cannot end with a dot." },
        RuleCase { "con", name ("con"), reservedMessage },
        RuleCase { "con_dot_txt", name ("Con.txt"), reservedMessage },
        RuleCase { "com1", name ("COM1"), reservedMessage },
        RuleCase { "lpt9_blank_ext", name ("lpt9 .x"), reservedMessage },
        RuleCase { "nul", name ("nul"), reservedMessage },
        RuleCase { "com10_passes", name ("COM10"), {} },
        RuleCase { "console_passes", name ("console"), {} },
        RuleCase { "lpt0_passes", name ("LPT0"), {} }),
    ruleLabel);

INSTANTIATE_TEST_SUITE_P (
    Tags, RuleMessages,
    ::testing::Values (
        RuleCase { "plain", tag (" warm "), {} },
        RuleCase { "empty", tag ("  "), "a tag cannot be empty." },
        RuleCase { "comma", tag ("warm,soft"), "a tag cannot contain a comma - the comma is what separates one tag from the next." },
        RuleCase { "control", tag ("wa\x02rm"), "a tag cannot contain control characters." },
        RuleCase { "hash", tag ("#warm"),
                   "a tag cannot start with # - typing #warm in the search box means \"the tag warm\", so a tag that started with one could never be searched for." },
        RuleCase { "24_characters", tag (letters (24, "\xc3\xa9")), {} },
        RuleCase { "25_characters", tag (letters (25, "x")), "that tag is 1 character too long (the limit is 24)." },
        RuleCase { "27_characters", tag (letters (27, "x")), "that tag is 3 characters too long (the limit is 24)." },
        RuleCase { "list_with_empty_piece", tagList ("a, b, , c"), {} },
        RuleCase { "list_same_tag", tagList ("Warm, warm"), "\"warm\" and \"Warm\" are the same tag (case does not make two). Remove one." },
        RuleCase { "list_bad_tag_first", tagList ("ok, #x, OK"),
                   "a tag cannot start with # - typing #warm in the search box means \"the tag warm\", so a tag that started with one could never be searched for." },
        RuleCase { "list_13", tagList (thirteenTags()), "that is 13 tags; the limit is 12." },
        RuleCase { "list_12_pass", tagList (thirteenTags().fromFirstOccurrenceOf (",", false, false)), {} }),
    ruleLabel);

INSTANTIATE_TEST_SUITE_P (
    Descriptions, RuleMessages,
    ::testing::Values (
        RuleCase { "200_pass", description (letters (200, "\xc3\xa9")), {} },
        RuleCase { "trailing_blanks_do_not_count", description (letters (200, "x") + "    "), {} },
        RuleCase { "201", description (letters (201, "x")), "description is 1 character over; the strip shows 200." },
        RuleCase { "205", description (letters (205, "x")), "description is 5 characters over; the strip shows 200." }),
    ruleLabel);
} // namespace

TEST (TempSuffix, OnlyLowerCaseHexAfterALaterTemp)
{
    EXPECT_TRUE (hasTempSuffix ("x_temp1f"));
    EXPECT_TRUE (hasTempSuffix ("x_temp12345678"));
    EXPECT_FALSE (hasTempSuffix ("x_temp123456789"));
    EXPECT_FALSE (hasTempSuffix ("x_temp"));
    EXPECT_FALSE (hasTempSuffix ("x_tempAB"));
    EXPECT_FALSE (hasTempSuffix ("_temp12"));
    EXPECT_TRUE (hasTempSuffix ("a_tempz_temp0"));
}

TEST (Tags, SplitAndJoin)
{
    EXPECT_EQ (splitTags (" a , b,, ,c,a "), juce::StringArray ({ "a", "b", "c", "a" }));
    EXPECT_TRUE (splitTags ("").isEmpty());
    EXPECT_EQ (joinTags ({ " warm", "", "soft ,dark", "  " }), "warm, soft, dark");
}

TEST (CapitaliseFirstLetter, UpperCasesOnlyTheFirstCharacter)
{
    EXPECT_EQ (capitaliseFirstLetter ("the name is empty."), "The name is empty.");
    EXPECT_EQ (capitaliseFirstLetter (""), "");
    EXPECT_EQ (capitaliseFirstLetter ("\"x\" and y"), "\"x\" and y");
}
