#pragma once

#include "engine/BlockPowerRing.h"
#include "engine/ChannelInfo.h"
#include "engine/FoldDown51.h"
#include "engine/GainReductionHold.h"
#include "engine/GatedBlockList.h"
#include "engine/KWeightingFilter.h"
#include "engine/LoudnessIntegrator.h"
#include "engine/MatchState.h"
#include "engine/Oversampler8x.h"
#include "engine/PeakHolder.h"
#include "engine/SimdLevel.h"
#include "engine/StereoCorrelation.h"
#include "engine/TruePeakEstimator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// The values the loudness panel sends to reset one statistic (resetForTarget).
namespace MeterResetTarget
{
enum : int
{
    truePeakOut = 0,      // "TP OUT": output true peak, its maximum and the clip flag
    samplePeak = 1,       // not sent by the panel
    lfePeak = 2,          // "LFE PEAK"
    trimPeak = 3,         // "TRIM PEAK"
    gainReductionMax = 4, // "GR MAX"
    integrated = 5,       // "LUFS-I"
    loudnessRange = 6,    // "LRA"
    foldDownTruePeak = 7, // "TP MAX"
    all = 8               // the processor's reset-all request, not the meter's
};
}

// One completed 100 ms loudness block on the host timeline, for the group loudness.
struct GroupLoudnessRecord
{
    int64_t blockIndex = -1;
    double meanPower = 0.0;
};

// The processor's metering engine. Loudness side: K-weighted (BS.1770) momentary (400 ms),
// short-term (3 s), integrated and loudness range of the output, short-term and integrated of
// the input, measured on the layout or on its 5.1 fold-down. Peak side: sample peaks of input,
// output, LFE and the output after trim, the output true peak and the clip flag, the fold-down
// true peak, stereo correlation, the gain-reduction readouts and the Match reference.
//
// Threads. prepare and reset run on the preparing thread while no audio runs. Everything under
// "Audio thread" runs only there and allocates nothing. Readouts are atomics that any thread
// reads without a lock. Other threads reset a statistic in two ways: holders and readouts they
// may store themselves (atomic stores; a compare-and-swap raise on the audio thread never loses
// them), while the lists, rings and history behind integrated loudness and loudness range
// belong to the audio thread alone, so for those a request flag is raised and the next
// processInput or processOutput performs the reset (even while the meters rest). With the
// loudness-range history touched by the audio thread only, it needs no mutex: no lock is taken
// anywhere.
class LoudnessMeter
{
public:
    LoudnessMeter();

    //==============================================================================================
    // Lifecycle (preparing thread, no audio running)

    // Sizes everything for the rate, the channels and the largest block, then reset().
    void prepare (double sampleRate, double rate8x, const ChannelInfo& channels, int maximumBlock);

    // Clears all measurement state and readouts, Match included, and any pending request.
    void reset();

    //==============================================================================================
    // Audio thread

    // Vector width of the meters' kernels: the processor's widest by default; tests also run the
    // plain one. Every instance on one machine uses the same.
    void setSimdLevel (SimdLevel wanted) noexcept { simdLevel = usableSimdLevel (wanted); }
    SimdLevel getSimdLevel() const noexcept { return simdLevel; }

    // The meters run only while active (the limiter sets it from the transport each chunk).
    void setActive (bool shouldBeActive) noexcept { active.store (shouldBeActive, std::memory_order_relaxed); }

    // 0 = measure the layout, 1 = the 5.1 fold-down; takes effect at the next process call.
    void setFoldDownActive (int reference) noexcept { requestedReference.store (reference, std::memory_order_relaxed); }

    // The raw input (or its fold-down): input short-term and integrated loudness.
    void processInput (const juce::AudioBuffer<double>& buffer, int n) noexcept;

    // The output after trim (or its fold-down): momentary, short-term, integrated, range, and the
    // group records. `timelinePosition` is the host sample of buffer sample 0, -1 when unknown.
    void processOutput (const juce::AudioBuffer<double>& buffer, int n, int64_t timelinePosition) noexcept;

    // One completed 100 ms block power of each set.
    void pushBlockOut (double power) noexcept;
    void pushBlockIn (double power) noexcept;
    double meanOfLastBlocksOut (int n) const noexcept { return output.meanOfLastBlocks (n); }
    double meanOfLastBlocksIn (int n) const noexcept { return inputRing.meanOfLast (n); }
    void updateLoudnessRange() noexcept;

