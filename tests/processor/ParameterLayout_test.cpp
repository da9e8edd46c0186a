#include "processor/ParameterTexts.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"
#include "tests/processor/support/PluginProcessorTestAccess.h"
#include "tests/support/ScopedWrapperType.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using Wrapper = juce::AudioProcessor::WrapperType;
using Category = juce::AudioProcessorParameter::Category;

namespace
{
struct ExpectedParameter
{
    juce::String id;
    juce::String name;
    float minimum, maximum, step, defaultValue;
    int versionHint;
    Category category;
    bool automatable;
};

const ExpectedParameter gainRow { ids::gain, "Gain", -12, 12, 0.1f, 0, 1, Category::genericParameter, true };
const ExpectedParameter composureRow { ids::composure, "Composure", 0, 100, 0.1f, 50, 1, Category::genericParameter, true };
const ExpectedParameter gripRow { ids::grip, "Grip", 0, 100, 0.1f, 50, 1, Category::genericParameter, true };
const ExpectedParameter energyRow { ids::energy, "Energy", 0, 100, 0.1f, 50, 1, Category::genericParameter, true };
const ExpectedParameter foresightRow { ids::foresight, "Foresight", 0, 100, 0.1f, 50, 1, Category::genericParameter, true };
const ExpectedParameter ceilingRow { ids::ceiling, "Ceiling", -24, 0, 0.1f, -1, 1, Category::genericParameter, true };
const ExpectedParameter trimRow { ids::trim, "Trim", -12, 6, 0.1f, 0, 1, Category::genericParameter, true };
const ExpectedParameter bypassRow { ids::bypass, "Bypass", 0, 1, 1, 0, 1, Category::genericParameter, true };
const ExpectedParameter matchRow { ids::match, "Match", 0, 1, 1, 0, 1, Category::genericParameter, true };
const ExpectedParameter gainReductionRow { ids::gainReduction, "Gain Reduction", 0, 1, 0.001f, 0, 1,
                                           Category::compressorLimiterGainReductionMeter, false };
const ExpectedParameter dumpInfoRow { ids::dumpInfo, "InfoDump", 0, 1, 1, 0, 2, Category::genericParameter, true };

std::vector<ExpectedParameter> withoutMeter()
{
    return { gainRow, composureRow, gripRow, energyRow, foresightRow, ceilingRow, trimRow, bypassRow, matchRow, dumpInfoRow };
}

std::vector<ExpectedParameter> withMeter()
{
    return { gainRow, composureRow, gripRow, energyRow, foresightRow, ceilingRow, trimRow, bypassRow, matchRow,
             gainReductionRow, dumpInfoRow };
}

struct LayoutCase
{
    const char* name;
    friend void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }

    Wrapper wrapper;
    std::vector<ExpectedParameter> expected;
};

class ParameterLayoutTest : public testing::TestWithParam<LayoutCase>
{
};

std::unique_ptr<PluginProcessor> makeProcessor (Wrapper wrapper)
{
    const ScopedWrapperType scope (wrapper);
    return std::make_unique<PluginProcessor>();
}

juce::RangedAudioParameter& parameterOf (PluginProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.parameters.getParameter (id);
    if (parameter == nullptr)
        throw std::runtime_error (("no parameter " + id).toStdString());
    return *parameter;
}
} // namespace

TEST_P (ParameterLayoutTest, OffersEveryParameterInHostOrderWithItsAttributes)
{
    const auto& testCase = GetParam();
    const auto processor = makeProcessor (testCase.wrapper);
    const auto& hostParameters = processor->getParameters();

    ASSERT_EQ ((size_t) hostParameters.size(), testCase.expected.size());

    juce::StringArray expectedListened;

    for (size_t i = 0; i < testCase.expected.size(); ++i)
    {
        const auto& expected = testCase.expected[i];
        SCOPED_TRACE (expected.id.toStdString());

        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hostParameters[(int) i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), expected.id);
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getLabel(), juce::String());
        EXPECT_EQ (parameter->getVersionHint(), expected.versionHint);
        EXPECT_EQ (parameter->getCategory(), expected.category);
        EXPECT_EQ (parameter->isAutomatable(), expected.automatable);
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_FALSE (parameter->isOrientationInverted());

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected.minimum);
        EXPECT_FLOAT_EQ (range.end, expected.maximum);
        EXPECT_FLOAT_EQ (range.interval, expected.step);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), expected.defaultValue, 1.0e-5);
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), expected.defaultValue, 1.0e-5);

        if (expected.id != ids::dumpInfo)
            expectedListened.add (expected.id);
    }

    // InfoDump has no cache slot and is not listed.
    EXPECT_EQ (PluginProcessorTestAccess::parameterIds (*processor), expectedListened);
}

