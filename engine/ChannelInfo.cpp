#include "engine/ChannelInfo.h"

#include <algorithm>

ChannelInfo ChannelInfo::forCount (int n)
{
    ChannelInfo info;
    info.channelCount = std::max (n, 0);
    for (int c = 0; c < info.channelCount; ++c)
        info.measuredChannels.push_back (c);
    info.measuredCount = (int) info.measuredChannels.size();
    return info;
}

ChannelInfo ChannelInfo::forLayout (const juce::AudioChannelSet& layout)
{
    ChannelInfo info;
    info.channelCount = layout.size();
    for (int c = 0; c < info.channelCount; ++c)
    {
        const auto type = layout.getTypeOfChannel (c);
        if (type == juce::AudioChannelSet::LFE || type == juce::AudioChannelSet::LFE2)
            info.lfeChannels.push_back (c);
        else
            info.measuredChannels.push_back (c);
    }
    info.measuredCount = (int) info.measuredChannels.size();
    return info;
}
