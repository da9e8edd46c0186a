#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The input level readouts: per channel a one-pole mean of the magnitude with a 300 ms time
// constant, shown for channels 0 and 1 (channel 0 twice for mono).
//
// Thread: prepare while no audio runs; the rest on the audio thread.
class InputLevelMeter
{
public:
    // channels: the layout's channel count (at least one state is kept).
    void prepare (double sampleRate, int channels);
    void reset() noexcept;

    // n samples of the first `channels` channels (each channel's mean the same bits on every
    // processor: the channels share vector lanes, with no fused steps). False when nothing was measured (n < 1 or
    // channels < 1); otherwise leftDb and rightDb receive the readouts (-140 = silence).
    bool process (const juce::AudioBuffer<double>& buffer, int n, int channels, float& leftDb, float& rightDb) noexcept;

    double getCoefficient() const noexcept { return coefficient; }
    int getNumStates() const noexcept { return (int) states.size(); }

private:
    double coefficient = 0.0;
    std::vector<double> states;
};
