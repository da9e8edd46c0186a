#pragma once

#include "engine/AlignedVector.h"
#include "engine/ChannelGroupCascade.h"
#include "engine/HalfbandStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Raises a multichannel block to 8x the sample rate and brings it back, through three
// cascaded 2x stages: x1 <-> x2 (65 taps), x2 <-> x4 (49 taps), x4 <-> x8 (33 taps).
//
// The stages are minimum-phase, so the up-plus-down chain delays by about 3.34 host samples
// at 1 kHz (reported and compensated as chainLatencySamples = 3). Being minimum-phase, it
// delays high frequencies more (5.5 samples at 16 kHz at 48 kHz), so broadband peaks at 8x
// can differ from a linear-phase reconstruction by a few tenths of a dB. Its level is flat
// to 1e-9 dB up to 16 kHz and within 0.001 dB to 20 kHz at 48 kHz. A new oversampler is
// ready at once with the built-in table (engine/OversamplerCoefficients.h). Without valid
// coefficients it produces silence.
//
// Groups of as many channels as the path's vector has lanes run interleaved through
// engine/ChannelGroupCascade.h; the channels left over run one by one through the three
// HalfbandStages. Both give the same bits, so a channel's signal does not depend on how many
// channels there are. The x2 and x4 buffers hold the one-by-one channels' intermediate
// signals only.
//
// The x8 buffer is the working signal between the two directions: processUp fills it and
// processDown reads it; callers may change it in between. Each of its channels starts on a
// cache line.
//
// Thread: construction, prepare, setCoefficients and invalidateCoefficients allocate or
// replace tables (not on the audio thread); reset and process are real-time safe.
class Oversampler8x
{
public:
    Oversampler8x();
    // The x8 buffer refers to this object's own storage.
    Oversampler8x (const Oversampler8x&) = delete;
    Oversampler8x& operator= (const Oversampler8x&) = delete;

    // sampleRate in Hz; maximumBlock in host samples (at least 1 is used); channels >= 0.
    void prepare (double sampleRate, int maximumBlock, int channels);
    // Silences the stage histories and clears the x2, x4 and x8 buffers.
    void reset() noexcept;

    // Fills the x8 buffer with 8n samples per channel from the input's first n samples.
    // n is limited to 0 .. the prepared maximum block. Returns the 8x count, 8n.
    int processUp (const juce::AudioBuffer<double>& input, int n) noexcept;
    // Brings the x8 buffer's first 8n samples back to n samples in the output's channels.
    void processDown (juce::AudioBuffer<double>& output, int n) noexcept;

    // Vector width of the kernels (see HalfbandStage::setSimdLevel). A new level also sets
    // how channels are grouped, so it starts from silence (as after reset).
    void setSimdLevel (SimdLevel wanted) noexcept;
    SimdLevel getSimdLevel() const noexcept { return simdLevel; }

    // The chain's measured delay at 1 kHz in host samples, and the whole samples that the
    // engine compensates and the processor reports as its base latency.
    static constexpr double chainDelaySamples = 3.335925;
    static constexpr int chainLatencySamples = (int) (chainDelaySamples + 0.5);

    int latencySamples() const noexcept { return chainLatencySamples; }
    double getRate() const noexcept { return rate; } // 8x rate in Hz
    int getNumChannels() const noexcept { return channels; }
    int getMaximumBlock() const noexcept { return maximumBlock; }
    bool isReady() const noexcept { return ready; }

    juce::AudioBuffer<double>& getX8Buffer() noexcept { return x8; }
    juce::AudioBuffer<double>& getX4Buffer() noexcept { return x4; }
    juce::AudioBuffer<double>& getX2Buffer() noexcept { return x2; }
    HalfbandStage& getStage1() noexcept { return stage1; }
    HalfbandStage& getStage2() noexcept { return stage2; }
    HalfbandStage& getStage3() noexcept { return stage3; }

    // Installs 147 taps: stage 1 table[0..64], stage 2 table[65..113], stage 3 table[114..146].
    void setCoefficients (const double* table);
    // Installs all-NaN taps and marks the oversampler not ready (its output is then silent).
    void invalidateCoefficients();
    // Marks the taps now in the stages as valid (after installing them stage by stage).
    void markReady() noexcept { ready = true; }

private:
    // The channels that run grouped (0 when the stages' tap counts are not the prepared ones).
    int groupedChannels() const noexcept;
    ChannelGroupCascade::StageTaps stageTaps() const noexcept;

    HalfbandStage stage1, stage2, stage3;
    ChannelGroupCascade groups;
    SimdLevel simdLevel = supportedSimdLevel();
    bool ready = false;
    juce::AudioBuffer<double> x2, x4, x8;
    // x8's channels, each on a cache line (whole-vector loads and stores then keep within lines)
    AlignedVector<double> x8Storage;
    double rate = 0.0;
    int channels = 0;
    int maximumBlock = 0;
};
