#pragma once

#include "engine/GripKernel.h"
#include "engine/SimdLevel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// The grip stage: a fast peak limiter on the 8x signal with a soft knee and one gain-reduction
// envelope shared by the measured channels, so every channel gets the same gain per sample
// and the image stays put.
//
// Gain reductions (GR) are in dB and never negative. The envelope is a one-pole on the dB
// GR: it rises with a 0.01 ms attack toward a larger target and falls with the release
// (50 - 45 * grip ms) toward a smaller one. Grip 0..1 also sets the threshold (ceiling - 6 *
// grip dB) and the knee width (6 * (0.8 - 0.6 * grip) dB).
//
// Per chunk of samples the detector levels, knee targets and gains are computed in vectors
// (engine/GripKernel.h); only the envelope's one-pole runs sample by sample.
//
// Thread: prepare allocates; everything else is real-time safe (audio thread).
class SoftKneePeakStage
{
public:
    static constexpr int maxDetectedChannels = 16;

    SoftKneePeakStage();

    // rateHz: the 8x rate. measuredChannels: channel indices to detect and limit (all but
    // the LFE channels); only the first 16 listed are used.
    void prepare (double rateHz, const std::vector<int>& measuredChannels);
    void setGrip (float grip, float ceilingDb) noexcept;
    // GR in dB for a detector level in dB.
    double kneeCurve (double levelDb) const noexcept;
    // Limits n samples in place. grOut (optional) receives each sample's GR in dB. detector
    // (optional): each sample's largest magnitude over the stage's channels, when the caller
    // has already taken it. follower (optional, with a detector): a one-pole on the detector
    // that the stage runs alongside its own envelope, for all n samples.
    void process (juce::AudioBuffer<double>& signal, int n, float* grOut, const double* detector = nullptr,
                  DetectorFollower* follower = nullptr) noexcept;
    // The widest kernels the processor runs, unless lowered (tests run the plain path).
    void setSimdLevel (SimdLevel wanted) noexcept;
    // Envelope and maximum GR to 0.
    void reset() noexcept;

    // Largest GR above 0.001 dB since the last clear (dB).
    float getMaxGainReduction() const noexcept { return maxGainReduction; }
    void clearMaxGainReduction() noexcept { maxGainReduction = 0.0f; }

    double getThresholdDb() const noexcept { return threshold; }
    double getKneeFactor() const noexcept { return kneeFactor; } // knee width = 6 * factor dB
    double getReleasePole() const noexcept { return releasePole; }
    double getAttackPole() const noexcept { return attackPole; }
    double getEnvelopeDb() const noexcept { return envelopeDb; }
    const std::vector<int>& getChannels() const noexcept { return channels; }

private:
    double rate = 384000.0;
    std::vector<int> channels;
    double threshold = -1.0;
    double kneeFactor = 0.5;
    double releasePole = 0.0;
    double envelopeDb = 0.0; // the shared GR envelope
    double attackPole = 0.0;
    float maxGainReduction = 0.0f;
    SimdLevel simdLevel = supportedSimdLevel();
};
