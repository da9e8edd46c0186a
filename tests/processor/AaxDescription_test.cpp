#include "processor/AaxDescription.h"
#include "processor/ChannelLayouts.h"
#include "processor/PluginProcessor.h"
#include "tests/support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
constexpr juce::uint32 code (const char (&text)[5])
{
    return (juce::uint32 (juce::uint8 (text[0])) << 24) | (juce::uint32 (juce::uint8 (text[1])) << 16)
           | (juce::uint32 (juce::uint8 (text[2])) << 8) | juce::uint32 (juce::uint8 (text[3]));
}

// Built once: each description makes a throw-away processor.
const AaxDescription& description()
{
    static const AaxDescription described = describeForAax();
    return described;
}

juce::String nameOf (AaxStemFormat format) { return aaxStemFormatInfo (format).name; }
} // namespace

TEST (AaxDescription, IdentityIsTheProductsOwn)
{
    const auto& d = description();

    EXPECT_EQ (d.effectId, "com.Quenmar.V19Zelna");
    EXPECT_EQ (d.manufacturerName, "Quenmar");
    EXPECT_EQ (d.packageNames, juce::StringArray ({ "V19 Zelna", "V19 Zelna" }));
    EXPECT_EQ (d.packageVersion, 66565);
    EXPECT_EQ (d.packageVersion, 0x010405);
    EXPECT_EQ (d.category, 0x202u); // dynamics | sound field
    EXPECT_EQ (d.manufacturerId, code ("Quen"));
    EXPECT_EQ (d.productId, code ("Dadi"));
    EXPECT_TRUE (d.canBypass);
    EXPECT_FALSE (d.hasMidiInputNode);
    EXPECT_FALSE (d.hasMidiOutputNode);
    EXPECT_TRUE (d.hasOwnEditor);
    EXPECT_EQ (d.sideChainInputs, 0);
    EXPECT_EQ (d.auxiliaryOutputs, 0);
}

TEST (AaxDescription, ListsTheNameOnceAlthoughWrapperAndProcessorBothSupplyIt)
{
    const ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX);
    PluginProcessor processor;
    ASSERT_TRUE (processor.getAlternateDisplayNames().contains ("V19 Zelna"));

    EXPECT_EQ (describeForAax (processor).names, juce::StringArray ("V19 Zelna"));
    EXPECT_EQ (description().names, juce::StringArray ("V19 Zelna"));
}

TEST (AaxDescription, OneGainReductionMeter)
{
    const auto& meters = description().meters;
    ASSERT_EQ (meters.size(), 1u);
    EXPECT_EQ (meters[0].id, code ("Metr"));
    EXPECT_EQ (meters[0].name, "Gain Reduction");
    EXPECT_EQ (meters[0].category, juce::AudioProcessorParameter::compressorLimiterGainReductionMeter);
}

TEST (AaxDescription, OneConfigurationPerAcceptedLayoutAndNeverAMixedPair)
{
    std::vector<juce::String> offered;
    for (const auto& configuration : description().configurations)
    {
        EXPECT_EQ (configuration.input, configuration.output)
            << nameOf (configuration.input) << " -> " << nameOf (configuration.output);
        offered.push_back (nameOf (configuration.input));
    }

    const std::vector<juce::String> expected { "Mono", "Stereo", "LCR", "Quad", "5.1", "7.1 DTS",
                                               "7.1.2", "5.1.2", "5.1.4", "7.1.4", "9.1.6" };
    EXPECT_EQ (offered, expected);
}

TEST (AaxDescription, EveryLayoutTheProcessorAcceptsIsOffered)
{
    std::vector<juce::AudioChannelSet> accepted;
    for (const auto& layout : channelLayouts::listed())
        accepted.push_back (layout.set);
    accepted.push_back (channelLayouts::fromName ("9.1.6"));

    for (const auto& set : accepted)
    {
        int configurationsForSet = 0;
        for (const auto& configuration : description().configurations)
            if (aaxStemFormatInfo (configuration.input).channels == set)
                ++configurationsForSet;

        EXPECT_EQ (configurationsForSet, 1) << set.getDescription();
    }
}

TEST (AaxDescription, PluginIdsAreUniqueAndKeepJucesOwnWhereItHasThem)
{
    const ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX);
    PluginProcessor processor;
    const juce::AudioProcessor& base = processor;

    std::set<juce::int32> ids;
    for (const auto& configuration : description().configurations)
    {
        const auto& set = aaxStemFormatInfo (configuration.input).channels;
        EXPECT_TRUE (ids.insert (configuration.nativePluginId).second) << set.getDescription();
        EXPECT_TRUE (ids.insert (configuration.audioSuitePluginId).second) << set.getDescription();

        const bool juceKnowsIt = configuration.input <= AaxStemFormat::ambisonics3;
        if (juceKnowsIt)
        {
            EXPECT_EQ (configuration.nativePluginId,
                       base.juce::AudioProcessor::getAAXPluginIDForMainBusConfig (set, set, false));
            EXPECT_EQ (configuration.audioSuitePluginId,
                       base.juce::AudioProcessor::getAAXPluginIDForMainBusConfig (set, set, true));
        }
    }
}

TEST (AaxDescription, ImmersivePluginIdsContinueJucesScheme)
{
    const auto id = [] (AaxStemFormat format, bool audioSuite) {
        const auto& set = aaxStemFormatInfo (format).channels;
        return aaxPluginIdFor (set, set, audioSuite);
    };

    EXPECT_EQ (id (AaxStemFormat::fiveOneTwo, false), 0x6a636161 + ((20 << 8) | 20));
    EXPECT_EQ (id (AaxStemFormat::fiveOneFour, false), 0x6a636161 + ((22 << 8) | 22));
    EXPECT_EQ (id (AaxStemFormat::sevenOneFour, false), 0x6a636161 + ((24 << 8) | 24));
    EXPECT_EQ (id (AaxStemFormat::nineOneSix, true), 0x6a796161 + ((30 << 8) | 30));
}
