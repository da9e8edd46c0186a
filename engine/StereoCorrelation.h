#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

// Stereo correlation of channels 0 and 1 over the last second (channel 0 twice for mono).
//
// The five sums over the window are kept running, one sample in and one out. A running sum
// drifts: after loud audio leaves the window its residue can outweigh what remains, and digital
// silence then reads as an arbitrary correlation instead of 1. So the sums are also built afresh
// over each window's samples as they arrive; once a whole window has been written, that fresh
// set covers exactly the ring's contents and replaces the running set. This is the same as
// recomputing from the rings once per window, at a constant cost per sample.
//
// prepare on the preparing thread; process and clear on the audio thread; the readout is an
// atomic any thread may read.
class StereoCorrelation
{
public:
    // Window = max(1, round(sampleRate)) samples; allocates the rings, then clears.
    void prepare (double sampleRate);

    void clear() noexcept;

    void process (const juce::AudioBuffer<double>& buffer, int n) noexcept;

    // -1 .. 1; 1 while fewer than two samples or either side is (nearly) constant.
    float getCorrelation() const noexcept { return readout.load (std::memory_order_relaxed); }

    int windowLength() const noexcept { return window; }

private:
    struct Sums
    {
        double l = 0.0, r = 0.0, ll = 0.0, rr = 0.0, lr = 0.0;

        void add (double a, double b) noexcept
        {
            l += a;
            r += b;
            ll += a * a;
            rr += b * b;
            lr += a * b;
        }
        void remove (double a, double b) noexcept
        {
            l -= a;
            r -= b;
            ll -= a * a;
            rr -= b * b;
            lr -= a * b;
        }
    };

    float correlationOf (const Sums& s) const noexcept;

    std::vector<double> left, right;
    int window = 0;
    int writePos = 0;
    int count = 0;
    Sums running;
    Sums fresh;
    int freshCount = 0;
    std::atomic<float> readout { 1.0f };
};