    // Switches to the requested reference when it changed: every loudness value, the range and
    // the Match reference start over, and Match is marked invalid.
    void applyReferenceChange() noexcept;

    static void foldDownTo51 (const juce::AudioBuffer<double>& source, juce::AudioBuffer<double>& destination,
                              const FoldDownMap& map, int n) noexcept
    {
        ::foldDownTo51 (source, destination, map, n);
    }

    // Records completed during the last processOutput (at most 4).
    int pendingGroupRecordCount() const noexcept { return pendingCount; }
    const GroupLoudnessRecord& pendingGroupRecord (int i) const noexcept { return pendingRecords[(size_t) i]; }

    // Forgets the current group block and the pending records (engine reset).
    void clearGroupBlock() noexcept;

    // Peaks (each does nothing for an empty buffer). Input peaks: channel 0 left, channel 1
    // (0 for mono) right.
    void processInputPeaks (const juce::AudioBuffer<double>& buffer, int n) noexcept;
    void processSamplePeaks (const juce::AudioBuffer<double>& buffer, int n) noexcept;
    void processSamplePeakAfterTrim (const juce::AudioBuffer<double>& buffer, int n) noexcept;

    // The 5.1 fold-down of the output (six channels, LFE included): its true peak at 8x through
    // the meter's own oversampler. Runs whether or not the meter is active.
    void processFoldDownTruePeak (const juce::AudioBuffer<double>& foldDown, int n) noexcept;

    // The output before trim: true peak, then with the trim of setOutputTrimDb the true peak
    // after trim, its maximum and the clip flag. Inactive: the interpolators restart.
    void processOutputTruePeak (const juce::AudioBuffer<double>& buffer, int n) noexcept;
    void setOutputTrimDb (float trimDb) noexcept { outputTrimDb.store (trimDb, std::memory_order_relaxed); }
    void resetTruePeakRings() noexcept;

    void processCorrelation (const juce::AudioBuffer<double>& buffer, int n) noexcept;

    // Once per chunk of n samples: sustained (sky) and the chunk's largest fast reduction, dB.
    void updateGainReductionHold (float sustainedDb, float peakDb, int n) noexcept;

    // Everything but correlation, the GR hold and readouts, Match and the group block.
    void resetAll() noexcept;

    // The heartbeat time of the last processed audio (ms), for readers to tell fresh from stale.
    void stampAudioTime (double milliseconds) noexcept { audioStampMs.store (milliseconds, std::memory_order_relaxed); }

    //==============================================================================================
    // Resets from other threads (editor, Key Link watchdog)

    // Integrated loudness of both sets (and input short-term) / loudness range: readouts at
    // once, the lists and history at the audio thread's next process call.
    void resetIntegrated() noexcept;
    void resetLoudnessRange() noexcept;

    // Holders and flags: atomic stores.
    void resetTruePeak() noexcept; // output true peak and the true-peak maximum
    void clearClip() noexcept { clip.store (false, std::memory_order_relaxed); }
    void resetSamplePeak() noexcept { outputSamplePeak.reset(); }
    void resetLfePeak() noexcept { lfePeak.reset(); }
    void resetTrimPeak() noexcept { trimPeak.reset(); }
    void resetFoldDownTruePeak() noexcept { foldDownTruePeak.reset(); }
    void resetInputPeaks() noexcept
    {
        resetInputPeakLeft();
        resetInputPeakRight();
    }
    void resetInputPeakLeft() noexcept { inputPeakLeft.reset(); }
    void resetInputPeakRight() noexcept { inputPeakRight.reset(); }
    void resetGainReductionMax() noexcept { grHold.resetMaximum(); }

    // The operation of a MeterResetTarget value; false for values the meter does not handle
    // (reset all belongs to the processor's request).
    bool resetForTarget (int target) noexcept;

    // Every readout to its empty value at once, for when no audio runs to take a request; the
    // audio thread's own state is cleared by its next resetAll.
    void storeEmptyReadouts() noexcept;

    //==============================================================================================
    // Match (the thread that changes the Match parameter; readers any thread)

    // Captures the integrated difference; false when it is not available (gains 0).
    bool captureMatch() noexcept;
    void clearMatch() noexcept { match.clear(); }
    float getMatchWetGainDb() const noexcept { return match.getWetGainDb(); }
    float getMatchDryGainDb() const noexcept { return match.getDryGainDb(); }
    float getMatchDriftReference() const noexcept { return match.getDriftReference(); }

