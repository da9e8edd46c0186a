#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The channel layouts the processor accepts, and their short names.
// Input and output must carry the same set; sets compare by channel kinds, not order.
namespace channelLayouts
{
struct NamedLayout
{
    const char* name;
    juce::AudioChannelSet set;
};

// "MONO" .. "7.1.4" in the order they are tried; "9.1.6" is any 16-channel set with an LFE.
const std::vector<NamedLayout>& listed();

// True for the sets the processor runs on: one of the listed sets, or 16 channels with an LFE.
bool isAccepted (const juce::AudioChannelSet& set);

// The layout check: main input and main output both accepted and equal.
bool isSupported (const juce::AudioChannelSet& mainInput, const juce::AudioChannelSet& mainOutput);

// "-" for an empty set, the listed name, "9.1.6", or "<n-k>.<k> (<n>ch)" with k the number of
// LFE channels found at the last prepare.
juce::String nameOf (const juce::AudioChannelSet& set, int lfeChannelCount);

// The set a layout name stands for ("9.1.6" gives JUCE's 9.1.6); empty for an unknown name.
juce::AudioChannelSet fromName (const juce::String& name);
} // namespace channelLayouts