INSTANTIATE_TEST_SUITE_P (
    Wrappers, ParameterLayoutTest,
    testing::Values (LayoutCase { "AAX", Wrapper::wrapperType_AAX, withMeter() },
                     LayoutCase { "VST3", Wrapper::wrapperType_VST3, withMeter() },
                     LayoutCase { "AU", Wrapper::wrapperType_AudioUnit, withMeter() },
                     LayoutCase { "AUv3", Wrapper::wrapperType_AudioUnitv3, withMeter() },
                     LayoutCase { "Standalone", Wrapper::wrapperType_Standalone, withoutMeter() },
                     LayoutCase { "LV2", Wrapper::wrapperType_LV2, withoutMeter() },
                     LayoutCase { "VST", Wrapper::wrapperType_VST, withoutMeter() },
                     LayoutCase { "Unity", Wrapper::wrapperType_Unity, withoutMeter() },
                     LayoutCase { "Undefined", Wrapper::wrapperType_Undefined, withoutMeter() }),
    CaseName());

// ---------------------------------------------------------------------------------------------

namespace
{
struct ValueTextCase
{
    const char* name;
    friend void PrintTo (const ValueTextCase& c, std::ostream* os) { *os << c.name; }

    juce::String (*function) (float, int);
    float value;
    const char* text;
};

class ValueToTextTest : public testing::TestWithParam<ValueTextCase>
{
};
} // namespace

TEST_P (ValueToTextTest, ShowsTheValue)
{
    const auto& c = GetParam();
    EXPECT_EQ (c.function (c.value, 2), juce::String (c.text));
}

INSTANTIATE_TEST_SUITE_P (
    Texts, ValueToTextTest,
    testing::Values (ValueTextCase { "dB_minus3_5", decibelsToText, -3.5f, "-3.5 dB" },
                     ValueTextCase { "dB_zero", decibelsToText, 0.0f, "0.0 dB" },
                     ValueTextCase { "dB_tiny_positive", decibelsToText, 0.0000004f, "0.0 dB" },
                     ValueTextCase { "dB_tiny_negative", decibelsToText, -0.000009f, "0.0 dB" },
                     ValueTextCase { "dB_ceiling_default", decibelsToText, -1.0f, "-1.0 dB" },
                     ValueTextCase { "dB_max", decibelsToText, 12.0f, "12.0 dB" },
                     ValueTextCase { "int_49_5_to_even", valueToIntegerText, 49.5f, "50" },
                     ValueTextCase { "int_50_5_to_even", valueToIntegerText, 50.5f, "50" },
                     ValueTextCase { "int_99_5_to_even", valueToIntegerText, 99.5f, "100" },
                     ValueTextCase { "int_33_4", valueToIntegerText, 33.4f, "33" },
                     ValueTextCase { "bool_on", boolToText, 1.0f, "ON" },
                     ValueTextCase { "bool_half_is_off", boolToText, 0.5f, "OFF" },
                     ValueTextCase { "bool_off", boolToText, 0.0f, "OFF" }),
    CaseName());

// ---------------------------------------------------------------------------------------------
// Typed texts through the host's path: parameter text function, then the framework's clamp.

namespace
{
struct TypedTextCase
{
    const char* name;
    friend void PrintTo (const TypedTextCase& c, std::ostream* os) { *os << c.name; }

    const juce::String& id;
    float currentValue; // set through the host first, so the cache follows it
    const char* typed;
    float expected;
};

class TypedTextTest : public testing::TestWithParam<TypedTextCase>
{
};

void setFromHost (juce::RangedAudioParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}
} // namespace

TEST_P (TypedTextTest, SetsTheValue)
{
    const auto& c = GetParam();
    const auto processor = makeProcessor (Wrapper::wrapperType_AAX);
    auto& parameter = parameterOf (*processor, c.id);
    setFromHost (parameter, c.currentValue);

    const auto typedValue = parameter.convertFrom0to1 (parameter.getValueForText (c.typed));
    EXPECT_NEAR (typedValue, c.expected, 1.0e-4) << "typed '" << c.typed << "'";
}