    // Set when a reference switch, a failed capture or a preset load makes Match meaningless;
    // the editor clears it and switches Match off.
    void invalidateMatch() noexcept { matchInvalidated.store (true, std::memory_order_relaxed); }
    bool isMatchInvalidated() const noexcept { return matchInvalidated.load (std::memory_order_relaxed); }
    void clearMatchInvalidated() noexcept { matchInvalidated.store (false, std::memory_order_relaxed); }

    float shortTermDelta() const noexcept;  // input - output short-term, LU; NaN when either is missing
    float matchDrift() const noexcept;      // shortTermDelta - drift reference; NaN when unknown
    float integratedDelta() const noexcept; // input - output integrated, LU; NaN when either is missing
    bool hasBothIntegrated() const noexcept;

    //==============================================================================================
    // Readouts (any thread). Loudness in LUFS, levels in dB; -140 = no value yet.

    float getMomentaryLufs() const noexcept { return momentary.load (std::memory_order_relaxed); }
    float getShortTermLufs() const noexcept { return shortTerm.load (std::memory_order_relaxed); }
    float getIntegratedLufs() const noexcept { return integrated.load (std::memory_order_relaxed); }
    float getLoudnessRange() const noexcept { return loudnessRange.load (std::memory_order_relaxed); } // LU, 0 = none
    float getInputShortTermLufs() const noexcept { return inputShortTerm.load (std::memory_order_relaxed); }
    float getInputIntegratedLufs() const noexcept { return inputIntegrated.load (std::memory_order_relaxed); }

    float getTruePeakMaxDb() const noexcept { return truePeakMax.decibels(); }       // after trim
    float getOutputTruePeakDb() const noexcept { return outputTruePeak.decibels(); } // before trim
    float getSamplePeakDb() const noexcept { return outputSamplePeak.decibels(); }
    float getLfePeakDb() const noexcept { return lfePeak.decibels(); }
    float getTrimPeakDb() const noexcept { return trimPeak.decibels(); }
    float getInputPeakLeftDb() const noexcept { return inputPeakLeft.decibels(); }
    float getInputPeakRightDb() const noexcept { return inputPeakRight.decibels(); }
    float getFoldDownTruePeakDb() const noexcept { return foldDownTruePeak.decibels(); }

    // Linear true peak after trim of the last chunk (what Key Link publishes).
    float getTruePeakAfterTrim() const noexcept { return truePeakAfterTrim.load (std::memory_order_relaxed); }
    bool isClipClear() const noexcept { return ! clip.load (std::memory_order_relaxed); }

    float getCorrelation() const noexcept { return correlation.getCorrelation(); }

    float getSustainedGainReductionDb() const noexcept { return grHold.getSustainedDb(); }
    float getPeakGainReductionDb() const noexcept { return grHold.getHeldPeakDb(); }
    float getGainReductionMaxDb() const noexcept { return grHold.getMaximumDb(); }

    // True-peak maximum minus integrated loudness (dB); 0 until both exist.
    float plr() const noexcept;

    bool isActive() const noexcept { return active.load (std::memory_order_relaxed); }
    int getActiveReference() const noexcept { return activeReference.load (std::memory_order_relaxed); }
    int getBlockLength() const noexcept { return blockLength; }
    double getSampleRate() const noexcept { return sampleRate; }
    double getAudioStampMs() const noexcept { return audioStampMs.load (std::memory_order_relaxed); }
    // Gated 100 ms blocks behind each integrated value (0 = no integrated value yet).
    int getOutputGatedBlockCount() const noexcept { return outputGatedCount.load (std::memory_order_relaxed); }
    int getInputGatedBlockCount() const noexcept { return inputGatedCount.load (std::memory_order_relaxed); }
    // LFE channels of the prepared layout (the loudness panel shows LFE PEAK when there are any).
    int getLfeChannelCount() const noexcept { return lfeChannelCount.load (std::memory_order_relaxed); }
    // The peak holders' linear values (0 = nothing held), beside their dB readouts above.
    float getTruePeakMaxLinear() const noexcept { return truePeakMax.linear(); }
    float getSamplePeakLinear() const noexcept { return outputSamplePeak.linear(); }
    float getLfePeakLinear() const noexcept { return lfePeak.linear(); }
    float getTrimPeakLinear() const noexcept { return trimPeak.linear(); }
    float getFoldDownTruePeakLinear() const noexcept { return foldDownTruePeak.linear(); }
    float getInputPeakLeftLinear() const noexcept { return inputPeakLeft.linear(); }
    float getInputPeakRightLinear() const noexcept { return inputPeakRight.linear(); }

private:
    // A 100 ms block being filled.
    struct BlockAccumulator
    {
        double sum = 0.0;
        int count = 0;
    };

