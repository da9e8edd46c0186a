#include <gtest/gtest.h>
#include "processor/ChannelLayouts.h"

namespace
{
using S = juce::AudioChannelSet;

S sixteenChannels (S::ChannelType lowFrequencyKind)
{
    S set = S::discreteChannels (15);
    set.addChannel (lowFrequencyKind);
    return set;
}

struct LayoutCase
{
    const char* label;
    S input, output;
    bool accepted;
    const char* name; // of the input set, with no LFE channels recorded
};

class LayoutCheck : public ::testing::TestWithParam<LayoutCase>
{};

TEST_P (LayoutCheck, AcceptsAndNames)
{
    const auto& c = GetParam();
    EXPECT_EQ (channelLayouts::isSupported (c.input, c.output), c.accepted);
    EXPECT_EQ (channelLayouts::nameOf (c.input, 0), juce::String (c.name));
}

// Six channels with an LFE, as 5.1 has, but side instead of surround channels: not 5.1.
S fiveOneWithSideSurrounds()
{
    S set;
    for (auto kind : { S::left, S::right, S::centre, S::LFE, S::leftSurroundSide, S::rightSurroundSide })
        set.addChannel (kind);
    return set;
}

INSTANTIATE_TEST_SUITE_P (
    Table,
    LayoutCheck,
    ::testing::Values (
        LayoutCase { "mono", S::mono(), S::mono(), true, "MONO" },
        LayoutCase { "stereo", S::stereo(), S::stereo(), true, "STEREO" },
        LayoutCase { "lcr", S::createLCR(), S::createLCR(), true, "LCR" },
        LayoutCase { "quad", S::quadraphonic(), S::quadraphonic(), true, "QUAD" },
        LayoutCase { "five_one", S::create5point1(), S::create5point1(), true, "5.1" },
        LayoutCase { "seven_one", S::create7point1(), S::create7point1(), true, "7.1" },
        LayoutCase { "five_one_two", S::create5point1point2(), S::create5point1point2(), true, "5.1.2" },
        LayoutCase { "five_one_four", S::create5point1point4(), S::create5point1point4(), true, "5.1.4" },
        LayoutCase { "seven_one_two", S::create7point1point2(), S::create7point1point2(), true, "7.1.2" },
        LayoutCase { "seven_one_four", S::create7point1point4(), S::create7point1point4(), true, "7.1.4" },
        LayoutCase { "nine_one_six", S::create9point1point6(), S::create9point1point6(), true, "9.1.6" },
        LayoutCase { "sixteen_with_lfe", sixteenChannels (S::LFE), sixteenChannels (S::LFE), true, "9.1.6" },
        LayoutCase { "sixteen_with_only_lfe2", sixteenChannels (S::LFE2), sixteenChannels (S::LFE2), false, "16.0 (16ch)" },
        LayoutCase { "sixteen_without_lfe", S::discreteChannels (16), S::discreteChannels (16), false, "16.0 (16ch)" },
        LayoutCase { "five_one_with_side_surrounds", fiveOneWithSideSurrounds(), fiveOneWithSideSurrounds(), false, "6.0 (6ch)" },
        LayoutCase { "input_differs_from_output", S::stereo(), S::mono(), false, "STEREO" },
        LayoutCase { "disabled_bus", S::disabled(), S::disabled(), false, "-" },
        LayoutCase { "five_point_zero", S::create5point0(), S::create5point0(), false, "5.0 (5ch)" },
        LayoutCase { "nine_channels", S::discreteChannels (9), S::discreteChannels (9), false, "9.0 (9ch)" },
        LayoutCase { "fourteen_channels", S::discreteChannels (14), S::discreteChannels (14), false, "14.0 (14ch)" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.label); });

TEST (LayoutName, FallbackCountsTheLfeChannelsOfTheLastPrepare)
{
    EXPECT_EQ (channelLayouts::nameOf (S::discreteChannels (6), 0), "6.0 (6ch)");
    EXPECT_EQ (channelLayouts::nameOf (S::discreteChannels (9), 2), "7.2 (9ch)");
}

TEST (LayoutName, EveryListedNameMapsBackToItsSet)
{
    for (const auto& layout : channelLayouts::listed())
        EXPECT_EQ (channelLayouts::fromName (layout.name), layout.set) << layout.name;

    EXPECT_TRUE (channelLayouts::isAccepted (channelLayouts::fromName ("9.1.6")));
    EXPECT_TRUE (channelLayouts::fromName ("SURROUND").isDisabled());
}
} // namespace

#include "processor/PluginProcessor.h"

namespace
{
TEST (ProcessorLayouts, TheProcessorTakesEveryAcceptedLayoutAndNamesIt)
{
    PluginProcessor processor;
    EXPECT_EQ (processor.getLayoutName(), "STEREO");

    for (const auto& name : { "MONO", "LCR", "5.1", "7.1.4", "9.1.6" })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channelLayouts::fromName (name));
        layout.outputBuses.add (channelLayouts::fromName (name));
        EXPECT_TRUE (processor.setBusesLayout (layout)) << name;
        EXPECT_EQ (processor.getLayoutName(), juce::String (name));
    }

    juce::AudioProcessor::BusesLayout mixed;
    mixed.inputBuses.add (S::stereo());
    mixed.outputBuses.add (S::create5point1());
    EXPECT_FALSE (processor.setBusesLayout (mixed));
}
} // namespace