INSTANTIATE_TEST_SUITE_P (
    Texts, TypedTextTest,
    testing::Values (TypedTextCase { "gain_with_unit", ids::gain, 0, "-3.5 dB", -3.5f },
                     TypedTextCase { "gain_plain", ids::gain, 0, "-3.5", -3.5f },
                     TypedTextCase { "gain_leading_space", ids::gain, 0, " -3.5", -3.5f },
                     TypedTextCase { "gain_plus_sign", ids::gain, 0, "+2", 2.0f },
                     TypedTextCase { "gain_letters_read_as_zero", ids::gain, 4.0f, "abc", 0.0f },
                     TypedTextCase { "gain_inf_keeps_current", ids::gain, 3.0f, "inf", 3.0f },
                     TypedTextCase { "gain_nan_keeps_current", ids::gain, 3.0f, "nan", 3.0f },
                     TypedTextCase { "gain_1e40_keeps_current", ids::gain, 3.0f, "1e40", 3.0f },
                     TypedTextCase { "ceiling_clamped", ids::ceiling, -1.0f, "-30", -24.0f },
                     TypedTextCase { "trim_clamped_high", ids::trim, 0, "9 dB", 6.0f },
                     TypedTextCase { "composure", ids::composure, 50, "12.3", 12.3f },
                     TypedTextCase { "bypass_Off", ids::bypass, 1, "Off", 0 },
                     TypedTextCase { "bypass_1", ids::bypass, 0, "1", 1 },
                     TypedTextCase { "bypass_true_reads_as_number", ids::bypass, 1, "true", 0 },
                     TypedTextCase { "bypass_yes_reads_as_number", ids::bypass, 1, "yes", 0 },
                     TypedTextCase { "bypass_spaced_on", ids::bypass, 0, " on ", 1 },
                     TypedTextCase { "bypass_ON", ids::bypass, 0, "ON", 1 },
                     TypedTextCase { "bypass_split_on", ids::bypass, 0, "o n", 1 },
                     TypedTextCase { "bypass_2_5", ids::bypass, 0, "2.5", 1 },
                     TypedTextCase { "bypass_nan_is_on", ids::bypass, 0, "nan", 1 },
                     TypedTextCase { "match_off", ids::match, 0, "off", 0 },
                     TypedTextCase { "match_0", ids::match, 0, "0", 0 },
                     TypedTextCase { "gain_reduction_framework_reader", ids::gainReduction, 0, "0.25", 0.25f }),
    CaseName());

TEST (ParameterTexts, HostShownTextsUseEachParameterTextFunction)
{
    const auto processor = makeProcessor (Wrapper::wrapperType_AAX);

    const std::pair<const juce::String*, const char*> defaults[] = {
        { &ids::gain, "0.0 dB" },
        { &ids::composure, "50" },
        { &ids::grip, "50" },
        { &ids::energy, "50" },
        { &ids::foresight, "50" },
        { &ids::ceiling, "-1.0 dB" },
        { &ids::trim, "0.0 dB" },
        { &ids::bypass, "OFF" },
        { &ids::match, "OFF" },
        { &ids::gainReduction, "0.000" },
        { &ids::dumpInfo, "Off" },
    };

    for (const auto& [id, text] : defaults)
        EXPECT_EQ (parameterOf (*processor, *id).getCurrentValueAsText(), juce::String (text)) << *id;
}

TEST (ParameterTexts, FiniteReaderFallsBackToZeroWhenTheCurrentValueIsNotFinite)
{
    std::atomic<float> slot { std::numeric_limits<float>::quiet_NaN() };
    const auto reader = textToFiniteValue (textToNumber, &slot);

    EXPECT_FLOAT_EQ (reader ("inf"), 0.0f);
    slot = 2.5f;
    EXPECT_FLOAT_EQ (reader ("-inf"), 2.5f);
    EXPECT_FLOAT_EQ (reader ("1e-40"), 1.0e-40f); // a subnormal is finite
}

TEST (ParameterTexts, BoolReaderFallsBackToNumbersWhenOnAndOffLookAlike)
{
    const auto sameWords = [] (float, int) { return juce::String ("X"); };
    const auto reader = textToBool (sameWords, textToNumber);

    EXPECT_FLOAT_EQ (reader ("x"), 0.0f);
    EXPECT_FLOAT_EQ (reader ("0.75"), 0.75f);
}

TEST (ParameterTexts, NonPresetIdsAreExactlyTheThree)
{
    EXPECT_TRUE (isNonPresetParameter (ids::match));
    EXPECT_TRUE (isNonPresetParameter (ids::gainReduction));
    EXPECT_TRUE (isNonPresetParameter (ids::dumpInfo));

    for (const auto& other : { ids::bypass, ids::gain, ids::match.toUpperCase(), ids::match + " ", juce::String() })
        EXPECT_FALSE (isNonPresetParameter (other)) << other;
}
