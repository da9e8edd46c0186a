#pragma once

#include "engine/ChannelInfo.h"
#include "engine/Declick.h"
#include "engine/DryDelayLine.h"
#include "engine/EngineHost.h"
#include "engine/FoldDown51.h"
#include "engine/GainReductionParameterFeed.h"
#include "engine/InputLevelMeter.h"
#include "engine/KeyLinkMember.h"
#include "engine/LimiterReadouts.h"
#include "engine/LinearGainRamp.h"
#include "engine/LinkDecision.h"
#include "engine/LinkLagLine.h"
#include "engine/LoudnessMeter.h"
#include "engine/Oversampler8x.h"
#include "engine/SkyReference.h"
#include "engine/SmootherBank.h"
#include "engine/SoftKneePeakStage.h"
#include "engine/StaticSoftKneeStage.h"
#include "engine/TransportTracker.h"
#include "processor/ParameterCache.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The audio thread's entry into the engine and the limiter itself. It keeps the engine in
// step with the host's clock (heartbeat) and, in offline renders, with the host's timeline;
// refreshes the smoothed parameters once per host block; cuts each block into sub-blocks of
// at most the prepared size and, while a smoother moves, into chunks of at most 32 samples on
// a grid counted across blocks; and runs the signal path on each chunk in double precision:
//
//   input -> input meters -> input gain -> 8x up -> grip stage -> link lag -> sky gain
//   -> ceiling stage -> 8x down -> trim -> output meters -> Match wet gain -> dry/wet mix
//
// The dry path is the raw input delayed by the engine's latency with the Match dry gain.
// Around the signal path it owns the gain ramps, the dry delay, the bypass crossfade, the
// output declick and the scrubbing of non-finite input; it also owns the loudness meter and
// the limiter's readouts.
//
// Parameters arrive only through the ParameterCache (read with relaxed atomic loads).
//
// Thread: the constructor, prepare and release run while no audio runs (they allocate);
// requestReset and the other request* calls may come from any thread (each raises an atomic
// flag that the audio thread takes); everything else runs on the audio thread, without
// allocation, as long as the host keeps to the prepared block size and channel count.
//
// Locks the audio thread takes: the wrapper's callback lock around each block (held by the
// framework, not here), and JUCE's parameter listener lock inside setValueNotifyingHost when
// it drives the VST3 "Gain Reduction" parameter (GainReductionParameterFeed). No other lock:
// the loudness meter measures and resets without one (LoudnessMeter).
class SignalEngine
{
public:
    // cache and host must outlive the engine. clock: milliseconds of a monotonic clock for
    // the heartbeat (tests inject their own).
    SignalEngine (const ParameterCache& cache, const EngineHost& host, MillisecondClock clock = hiResMilliseconds);

    // sampleRate in Hz; maximumBlock in samples (at least 1 is used); inputLayout: the main
    // input bus's layout (empty: every channel is measured); totalInputs: the total input
    // channel count (outputs match it).
    void prepare (double rate, int maximumBlock, const juce::AudioChannelSet& inputLayout, int totalInputs);
    // The same for n measured channels without a layout.
    void prepare (double rate, int maximumBlock, int channels)
    {
        prepare (rate, maximumBlock, juce::AudioChannelSet(), channels);
    }
    // Clears the running state and the meters when the host stops; frees nothing.
    void release() noexcept;
    // Any thread: the next block resets the engine and declicks; Key Link restarts its lag.
    void requestReset() noexcept
    {
        lagResetRequest.exchange (true);
        resetRequest.exchange (1);
    }
    // Any thread: reset all meters (the loudness panel's reset all).
    void requestResetAll() noexcept { resetAllRequest.exchange (true); }
    // Message thread: the sky level follower's time constant (seconds, clamped to 0.3..3); the
    // audio thread takes it at its next chunk.
    void setSkyTau (float seconds) noexcept { sky.setTau (seconds); }
    // Audio thread, after a host block: the largest fast gain reduction of the block (dB, not
    // negative), then 0 for the next block.
    float takeBlockFastGainReductionDb() noexcept { return std::exchange (blockFastGainReductionDb, 0.0f); }

    // Audio thread: the next "Gain Reduction" update is sent even when the value did not move.
    void resendGainReduction() noexcept { grParameter.lastValueSent().store (-1.0f); }
    // Before prepare: the host's "Gain Reduction" parameter to drive from here (VST3), or null.
    void setGainReductionTarget (GainReductionTarget* t) noexcept { grParameter.setTarget (t); }
    // Audio thread, before a block: measure loudness and true peak on the 5.1 fold-down (it
    // takes effect only on layouts that can fold down).
    void setFoldDownRequested (bool requested) noexcept { foldDownRequested = requested; }

