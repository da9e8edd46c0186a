#include "processor/ChannelLayouts.h"

namespace channelLayouts
{
namespace
{
using CT = juce::AudioChannelSet::ChannelType;

juce::AudioChannelSet setOf (std::initializer_list<CT> kinds)
{
    juce::AudioChannelSet set;
    for (auto kind : kinds)
        set.addChannel (kind);
    return set;
}

bool isSixteenWithLfe (const juce::AudioChannelSet& set)
{
    return set.size() == 16 && set.getChannelIndexForType (juce::AudioChannelSet::LFE) >= 0;
}
} // namespace

const std::vector<NamedLayout>& listed()
{
    using S = juce::AudioChannelSet;
    static const std::vector<NamedLayout> layouts {
        { "MONO", setOf ({ S::centre }) },
        { "STEREO", setOf ({ S::left, S::right }) },
        { "LCR", setOf ({ S::left, S::right, S::centre }) },
        { "QUAD", setOf ({ S::left, S::right, S::leftSurround, S::rightSurround }) },
        { "5.1", setOf ({ S::left, S::right, S::centre, S::LFE, S::leftSurround, S::rightSurround }) },
        { "7.1", setOf ({ S::left, S::right, S::centre, S::LFE, S::leftSurroundSide, S::rightSurroundSide,
                          S::leftSurroundRear, S::rightSurroundRear }) },
        { "5.1.2", setOf ({ S::left, S::right, S::centre, S::LFE, S::leftSurround, S::rightSurround,
                            S::topSideLeft, S::topSideRight }) },
        { "5.1.4", setOf ({ S::left, S::right, S::centre, S::LFE, S::leftSurround, S::rightSurround,
                            S::topFrontLeft, S::topFrontRight, S::topRearLeft, S::topRearRight }) },
        { "7.1.2", setOf ({ S::left, S::right, S::centre, S::LFE, S::leftSurroundSide, S::rightSurroundSide,
                            S::leftSurroundRear, S::rightSurroundRear, S::topSideLeft, S::topSideRight }) },
        { "7.1.4", setOf ({ S::left, S::right, S::centre, S::LFE, S::leftSurroundSide, S::rightSurroundSide,
                            S::leftSurroundRear, S::rightSurroundRear, S::topFrontLeft, S::topFrontRight,
                            S::topRearLeft, S::topRearRight }) },
    };
    return layouts;
}

bool isAccepted (const juce::AudioChannelSet& set)
{
    for (const auto& layout : listed())
        if (set == layout.set)
            return true;

    return isSixteenWithLfe (set);
}

bool isSupported (const juce::AudioChannelSet& mainInput, const juce::AudioChannelSet& mainOutput)
{
    if (mainInput.size() == 0 || mainOutput.size() == 0 || mainInput != mainOutput)
        return false;

    return isAccepted (mainInput);
}

juce::String nameOf (const juce::AudioChannelSet& set, int lfeChannelCount)
{
    if (set.size() == 0)
        return "-";

    for (const auto& layout : listed())
        if (set == layout.set)
            return layout.name;

    if (isSixteenWithLfe (set))
        return "9.1.6";

    const int n = set.size();
    return juce::String (n - lfeChannelCount) + "." + juce::String (lfeChannelCount) + " (" + juce::String (n) + "ch)";
}

juce::AudioChannelSet fromName (const juce::String& name)
{
    for (const auto& layout : listed())
        if (name == layout.name)
            return layout.set;

    if (name == "9.1.6")
        return juce::AudioChannelSet::create9point1point6();

    return {};
}
} // namespace channelLayouts
