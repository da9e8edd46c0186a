#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Which channels of a layout are measured: every channel except LFE and LFE2. The detector, the
// limiter's loudness follower and the meters look only at the measured channels; the LFE
// channels are listed for the LFE peak. A plain value, built on the preparing thread.
struct ChannelInfo
{
    int channelCount = 0;
    int measuredCount = 0;
    std::vector<int> measuredChannels; // channel indices, in layout order
    std::vector<int> lfeChannels;      // channel indices of LFE and LFE2

    // n channels, all measured, no LFE (a negative n gives none).
    static ChannelInfo forCount (int n);

    // The set's channels in its own order; LFE and LFE2 go to the LFE list.
    static ChannelInfo forLayout (const juce::AudioChannelSet& layout);
};
