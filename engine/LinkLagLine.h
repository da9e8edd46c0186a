#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Delays the 8x signal, the sky gain reduction and the fast gain reduction by Key Link's lag,
// so that a linked group's shared decision meets the audio it was made for. After the lag
// starts the delayed signal is silent until the ring has been filled that far, then fades in
// over 512 8x samples.
//
// The lag is in host samples; the 8x ring and the sky ring share one write position, the fast
// ring (host rate) has its own.
//
// Thread: prepare allocates (while no audio runs); the rest runs on the audio thread.
class LinkLagLine
{
public:
    static constexpr int room = 16384; // host samples of lag beyond the maximum block
    static constexpr int fadeSamples8x = 512;

    // x8Channels: the oversampler's channels; maximumBlock in host samples (at least 1 used).
    void prepare (int x8Channels, int maximumBlock);
    // Fade counter 0, fade off, wet hold 0 (the rings keep their contents). Also a lag reset.
    void restart() noexcept;

    // The applied lag moves from `from` to `to` host samples: a lag that starts restarts the
    // fade (armed unless skipFade), a lag that ends drops the wet hold, and a lag that grows
    // during a wet hold lengthens the hold by as much.
    void followLagChange (int from, int to, bool skipFade) noexcept;

    // Processing resumes after a full bypass while the lag runs: the wet path stays muted for
    // lag host samples, until the ring has refilled, and then fades in.
    void holdWet (int lag) noexcept
    {
        fadeCounter = 0;
        fadeActive = true;
        wetHold = lag;
    }
    bool isHoldingWet() const noexcept { return wetHold > 0; }
    // The host samples of a chunk of n that the wet hold still mutes, taken from the hold.
    int takeWetHold (int n) noexcept
    {
        const int taken = std::min (n, wetHold);
        wetHold -= taken;
        return taken;
    }

    // 8x samples at the chunk's start that the lag still silences, and the end of the fade.
    int zeros8x (int lag, int m) const noexcept;
    int fadeEnd8x (int lag, int m) const noexcept;

    // Delays the first m samples of every channel of x8 (LFE included) by 8 * lag.
    void delaySignal (juce::AudioBuffer<double>& x8, int m, int lag) noexcept;

    // Sky GR ring: the delayed value at 8x sample i of the chunk, storing `own` in its place.
    // Call for i = 0 .. m - 1 in order, between beginSkyChunk and the next advance.
    void beginSkyChunk (int lag) noexcept;
    float exchangeSkyGainReduction (float own) noexcept
    {
        const float delayed = skyRing[(size_t) skyRead];
        skyRing[(size_t) skyWrite] = own;
        if (++skyWrite == length8x)
            skyWrite = 0;
        if (++skyRead == length8x)
            skyRead = 0;
        return delayed;
    }

    // The largest delayed fast GR of a chunk of n host samples. grOut: the grip stage's GR per
    // 8x sample (m entries) or null, in which case every host sample counts as `fallbackDb`.
    float delayFastGainReduction (const float* grOut, int m, float fallbackDb, int n, int lag) noexcept;

    // After a chunk of m 8x samples: the shared write position and the fade counter move on.
    void advance (int m, int lag) noexcept;

    int getLength8x() const noexcept { return length8x; }
    int getCapacity() const noexcept { return capacity; } // host samples
    int getNumChannels() const noexcept { return ring.getNumChannels(); }

private:
    std::int64_t fadeCounter = 0; // 8x samples since the lag started, capped at length + 512
    bool fadeActive = false;
    int wetHold = 0; // host samples the wet path stays muted after a full bypass

    juce::AudioBuffer<double> ring;
    std::vector<float> skyRing;
    std::vector<float> fastRing;
    int length8x = 8;
    int capacity = 1;
    int write = 0;
    int fastWrite = 0;
    int skyWrite = 0;
    int skyRead = 0;
};
