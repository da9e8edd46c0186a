#pragma once

#include "engine/Declick.h"
#include "engine/DryDelayLine.h"
#include "engine/EngineHost.h"
#include "engine/LinearGainRamp.h"
#include "engine/Oversampler8x.h"
#include "engine/SmootherBank.h"
#include "engine/SoftKneePeakStage.h"
#include "engine/StaticSoftKneeStage.h"
#include "processor/ParameterCache.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>
#include <vector>

// The audio thread's entry into the engine. It keeps the engine in step with the host's
// clock (heartbeat), refreshes the smoothed parameters once per host block, cuts each block
// into sub-blocks of at most the prepared size and, while a smoother moves, into chunks of
// at most 32 samples on a grid counted across blocks, and runs the signal path on each chunk
// in double precision. Around the signal path it owns the gain ramps, the dry delay that
// keeps the unprocessed signal aligned, the bypass crossfade, the output declick and the
// scrubbing of non-finite input.
//
// Parameters arrive only through the ParameterCache (read with relaxed atomic loads).
//
// Thread: the constructor, prepare and release run while no audio runs (they allocate);
// requestReset may be called from any thread (it raises an atomic flag that the next block
// takes); everything else runs on the audio thread, without allocation or locks, as long as
// the host keeps to the prepared block size and channel count.
class SignalEngine
{
public:
    // cache and host must outlive the engine. clock: milliseconds of a monotonic clock for
    // the heartbeat (tests inject their own).
    SignalEngine (const ParameterCache& cache, const EngineHost& host, MillisecondClock clock = hiResMilliseconds);

    // sampleRate in Hz; maximumBlock in samples (at least 1 is used); numChannels: the total
    // input channel count (outputs match it).
    void prepare (double sampleRate, int maximumBlock, int numChannels);
    // Clears the running state the host no longer needs; frees nothing.
    void release() noexcept;
    // Any thread: the next block resets the engine and declicks.
    void requestReset() noexcept { resetRequest.exchange (1); }

    void processBlock (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) noexcept;
    void processBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi) noexcept;
    void processBlockBypassed (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) noexcept;
    void processBlockBypassed (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi) noexcept;

    // The chunks of one sub-block (at most the prepared block size) starting at
    // subBlockStart within the host block.
    void processWithSmoothing (juce::AudioBuffer<double>& subBlock, int subBlockStart, juce::MidiBuffer& midi) noexcept;
    // The signal path for one chunk. For now: gain, 8x up, grip, ceiling, 8x down, trim,
    // with the dry path, bypass crossfade and declick around it.
    void processChunk (juce::AudioBuffer<double>& chunk, juce::MidiBuffer& midi) noexcept;

    // True while a snap request waits for the bypass crossfade to reach the dry signal.
    bool isBypassCrossfading() const noexcept;
    // Once per host block: takes a reset request and resets after a late real-time block.
    void heartbeat (int numSamples, bool allowDeclick) noexcept;
    void resync (bool startDeclickAfter, bool restartDryDelay) noexcept;
    // Clears the running state (not the sizes, the meters or the parameters).
    void resetEngine() noexcept;

    // Sets every NaN or infinite sample to 0; a finite block is left untouched.
    static void scrubNonFinite (juce::AudioBuffer<double>& buffer) noexcept;
    static void scrubNonFinite (juce::AudioBuffer<float>& buffer) noexcept;

    void runDryDelay (juce::AudioBuffer<double>& buffer, int numSamples, int numChannels, bool replace) noexcept;
    void delayIntoDryBuffer (const juce::AudioBuffer<double>& input, int numSamples, int numChannels) noexcept;
    void delayBypassedBlock (juce::AudioBuffer<float>& block) noexcept;

    void startDeclick (bool mute) noexcept;
    void advanceDeclick (int numSamples) noexcept;

    // Multiplies the chunk by the lane's per-sample gains when the bank has them for this
    // chunk (n <= 32) and leaves the ramp at the lane's last per-sample gain, so the ramp
    // continues from there once the lane stops. False when there are no per-sample gains.
    bool applySmoothedGain (juce::AudioBuffer<double>& buffer, int numChannels, int numSamples, int lane, LinearGainRamp& ramp) noexcept;
    // The last step of a chunk: bypass crossfade and declick between the chunk (wet) and the
    // dry buffer. wetTarget 0 or 1; the wet fraction holds for the first holdSamples.
    void mixDryWet (juce::AudioBuffer<double>& chunk, int numSamples, double wetTarget, int holdSamples, bool declickWasActive) noexcept;

    // Key Link's applied lag in host samples; 0 while there is no link.
    int pollLinkLag() const noexcept { return 0; }

    // The smoothed value of a lane (the cache value before the bank is prepared).
    float smoothedValue (int lane) const noexcept;

    // Measured channels for the grip stage (all channels by default); call before prepare.
    void setMeasuredChannels (std::vector<int> channels)
    {
        measuredChannels = std::move (channels);
        measuredChannelsGiven = true;
    }
    // Test seam: called with (chunk start, length) before every chunk.
    void setChunkObserver (std::function<void (int, int)> observer) { chunkObserver = std::move (observer); }

    SmootherBank& getSmootherBank() noexcept { return smoothers; }
    const SmootherBank& getSmootherBank() const noexcept { return smoothers; }
    Oversampler8x& getOversampler() noexcept { return oversampler; }
    SoftKneePeakStage& getGripStage() noexcept { return gripStage; }
    StaticSoftKneeStage& getCeilingStage() noexcept { return ceilingStage; }
    LinearGainRamp& getInputGainRamp() noexcept { return inputGainRamp; }
    LinearGainRamp& getTrimRamp() noexcept { return trimRamp; }
    const Declick& getDeclick() const noexcept { return declick; }
    const DryDelayLine& getDryDelay() const noexcept { return dryDelay; }

    double getSampleRate() const noexcept { return sampleRate; }
    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }
    int getHostBlockLength() const noexcept { return hostBlockLength; }
    int getChunkStart() const noexcept { return chunkStart; }
    double getWetFraction() const noexcept { return wetFraction; }
    bool isFirstBlock() const noexcept { return firstBlock; }
    // Heartbeat time (ms) at which the next block is expected; the readout stamps use it.
    double getExpectedTimeMs() const noexcept { return expectedTime; }

private:
    float cachedValueOf (int lane) const noexcept;

    const ParameterCache& cache;
    const EngineHost& host;
    MillisecondClock clock;

    double sampleRate = 0.0;
    int preparedBlockSize = 0;
    int numChannels = 0;        // total inputs: the channels the signal path processes
    int hostBlockLength = 0;
    int chunkStart = 0;
    juce::AudioBuffer<double> conversionBuffer;
    bool engineResetFlag = false;

    LinearGainRamp inputGainRamp, trimRamp, matchWetRamp, matchDryRamp;
    double wetFraction = 1.0;
    double crossfadeStep = 0.0;
    bool firstBlock = true;

    juce::AudioBuffer<double> dryBuffer;
    DryDelayLine dryDelay;
    Declick declick;

    std::atomic<int> resetRequest { 0 };
    bool restartDryDelay = true;
    bool clockValid = false;
    double expectedTime = 0.0;

    SmootherBank smoothers;
    Oversampler8x oversampler;
    SoftKneePeakStage gripStage;
    StaticSoftKneeStage ceilingStage;
    std::vector<float> gainReductionBuffer; // the grip stage's per-8x-sample GR
    std::vector<int> measuredChannels;
    bool measuredChannelsGiven = false;

    std::function<void (int, int)> chunkObserver;
};
