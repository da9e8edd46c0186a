#include "processor/AaxDescription.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <utility>

namespace
{
using Set = juce::AudioChannelSet;

constexpr juce::uint32 fourCharacterCode (const char (&code)[5]) noexcept
{
    return (juce::uint32 (juce::uint8 (code[0])) << 24) | (juce::uint32 (juce::uint8 (code[1])) << 16)
           | (juce::uint32 (juce::uint8 (code[2])) << 8) | juce::uint32 (juce::uint8 (code[3]));
}

constexpr juce::uint32 firstMeterId = fourCharacterCode ("Metr");

bool isMeter (juce::AudioProcessorParameter::Category category) noexcept
{
    return ((static_cast<juce::uint32> (category) & 0xffff0000u) >> 16) == 2;
}

// The wrapper's throw-away instance is made with the AAX wrapper type, so the processor
// constructor behaves as it does under AAX (no start-up Default, the meter parameter exists).
std::unique_ptr<juce::AudioProcessor> makeThrowAwayProcessor()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    auto processor = std::make_unique<PluginProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

std::vector<AaxMeter> metersOf (juce::AudioProcessor& processor)
{
    std::vector<AaxMeter> meters;

    for (auto* parameter : processor.getParameters())
    {
        const auto category = parameter->getCategory();

        if (isMeter (category))
            meters.push_back ({ firstMeterId + static_cast<juce::uint32> (meters.size()), parameter->getName (1024),
                                category });
    }

    return meters;
}

std::vector<AaxConfiguration> configurationsOf (juce::AudioProcessor& processor)
{
    std::vector<AaxConfiguration> configurations;

    for (const auto& input : aaxStemFormats())
    {
        for (const auto& output : aaxStemFormats())
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (input.channels);
            layout.outputBuses.add (output.channels);

            if (! processor.checkBusesLayoutSupported (layout))
                continue;

            configurations.push_back (
                { input.format, output.format,
                  processor.getAAXPluginIDForMainBusConfig (input.channels, output.channels, false),
                  processor.getAAXPluginIDForMainBusConfig (input.channels, output.channels, true) });
        }
    }

    return configurations;
}

// JUCE 7.0.5's table of main-bus sets for plug-in IDs, then the sets it lacks at the indices
// later JUCE versions give them.
int pluginIdIndexOf (const Set& set)
{
    static const std::vector<std::pair<Set, int>> indices = [] {
        const Set juceSets[] = {
            Set::disabled(),
            Set::mono(),
            Set::stereo(),
            Set::createLCR(),
            Set::createLCRS(),
            Set::quadraphonic(),
            Set::create5point0(),
            Set::create5point1(),
            Set::create6point0(),
            Set::create6point1(),
            Set::create7point0(),
            Set::create7point1(),
            Set::create7point0SDDS(),
            Set::create7point1SDDS(),
            Set::create7point0point2(),
            Set::create7point1point2(),
            Set::ambisonic (1),
            Set::ambisonic (2),
            Set::ambisonic (3),
        };

        std::vector<std::pair<Set, int>> table;
        for (const auto& juceSet : juceSets)
            table.emplace_back (juceSet, static_cast<int> (table.size()));

        table.emplace_back (Set::create5point1point2(), 20);
        table.emplace_back (Set::create5point1point4(), 22);
        table.emplace_back (Set::create7point1point4(), 24);
        table.emplace_back (Set::create9point1point6(), 30);
        return table;
    }();

    for (const auto& [candidate, index] : indices)
        if (candidate == set)
            return index;

    return 0; // as JUCE does for a set it does not know
}
} // namespace

const std::vector<AaxStemFormatInfo>& aaxStemFormats()
{
    using F = AaxStemFormat;
    static const std::vector<AaxStemFormatInfo> formats {
        { F::mono, "Mono", Set::mono() },
        { F::stereo, "Stereo", Set::stereo() },
        { F::lcr, "LCR", Set::createLCR() },
        { F::lcrs, "LCRS", Set::createLCRS() },
        { F::quad, "Quad", Set::quadraphonic() },
        { F::fiveZero, "5.0", Set::create5point0() },
        { F::fiveOne, "5.1", Set::create5point1() },
        { F::sixZero, "6.0", Set::create6point0() },
        { F::sixOne, "6.1", Set::create6point1() },
        { F::sevenZeroSdds, "7.0 SDDS", Set::create7point0SDDS() },
        { F::sevenOneSdds, "7.1 SDDS", Set::create7point1SDDS() },
        { F::sevenZeroDts, "7.0 DTS", Set::create7point0() },
        { F::sevenOneDts, "7.1 DTS", Set::create7point1() },
        { F::sevenZeroTwo, "7.0.2", Set::create7point0point2() },
        { F::sevenOneTwo, "7.1.2", Set::create7point1point2() },
        { F::ambisonics1, "Ambisonics 1", Set::ambisonic (1) },
        { F::ambisonics2, "Ambisonics 2", Set::ambisonic (2) },
        { F::ambisonics3, "Ambisonics 3", Set::ambisonic (3) },
        { F::fiveOneTwo, "5.1.2", Set::create5point1point2() },
        { F::fiveOneFour, "5.1.4", Set::create5point1point4() },
        { F::sevenOneFour, "7.1.4", Set::create7point1point4() },
        { F::nineOneSix, "9.1.6", Set::create9point1point6() },
    };
    return formats;
}

const AaxStemFormatInfo& aaxStemFormatInfo (AaxStemFormat format)
{
    const auto& formats = aaxStemFormats();
    return *std::find_if (formats.begin(), formats.end(), [format] (const auto& info) { return info.format == format; });
}

AaxDescription describeForAax()
{
    const auto processor = makeThrowAwayProcessor();
    return describeForAax (*processor);
}

AaxDescription describeForAax (juce::AudioProcessor& processor)
{
    AaxDescription description;

    description.effectId = JUCE_STRINGIFY (JucePlugin_AAXIdentifier);
    description.manufacturerName = JucePlugin_Manufacturer;
    description.packageNames = { JucePlugin_Desc, JucePlugin_Name };
    description.packageVersion = JucePlugin_VersionCode;

    description.names = processor.getAlternateDisplayNames();
    description.names.insert (0, JucePlugin_Name);
    description.names.removeDuplicates (false);

    description.category = static_cast<juce::uint32> (JucePlugin_AAXCategory);
    description.manufacturerId = static_cast<juce::uint32> (JucePlugin_AAXManufacturerCode);
    description.productId = static_cast<juce::uint32> (JucePlugin_AAXProductId);
    description.canBypass = ! JucePlugin_AAXDisableBypass;
    description.hasMidiInputNode = JucePlugin_WantsMidiInput || JucePlugin_IsMidiEffect;
    description.hasMidiOutputNode = JucePlugin_ProducesMidiOutput || JucePlugin_IsSynth || JucePlugin_IsMidiEffect;
    description.hasOwnEditor = processor.hasEditor();
    description.sideChainInputs = std::max (0, processor.getBusCount (true) - 1);
    description.auxiliaryOutputs = std::max (0, processor.getBusCount (false) - 1);

    description.meters = metersOf (processor);
    description.configurations = configurationsOf (processor);
    return description;
}

juce::int32 aaxPluginIdFor (const juce::AudioChannelSet& mainInput, const juce::AudioChannelSet& mainOutput,
                            bool forAudioSuite)
{
    const int formatId = (pluginIdIndexOf (mainInput) << 8) | pluginIdIndexOf (mainOutput);
    return (forAudioSuite ? 0x6a796161 /* 'jyaa' */ : 0x6a636161 /* 'jcaa' */) + formatId;
}