    void processBlock (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) noexcept;
    void processBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi) noexcept;
    void processBlockBypassed (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) noexcept;
    void processBlockBypassed (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi) noexcept;

    // Timer thread (the processor's 50 ms timer): Key Link's watchdog. From the fourth tick
    // without audio it serves a reset of all meters at once and across a stopped group.
    void checkKeyLinkHeartbeat (bool offline) noexcept;

    SmootherBank& getSmootherBank() noexcept { return smoothers; }
    const SmootherBank& getSmootherBank() const noexcept { return smoothers; }
    LoudnessMeter& getMeter() noexcept { return meter; }
    const LoudnessMeter& getMeter() const noexcept { return meter; }
    const LimiterReadouts& getReadouts() const noexcept { return readouts; }
    LimiterReadouts& getReadouts() noexcept { return readouts; } // a reader that takes the fast peak
    const GainReductionParameterFeed& getGainReductionFeed() const noexcept { return grParameter; }
    GainReductionParameterFeed& getGainReductionFeed() noexcept { return grParameter; }
    // Key Link: the bus and slot (attach before prepare), switch, lag, latency and readouts.
    KeyLinkMember& getKeyLink() noexcept { return keyLink; }
    const KeyLinkMember& getKeyLink() const noexcept { return keyLink; }
    const ChannelInfo& getChannelInfo() const noexcept { return channelInfo; }
    int getNumChannels() const noexcept { return numChannels; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getHostBlockLength() const noexcept { return hostBlockLength; }

private:
    friend struct SignalEngineTestAccess; // tests/engine/support: steps by hand and state to check

    // Any thread: the next chunk clears every meter (Key Link's watchdog).
    void requestMeterReset() noexcept { meterResetRequest.exchange (true); }

    // The chunks of one sub-block (at most the prepared block size) starting at
    // subBlockStart within the host block.
    void processWithSmoothing (juce::AudioBuffer<double>& subBlock, int subBlockStart, juce::MidiBuffer& midi) noexcept;
    // The signal path for one chunk of at most the prepared block size (engine/LimiterChunk.cpp).
    void processChunk (juce::AudioBuffer<double>& chunk, juce::MidiBuffer& midi) noexcept;

    // True while a snap request waits for the bypass crossfade to reach the dry signal.
    bool isBypassCrossfading() const noexcept;
    // Once per host block: takes a reset request and resets after a late real-time block.
    void heartbeat (int numSamples, bool allowDeclick) noexcept;
    void resync (bool startDeclickAfter, bool restartDryDelay) noexcept;
    // Clears the running state (not the sizes, the meters or the parameters).
    void resetEngine() noexcept;
    // At the start of every chunk: resets with a mute declick when an offline render starts,
    // starts playing or jumps.
    void handleTransport (int numSamples, const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;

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

    // One-pole mean magnitude of the first `channels` channels into the input-level readouts.
    void updateInputLevels (const juce::AudioBuffer<double>& buffer, int numSamples, int numChannels) noexcept;
    // Drives the "Gain Reduction" parameter after n more samples.
    void updateGainReductionParameter (int numSamples) noexcept;

    // Key Link's calls from the chunk (engine/SignalEngineLink.cpp).
    // The applied link latency in host samples; 0 while Key Link adds none.
    int pollLinkLag() noexcept;
    LinkDecision computeLinkedDecision (int numSamples) noexcept;
    void publishLinkBlock (int numSamples, float loudness, float fastGainReductionDb, float composure, float ceilingDb,
                           bool gateOpen, const LinkDecision&) noexcept;
    void updateLinkPeers() noexcept;
    void clearLinkSlot() noexcept;
    // The group sky reference (dB) at a step number.
    float readGroupReference (std::int64_t step) const noexcept;
    // The group loudness readouts back to empty.
    void resetGroupMeter() noexcept;

    // The smoothed value of a lane (the cache value before the bank is prepared).
    float smoothedValue (int lane) const noexcept;

    // Steps shared by both precisions: heartbeat and targets; false when nothing is processed.
    bool beginBlock (int numSamples) noexcept;
    // Between the float block and the conversion buffer, channels x length from offset.
    void convertToDouble (const juce::AudioBuffer<float>& block, int offset, int length, int channels) noexcept;
    void convertFromDouble (juce::AudioBuffer<float>& block, int offset, int length, int channels) const noexcept;
    float cachedValueOf (int lane) const noexcept;

    // Steps of a host-bypassed block before its audio: Key Link, the meter requests, the
    // heartbeat; false when the block is empty.
    bool beginBypassedBlock (int numSamples) noexcept;
    void noteBypassedBlockForLink() noexcept;
    KeyLinkMember::Chunk linkChunk (int n, const KeyLinkMember::LoudnessBlock* blocks, int count) const noexcept;

    // The steps of processChunk, in its order (engine/LimiterChunk.cpp). Each stage object
    // keeps its own state; these hand it the chunk and what the other stages left.
    struct WetPath;
    struct GripResult;
    struct SkyChunk;
    // Takes the meter-reset request; true when the output true-peak meter ran in the last chunk.
    bool beginChunk() noexcept;
    // Scrubs the chunk and silences the channels past the inputs; returns the input channels.
    int cleanChunk (juce::AudioBuffer<double>& chunk) noexcept;
    // Transport, Key Link's lag (returned) and the timeline; whether the meters run.
    int followHost (const juce::AudioBuffer<double>& chunk, int n) noexcept;
    void meterInput (const juce::AudioBuffer<double>& chunk, int n, bool fold) noexcept;
    // The bypass crossfade's target, the Match gains, the first block's snaps and the wet hold.
    WetPath planWetPath (int n, int lag, bool matchOn) noexcept;
    void passFullyBypassed (juce::AudioBuffer<double>& chunk, int n, int ins, int lag, const WetPath&) noexcept;
    void feedDryPath (juce::AudioBuffer<double>& chunk, int n, int ins, const WetPath&, bool declickWasActive) noexcept;
    void applyInputGain (juce::AudioBuffer<double>& chunk, int n, int ins) noexcept;
    void computeDetector (const juce::AudioBuffer<double>& x8, int m) noexcept;
    GripResult runGripStage (juce::AudioBuffer<double>& x8, int m, float ceilingDb) noexcept;
    SkyChunk planSkyChunk (int n, int m, int lag, float ceilingDb, float foresight, const GripResult&) noexcept;
    void applySkyGain (juce::AudioBuffer<double>& x8, const juce::AudioBuffer<double>& gainedInput,
                       const SkyChunk&) noexcept;
    void publishGainReduction (const SkyChunk&, float composure, const float* grOut) noexcept;
    void returnToHostRate (juce::AudioBuffer<double>& chunk, int n) noexcept;
    void trimAndMeterOutput (juce::AudioBuffer<double>& chunk, int n, int ins, int lag, bool fold, bool holding,
                             bool truePeakRanBefore) noexcept;
    void meterOutput (juce::AudioBuffer<double>& chunk, int n, bool fold, std::int64_t groupPosition) noexcept;

    const ParameterCache& cache;
    const EngineHost& host;
    MillisecondClock clock;

    double sampleRate = 0.0;
    int preparedBlockSize = 0;
    int numChannels = 0; // total inputs: the channels the signal path processes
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
    std::vector<double> detector;           // per 8x sample: largest |x| over the measured channels
    SkyReference sky;
    LinkLagLine linkLag;
    std::array<float, 256> slopeRing {}; // per link block (mod 256): foresight's slope term
    std::int64_t groupReadPosition = 0;  // 8x samples into the group reference
    bool groupReadValid = false;

    ChannelInfo channelInfo;
    FoldDownMap foldDownMap;
    bool layoutCanFold = false;
    bool foldDownRequested = false;
    juce::AudioBuffer<double> foldDownInput, foldDownOutput; // 6 channels

    LoudnessMeter meter;
    LimiterReadouts readouts;
    InputLevelMeter inputLevels;
    GainReductionParameterFeed grParameter;

    TransportTracker transport;
    std::int64_t timelinePosition = 0; // host sample of the chunk's first sample
    bool timelineValid = false;
    std::int64_t expectedNextPosition = 0;
    bool expectedNextValid = false;
    bool metersWereActive = false;
    bool outputTruePeakRan = false; // the output true-peak meter ran in the last chunk

    std::atomic<bool> lagResetRequest { false };
    std::atomic<bool> meterResetRequest { false };
    float blockFastGainReductionDb = 0.0f; // audio thread only; see takeBlockFastGainReductionDb
    std::atomic<bool> resetAllRequest { false };

    std::function<void (int, int)> chunkObserver; // tests: (chunk start, length) before every chunk

    KeyLinkMember keyLink { sky.groupSmoother() };
};