    static constexpr int foldDownMeasuredChannels = 5; // L, R, C, Ls, Rs (no LFE)
    static constexpr int maxPendingRecords = 4;

    void takeResetRequests() noexcept;
    void performResetIntegrated() noexcept;
    void performResetLoudnessRange() noexcept;

    // Per-sample K-weighted power (sum over the measured channels) of `count` samples from
    // `start` into powerScratch, with the filters of the active reference.
    void measurePower (const juce::AudioBuffer<double>& buffer, int start, int count,
                       std::vector<KWeightingFilter>& layoutFilters,
                       std::array<KWeightingFilter, foldDownMeasuredChannels>& foldFilters) noexcept;
    // One set's filtering and 100 ms blocks; the output set also fills the group blocks.
    void measureSet (const juce::AudioBuffer<double>& buffer, int n, bool isOutput, int64_t timelinePosition) noexcept;
    void resetAllFilters() noexcept;
    void publishOutputLoudness() noexcept;
    // Moves the group sum to block `index`, recording the one it leaves.
    void enterGroupBlock (int64_t index) noexcept;

    SimdLevel simdLevel = supportedSimdLevel();

    // Loudness side
    double sampleRate = 48000.0;
    double rate8x = 384000.0;
    std::vector<KWeightingFilter> outputFilters;
    std::vector<int> measuredChannels;
    int measuredCount = 0;
    std::array<KWeightingFilter, foldDownMeasuredChannels> foldOutputFilters;
    std::array<KWeightingFilter, foldDownMeasuredChannels> foldInputFilters;
    std::atomic<int> requestedReference { 0 };
    std::atomic<int> activeReference { 0 };
    std::vector<int> lfeChannels;
    std::atomic<int> lfeChannelCount { 0 }; // lfeChannels.size() for readers on other threads
    int blockLength = 4800;

    BlockAccumulator outputBlock;
    LoudnessIntegrator output;

    int64_t groupBlockIndex = -1;
    double groupSum = 0.0;
    int groupCount = 0;
    std::array<GroupLoudnessRecord, maxPendingRecords> pendingRecords {};
    int pendingCount = 0;

    std::atomic<bool> matchInvalidated { false };

    std::vector<KWeightingFilter> inputFilters;
    BlockAccumulator inputBlock;
    BlockPowerRing inputRing;
    GatedBlockList inputGated;

    std::atomic<float> inputIntegrated { -140.0f };
    std::atomic<float> inputShortTerm { -140.0f };
    std::atomic<int> outputGatedCount { 0 };
    std::atomic<int> inputGatedCount { 0 };

    std::atomic<bool> active { true };

    std::atomic<float> momentary { -140.0f };
    std::atomic<float> shortTerm { -140.0f };
    std::atomic<float> integrated { -140.0f };
    std::atomic<float> loudnessRange { 0.0f };

    std::atomic<bool> integratedResetRequested { false };
    std::atomic<bool> loudnessRangeResetRequested { false };

    std::vector<double> powerScratch; // one chunk's per-sample power

    // Peak side
    PeakHolder foldDownTruePeak;
    Oversampler8x foldDownOversampler; // ready from construction with the built-in table
    PeakHolder outputTruePeak;
    PeakHolder outputSamplePeak;
    TruePeakTable truePeakTable;
    std::vector<TruePeakEstimator> estimators;
    PeakHolder lfePeak;
    PeakHolder trimPeak;
    PeakHolder truePeakMax;
    std::atomic<float> truePeakAfterTrim { 0.0f };
    std::atomic<bool> clip { false };
    std::atomic<float> outputTrimDb { 0.0f };
    GainReductionHold grHold;
    MatchState match;
    StereoCorrelation correlation;
    PeakHolder inputPeakLeft;
    PeakHolder inputPeakRight;

    std::atomic<double> audioStampMs { 0.0 };
};

// The captured difference as Match would shape it now: min(0, 18 tanh(d/18)) of the integrated
// delta; NaN when there is none. Never positive.
float getShapedLoudnessDifference (const LoudnessMeter& meter) noexcept;
