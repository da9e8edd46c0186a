#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// What JUCE's AAX wrapper registers for this plug-in: the identity from the project settings, the
// names and meters of a throw-away processor, and one configuration for every input/output pair
// of stem formats that the layout check accepts. AAX itself is not built on this platform; this
// record is what tests and tools read in its place. Message thread.

// JUCE 7.0.5's AAX stem formats in its wrapper's order, then the immersive formats it lacks.
enum class AaxStemFormat
{
    mono,
    stereo,
    lcr,
    lcrs,
    quad,
    fiveZero,
    fiveOne,
    sixZero,
    sixOne,
    sevenZeroSdds,
    sevenOneSdds,
    sevenZeroDts,
    sevenOneDts,
    sevenZeroTwo,
    sevenOneTwo,
    ambisonics1,
    ambisonics2,
    ambisonics3,
    fiveOneTwo,
    fiveOneFour,
    sevenOneFour,
    nineOneSix
};

struct AaxStemFormatInfo
{
    AaxStemFormat format;
    const char* name;
    juce::AudioChannelSet channels;
};

struct AaxMeter
{
    juce::uint32 id; // four-character code, 'Metr' + index
    juce::String name;
    juce::AudioProcessorParameter::Category category;
};

struct AaxConfiguration
{
    AaxStemFormat input, output;
    juce::int32 nativePluginId, audioSuitePluginId;
};

struct AaxDescription
{
    juce::String effectId;
    juce::String manufacturerName;
    juce::StringArray packageNames;
    int packageVersion = 0;          // 0xMMmmpp
    juce::StringArray names;         // duplicates removed
    juce::uint32 category = 0;       // AAX plug-in category bits
    juce::uint32 manufacturerId = 0; // four-character codes
    juce::uint32 productId = 0;
    bool canBypass = false;
    bool hasMidiInputNode = false;
    bool hasMidiOutputNode = false;
    bool hasOwnEditor = false; // false would ask the host for a generic interface
    int sideChainInputs = 0;
    int auxiliaryOutputs = 0;
    std::vector<AaxMeter> meters;
    std::vector<AaxConfiguration> configurations;
};

// The candidates, in the order the configurations are tried (input outer, output inner).
const std::vector<AaxStemFormatInfo>& aaxStemFormats();
const AaxStemFormatInfo& aaxStemFormatInfo (AaxStemFormat);

// Builds a throw-away PluginProcessor as the AAX wrapper does (wrapper type AAX) and describes it.
AaxDescription describeForAax();

// Describes the given processor, as the wrapper describes its throw-away instance.
AaxDescription describeForAax (juce::AudioProcessor&);

// The per-configuration plug-in ID: JUCE 7.0.5's own for the formats it knows; the immersive
// formats it lacks get the indices later JUCE versions give them, so each configuration stays
// unique and an upgrade keeps every ID.
juce::int32 aaxPluginIdFor (const juce::AudioChannelSet& mainInput, const juce::AudioChannelSet& mainOutput,
                            bool forAudioSuite);
