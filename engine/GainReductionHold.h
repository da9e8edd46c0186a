#pragma once

#include <atomic>

// The gain-reduction readouts: the sustained (sky) reduction as it is, the fast reduction held
// for half a second and then falling at 20 dB/s, and the largest total since the last reset.
// All in dB, never negative.
//
// update runs once per chunk on the audio thread; the readouts are atomics any thread may read;
// resetMaximum may be called from any thread (a compare-and-swap raise never loses it).
class GainReductionHold
{
public:
    // Hold length round(0.5 fs) samples, fall 20/fs dB per sample; then clear.
    void prepare (double sampleRate) noexcept;

    // Hold value, counter, both readouts and the maximum back to 0.
    void clear() noexcept;

    // One chunk of n samples: sustained and the chunk's largest fast reduction (dB).
    void update (float sustainedDb, float peakDb, int n) noexcept;

    void resetMaximum() noexcept { maximum.store (0.0f, std::memory_order_relaxed); }

    float getSustainedDb() const noexcept { return sustainedReadout.load (std::memory_order_relaxed); }
    float getHeldPeakDb() const noexcept { return peakReadout.load (std::memory_order_relaxed); }
    float getMaximumDb() const noexcept { return maximum.load (std::memory_order_relaxed); }

    int holdLengthSamples() const noexcept { return holdLength; }

private:
    float holdValue = 0.0f;
    int holdCounter = 0;
    int holdLength = 24000;
    float fallPerSample = 20.0f / 48000.0f;

    std::atomic<float> sustainedReadout { 0.0f };
    std::atomic<float> peakReadout { 0.0f };
    std::atomic<float> maximum { 0.0f };
};
