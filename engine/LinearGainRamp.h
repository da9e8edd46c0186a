#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A linear gain ramp that always takes 20 ms (the rate) from wherever it is to a new target,
// and lands exactly on it. Used for the input gain, the trim and the two MATCH gains when
// the smoother bank gives no per-sample gains.
//
// Thread: audio thread (setRate while no audio runs).
class LinearGainRamp
{
public:
    // rate: 1 / ramp length in samples, i.e. 1 / (0.02 * sample rate).
    void setRate (double newRate) noexcept { rate = newRate; }
    // Multiplies the first `channels` channels' n samples by the ramp heading for targetGain.
    void process (juce::AudioBuffer<double>& buffer, int channels, int n, float targetGain) noexcept;
    // Jumps to a gain and stops there.
    void snapTo (double gain) noexcept
    {
        current = target = gain;
        step = 0.0;
    }

    double getCurrent() const noexcept { return current; }
    double getTarget() const noexcept { return target; }
    double getStep() const noexcept { return step; }
    double getRate() const noexcept { return rate; }

private:
    double current = 1.0;
    double target = 1.0;
    double step = 0.0;
    double rate = 0.0;
};
