#pragma once

#include "engine/SimdLevel.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The ceiling stage: the last, instantaneous gain computer on the 8x signal. Sample by
// sample on every channel (LFE included), with a fixed 0.2 dB soft knee centred on the
// threshold: a sample 0.1 dB over the threshold loses 0.1 dB, one at the threshold
// 0.025 dB, one 0.1 dB under it nothing. Its only memory is the largest reduction applied.
//
// The samples are processed in vectors (engine/CeilingKernel.h).
//
// Thread: audio thread (no allocation anywhere).
class StaticSoftKneeStage
{
public:
    StaticSoftKneeStage();

    // Threshold in dB (the ceiling); recomputes the knee edges.
    void setThreshold (float thresholdDb) noexcept;
    void updateKnee() noexcept;
    // Limits n samples of every channel in place.
    void process (juce::AudioBuffer<double>& signal, int n) noexcept;

    // The widest kernels the processor runs, unless lowered (tests run the plain path).
    void setSimdLevel (SimdLevel wanted) noexcept;

    // Largest reduction applied since the last reset (dB); it only grows until then.
    float getMaxGainReduction() const noexcept { return maxGainReduction; }
    void resetMaxGain() noexcept { maxGainReduction = 0.0f; }

    float getThresholdDb() const noexcept { return threshold; }
    double getKneeLowDb() const noexcept { return kneeLow; }
    double getKneeHighDb() const noexcept { return kneeHigh; }

private:
    float threshold = -1.0f;
    double kneeWidth = 0.2;
    double kneeLow = -1.1;
    double kneeHigh = -0.9;
    double kneeScale = 2.5;
    float maxGainReduction = 0.0f;
    SimdLevel simdLevel = supportedSimdLevel();
};
