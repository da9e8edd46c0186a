#pragma once

#include "engine/ChannelInfo.h"
#include "engine/KWeightingFilter.h"
#include "engine/SimdLevel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

// The loudness that the sky reference follows: the K-weighted mean square of the gained input's
// measured channels at the host rate, over an exponential window tau of 0.3 to 3 s, plus a plain
// 50 ms mean square that gates the reference (silence lets the sky GR fall back to 0).
//
// Tau adapts once per sky step: with foresight, fast level rises (the slope detector's long rate)
// shorten the window so the reference reacts sooner, and it eases back toward 1 s otherwise. It
// falls with a 0.1 s and rises with a 0.4 s time constant.
//
// Thread: everything runs on the audio thread except prepare (while no audio runs) and setTau
// (message thread). setTau only posts the value; the audio thread takes it at its next process or
// adaptTau call (or takeTauRequest), so tau and its coefficient are only ever written by one
// thread. A reset drops a request that has not been taken yet.
class SkyLevelFollower
{
public:
    static constexpr double minTauSeconds = (double) 0.3f;
    static constexpr double maxTauSeconds = 3.0;
    static constexpr float gateThresholdDb = -60.0f;

    SkyLevelFollower();

    // Designs the K-weighting and allocates its state for the measured channels, then reset.
    void prepare (double sampleRate, const ChannelInfo& channels);
    // The widest kernels process runs, unless lowered (tests run the plain path). Every width
    // gives the same bits: the filters run across channels with the scalar operations.
    void setSimdLevel (SimdLevel wanted) noexcept;

    // Seconds between adaptTau calls (the sky step); non-positive values are ignored.
    void setInterval (double seconds) noexcept;

    // Consumes host samples start .. start + count - 1 of the gained input.
    void process (const juce::AudioBuffer<double>& buffer, int start, int count) noexcept;

    // LUFS of the K-weighted mean; -140.691 while it is at most 1e-20.
    float getLoudness() const noexcept;
    // dBFS of the 50 ms mean square; -140 while it is at most 1e-20.
    float getLevelDb() const noexcept;
    bool isGateOpen() const noexcept { return getLevelDb() >= gateThresholdDb; }

    // Once per sky step. longRateDbPerSecond: the slope detector's long rate; foresight 0..1.
    void adaptTau (float longRateDbPerSecond, float foresight) noexcept;

    // Message thread: a new tau (non-finite: 1 s; clamped to 0.3..3 s) and tau target, unless it is approximately
    // equal to the tau in force when the audio thread takes it.
    void setTau (float seconds) noexcept;
    // The tau a setTau request asks for: a non-finite value is the default 1 s, then 0.3..3 s.
    static double requestedTau (float seconds) noexcept;
    // Audio thread: applies a pending setTau now.
    void takeTauRequest() noexcept;

    // Filters and both means cleared, tau and its target back to 1 s.
    void reset() noexcept;

    void updateTauRates() noexcept;
    void update50msCoefficient() noexcept;
    void updateWindowCoefficient() noexcept;

    // Audio-thread views of the state.
    double getTau() const noexcept { return tau; }
    double getTauTarget() const noexcept { return tauTarget; }
    double getWindowCoefficient() const noexcept { return windowCoefficient; }
    double get50msCoefficient() const noexcept { return coefficient50ms; }
    double getFallRate() const noexcept { return fallRate; }
    double getRiseRate() const noexcept { return riseRate; }
    double getChannelWeight() const noexcept { return channelWeight; }
    double getKMean() const noexcept { return kMean; }
    double get50msMean() const noexcept { return mean50ms; }
    double getSampleRate() const noexcept { return sampleRate; }
    const std::vector<int>& getChannelList() const noexcept { return channelList; }

    // Channels whose filters run in vectors, one lane each; more take the scalar form.
    static constexpr int maxVectorChannels = 32;

private:
    void applyTau (double seconds) noexcept;
    // Samples first .. end - 1, one channel at a time (some listed channel is missing, or there
    // are more than maxVectorChannels).
    void processScalar (const double* const* channels, int numChannels, int first, int end) noexcept;

    double sampleRate = 48000.0;
    BiquadCoefficients shelf, highPass;
    // The filters' state by lane j (channelList[j]): shelf s1, shelf s2, high-pass s1, high-pass
    // s2, each a run of `stride` lanes.
    std::vector<double> filterState;
    int stride = 0;
    std::vector<int> channelList;
    double channelWeight = 0.5;
    double kMean = 0.0;
    double windowCoefficient = 1.0;
    double mean50ms = 0.0;
    double coefficient50ms = 1.0;
    double tau = 1.0;
    double tauTarget = 1.0;
    double fallRate = 1.0;
    double riseRate = 1.0;
    double interval = 0.001;
    SimdLevel simdLevel = supportedSimdLevel();

    static constexpr double noTauRequest = -1.0;
    std::atomic<double> tauRequest { noTauRequest };
    static_assert (std::atomic<double>::is_always_lock_free, "the tau hand-over must not lock");
};
