#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// The 5.1 fold-down that the meters can measure instead of the layout itself: every channel of a
// bigger layout is summed into L, R, C, LFE, Ls, Rs by a fixed table of gains.

// Where each speaker of interest sits in the layout (-1 = the layout has none).
struct FoldDownMap
{
    enum Speaker
    {
        L,
        R,
        C,
        LFE,
        Ls,
        Rs,
        Lss,
        Rss,
        Lrs,
        Rrs,
        Ltf,
        Rtf,
        Lts,
        Rts,
        Ltr,
        Rtr,
        Lw,
        Rw,
        speakerCount
    };

    std::array<int, speakerCount> channel { { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 } };

    int operator[] (Speaker s) const noexcept { return channel[(size_t) s]; }
    bool has (Speaker s) const noexcept { return channel[(size_t) s] >= 0; }
};

// Destination channels of the six-channel fold-down buffer.
namespace FoldDownChannel
{
enum
{
    L = 0,
    R = 1,
    C = 2,
    LFE = 3,
    Ls = 4,
    Rs = 5,
    count = 6
};
}

// Each channel's index goes to the entry of its type; a later channel of a type replaces an
// earlier one. Types outside the map (LFE2, centre surround, left/right centre, top middle,
// top front/rear centre, others) are not mapped.
FoldDownMap makeFoldDownMap (const juce::AudioChannelSet& layout);

// True when the layout goes beyond 5.1 (sides, rears, heights or wides).
bool canFoldDownTo51 (const juce::AudioChannelSet& layout);

// destination[destChannel] += gain * source[sourceChannel] for n samples; nothing when the source
// index is -1 or either channel does not exist. Audio thread.
void addScaledChannel (const juce::AudioBuffer<double>& source, int sourceChannel,
                       juce::AudioBuffer<double>& destination, int destChannel, double gain, int n) noexcept;

// Clears the six destination channels for n samples and adds the source channels by the
// fold-down table. n is cut to what both buffers hold. Audio thread, no allocation.
void foldDownTo51 (const juce::AudioBuffer<double>& source, juce::AudioBuffer<double>& destination,
                   const FoldDownMap& map, int n) noexcept;
