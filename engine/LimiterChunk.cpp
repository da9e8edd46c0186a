// The signal path of one chunk: input meters, input gain, 8x up, grip stage, link lag, sky
// gain, ceiling stage, 8x down, trim, output meters, Match and the dry/wet mix.
#include "engine/DecibelMath.h"
#include "engine/DetectorKernel.h"
#include "engine/LargestFloat.h"
#include "engine/SignalEngine.h"
#include "engine/SkyGainKernel.h"
#include "engine/SkyStep.h"
#include "engine/TimelineMath.h"

#include <cmath>
#include <utility>

namespace
{
// Sky gain reductions at or below this leave the 8x signal untouched (dB).
constexpr float skyGainFloorDb = 0.001f;
// A stopped host's input counts as audio above this magnitude.
constexpr double activityThreshold = 1e-5;
// The fade that eases a change of the sky GR's source takes 200 ms.
constexpr double skyFadeSeconds = 0.2;
// 8x samples per link block.
constexpr int linkBlock8x = 8 * timeline::linkBlockSamples;

float clampedFraction (float percent) noexcept
{
    return juce::jlimit (0.0f, 1.0f, percent / 100.0f);
}
} // namespace

// What the sky loop needs of the chunk.
struct SignalEngine::SkyChunk
{
    int n = 0; // host samples
    int m = 0; // 8x samples
    float ceilingDb = 0.0f;
    float foresight = 0.0f; // 0..1
    double stepSeconds = 0.001;
    int lag = 0; // host samples
    LinkDecision decision;
    bool detectorHoldsEnvelope = false; // the detector array holds the slope envelope
    const float* grOut = nullptr;       // the grip stage's GR per 8x sample, or null
    float gripMaxDb = 0.0f;             // used for every sample when there is no grOut
    std::int64_t linkBlock = 0;         // next link block to start in this chunk
    std::int64_t nextBoundary = 0;      // 8x sample at which it starts (m or beyond: none)
    bool useGroup = false;              // lag > 0 and decided: the delayed group reference
    std::int64_t groupStep = 0;         // q
    std::int64_t groupPhase = 0;        // r, 8x samples into step q
};

// The wet path's plan for one chunk: where the bypass crossfade heads and what holds it.
struct SignalEngine::WetPath
{
    double target = 1.0; // 0 while bypass is on, else 1
    float matchWetGain = 1.0f;
    float matchDryGain = 1.0f;
    int hold = 0;             // host samples the wet path stays muted while the lag refills
    bool crossfading = false; // the dry/wet mix runs
};

// What the grip stage leaves for the sky loop.
struct SignalEngine::GripResult
{
    float* grOut = nullptr; // its GR per 8x sample, or null when the buffer is short
    bool detectorHoldsEnvelope = false;
};

void SignalEngine::processChunk (juce::AudioBuffer<double>& chunk, juce::MidiBuffer&) noexcept
{
    // Flush-to-zero and denormals-are-zero for the whole chunk; the control word comes back
    // on every path out.
    const juce::ScopedNoDenormals noDenormals;

    const bool truePeakRanBefore = beginChunk();
    const int ins = cleanChunk (chunk);
    const int n = chunk.getNumSamples();
    if (n == 0)
    {
        outputTruePeakRan = truePeakRanBefore;
        return;
    }

    const int lag = followHost (chunk, n);
    const bool matchOn = ParameterCache::load (cache.cachedMatch) > 0.5f;
    const bool fold = foldDownRequested && layoutCanFold;
    meterInput (chunk, n, fold);

    const WetPath wet = planWetPath (n, lag, matchOn);
    if (wet.target == 0.0 && wetFraction <= 0.0)
    {
        passFullyBypassed (chunk, n, ins, lag, wet);
        return;
    }
    const bool declickWasActive = declick.active;
    feedDryPath (chunk, n, ins, wet, declickWasActive);

    const float ceiling = smoothedValue (SmootherBank::ceilingLane);
    applyInputGain (chunk, n, ins);

    auto& x8 = oversampler.getX8Buffer();
    const int m = oversampler.processUp (chunk, n);
    computeDetector (x8, m);
    const GripResult grip = runGripStage (x8, m, ceiling);
    if (lag > 0)
        linkLag.delaySignal (x8, m, lag);

    const float composure = clampedFraction (smoothedValue (SmootherBank::composureLane));
    const float foresight = clampedFraction (smoothedValue (SmootherBank::foresightLane));
    sky.setControls (composure, clampedFraction (smoothedValue (SmootherBank::energyLane)));
    const SkyChunk s = planSkyChunk (n, m, lag, ceiling, foresight, grip);
    applySkyGain (x8, chunk, s);
    publishGainReduction (s, composure, grip.grOut);

    ceilingStage.setThreshold (ceiling);
    ceilingStage.process (x8, m);
    returnToHostRate (chunk, n);
    trimAndMeterOutput (chunk, n, ins, lag, fold, wet.hold > 0, truePeakRanBefore);

    matchWetRamp.process (chunk, ins, n, wet.matchWetGain);
    updateLinkPeers();

    if (wet.crossfading || declickWasActive)
        mixDryWet (chunk, n, wet.target, wet.hold, declickWasActive);

    meter.stampAudioTime (expectedTime);
    updateGainReductionParameter (n);
}

bool SignalEngine::beginChunk() noexcept
{
    if (meterResetRequest.exchange (false))
    {
        meter.resetAll();
        resetGroupMeter();
    }
    return std::exchange (outputTruePeakRan, false);
}

int SignalEngine::cleanChunk (juce::AudioBuffer<double>& chunk) noexcept
{
    scrubNonFinite (chunk);
    const int n = chunk.getNumSamples();
    const int ins = std::min (numChannels, chunk.getNumChannels());
    if (! chunk.hasBeenCleared())
        for (int c = ins; c < chunk.getNumChannels(); ++c)
            chunk.clear (c, 0, n);
    return ins;
}

int SignalEngine::followHost (const juce::AudioBuffer<double>& chunk, int n) noexcept
{
    auto* playHead = host.getPlayHead();
    using Position = juce::Optional<juce::AudioPlayHead::PositionInfo>;
    const auto position = playHead != nullptr ? playHead->getPosition() : Position();
    handleTransport (n, position);
    const int lag = pollLinkLag();

    // Activity: the meters run while the host plays, or while a stopped host sends audio.
    timelineValid = false;
    bool active = true;
    if (position)
    {
        if (const auto time = position->getTimeInSamples())
        {
            timelinePosition = *time + chunkStart;
            timelineValid = true;
        }
        active = position->getIsPlaying();
        if (! active)
            active = ! chunk.hasBeenCleared() && chunk.getMagnitude (0, n) > activityThreshold;
    }
    if (active && ! metersWereActive)
    {
        meter.resetAll();
        resetGroupMeter();
    }
    metersWereActive = active;
    meter.setActive (active);
    return lag;
}

SignalEngine::WetPath SignalEngine::planWetPath (int n, int lag, bool matchOn) noexcept
{
    WetPath wet;
    wet.target = ParameterCache::load (cache.cachedBypass) > 0.5f ? 0.0 : 1.0;
    wet.matchWetGain = matchOn ? gainFromDecibels (meter.getMatchWetGainDb()) : 1.0f;
    wet.matchDryGain = matchOn ? gainFromDecibels (meter.getMatchDryGainDb()) : 1.0f;

    if (firstBlock)
    {
        wetFraction = wet.target;
        inputGainRamp.snapTo (gainFromDecibels (ParameterCache::load (cache.cachedGain)));
        trimRamp.snapTo (gainFromDecibels (ParameterCache::load (cache.cachedTrim)));
        matchWetRamp.snapTo (wet.matchWetGain);
        matchDryRamp.snapTo (wet.matchDryGain);
        firstBlock = false;
    }
    if (n > preparedBlockSize)
        wetFraction = wet.target;

    if (lag > 0 && linkLag.isHoldingWet() && wet.target > 0.0)
    {
        wetFraction = 0.0;
        wet.hold = linkLag.takeWetHold (n);
    }
    wet.crossfading = wetFraction != wet.target || wet.target < 1.0;
    return wet;
}

void SignalEngine::passFullyBypassed (juce::AudioBuffer<double>& chunk, int n, int ins, int lag,
                                      const WetPath& wet) noexcept
{
    // Only the dry delay runs, so the latency stays as when processing.
    updateInputLevels (chunk, n, ins);
    runDryDelay (chunk, n, ins, true);
    if (lag > 0)
        linkLag.holdWet (lag);
    matchDryRamp.process (chunk, ins, n, wet.matchDryGain);
    updateGainReductionParameter (n);
    clearLinkSlot();
}

void SignalEngine::feedDryPath (juce::AudioBuffer<double>& chunk, int n, int ins, const WetPath& wet,
                                bool declickWasActive) noexcept
{
    if (wet.crossfading || declickWasActive)
    {
        delayIntoDryBuffer (chunk, n, ins);
        matchDryRamp.process (dryBuffer, std::min (dryBuffer.getNumChannels(), ins), n, wet.matchDryGain);
    }
    else
    {
        // Nothing mixes the dry path in: it is only recorded, ready for when something does.
        runDryDelay (chunk, n, ins, false);
    }
}

void SignalEngine::applyInputGain (juce::AudioBuffer<double>& chunk, int n, int ins) noexcept
{
    if (! applySmoothedGain (chunk, ins, n, SmootherBank::gainLane, inputGainRamp))
        inputGainRamp.process (chunk, ins, n, gainFromDecibels (smoothedValue (SmootherBank::gainLane)));
    updateInputLevels (chunk, n, ins);
}

SignalEngine::GripResult SignalEngine::runGripStage (juce::AudioBuffer<double>& x8, int m, float ceilingDb) noexcept
{
    gripStage.setGrip (smoothedValue (SmootherBank::gripLane) / 100.0f, ceilingDb);
    GripResult grip;
    grip.grOut = (int) gainReductionBuffer.size() >= m ? gainReductionBuffer.data() : nullptr;
    // The grip stage detects the same channels unless there are more than it takes; then it
    // also runs the slope detector's envelope, in place of the detector values.
    grip.detectorHoldsEnvelope = channelInfo.measuredChannels.size() <= (size_t) SoftKneePeakStage::maxDetectedChannels;
    DetectorFollower slopeEnvelope = sky.slopeEnvelopeOver (detector.data());
    gripStage.process (x8, m, grip.grOut, grip.detectorHoldsEnvelope ? detector.data() : nullptr,
                       grip.detectorHoldsEnvelope ? &slopeEnvelope : nullptr);
    return grip;
}

SignalEngine::SkyChunk SignalEngine::planSkyChunk (int n, int m, int lag, float ceilingDb, float foresight,
                                                   const GripResult& grip) noexcept
{
    SkyChunk s;
    s.n = n;
    s.m = m;
    s.ceilingDb = ceilingDb;
    s.foresight = foresight;
    s.stepSeconds = sky.getStepLength() / (8.0 * sampleRate);
    s.lag = lag;
    s.decision = computeLinkedDecision (n);
    s.grOut = grip.grOut;
    s.gripMaxDb = gripStage.getMaxGainReduction();
    s.detectorHoldsEnvelope = grip.detectorHoldsEnvelope;

    // The link-block slope average only means something over a running timeline.
    if (! timelineValid || ! expectedNextValid || timelinePosition != expectedNextPosition)
        sky.clearSlopeAverage();
    expectedNextValid = timelineValid;
    expectedNextPosition = timelinePosition + n;
    s.nextBoundary = m;
    if (timelineValid)
    {
        s.linkBlock = timeline::ceilDiv (timelinePosition, timeline::linkBlockSamples);
        s.nextBoundary = (timeline::linkBlockSamples * s.linkBlock - timelinePosition) * 8;
    }

    if (lag > 0 && s.decision.decided)
    {
        const std::int64_t p = s.decision.repeatedPosition && groupReadValid
                                   ? groupReadPosition
                                   : (timelinePosition - s.decision.latency) * 8;
        groupReadPosition = p + m;
        groupReadValid = true;
        s.useGroup = true;
        s.groupStep = timeline::floorDiv (p, sky.getStepLength());
        s.groupPhase = p - s.groupStep * sky.getStepLength();
    }
    else
    {
        groupReadValid = false;
    }
    return s;
}

// After the sky loop: Key Link's record of the chunk, the sky GR readout, and the fast GR
// (delayed with the audio while Key Link's lag runs) for the readouts and the GR holds.
void SignalEngine::publishGainReduction (const SkyChunk& s, float composure, const float* grOut) noexcept
{
    const auto& follower = sky.getFollower();
    const bool gateOpen = follower.getLevelDb() >= SkyLevelFollower::gateThresholdDb;
    publishLinkBlock (s.n, follower.getLoudness(), gripStage.getMaxGainReduction(), composure, s.ceilingDb, gateOpen,
                      s.decision);

    const float skyGr = sky.publish (! s.decision.decided && s.lag <= 0);
    readouts.skyGainReductionDb.store (-skyGr, std::memory_order_relaxed);

    float fastPeak = gripStage.getMaxGainReduction();
    if (s.lag > 0)
    {
        fastPeak = linkLag.delayFastGainReduction (grOut, s.m, gripStage.getMaxGainReduction(), s.n, s.lag);
        linkLag.advance (s.m, s.lag);
    }
    readouts.raiseFastGainReductionMax (fastPeak);
    blockFastGainReductionDb = std::max (blockFastGainReductionDb, fastPeak);
    meter.updateGainReductionHold (skyGr, fastPeak, s.n);
    gripStage.clearMaxGainReduction();
}

void SignalEngine::returnToHostRate (juce::AudioBuffer<double>& chunk, int n) noexcept
{
    if (oversampler.isReady())
        oversampler.processDown (chunk, n);
    else
        for (int c = 0; c < std::min (oversampler.getNumChannels(), chunk.getNumChannels()); ++c)
            chunk.clear (c, 0, n);
}

// The output meters around trim; while the wet path is held muted they measure nothing.
void SignalEngine::trimAndMeterOutput (juce::AudioBuffer<double>& chunk, int n, int ins, int lag, bool fold,
                                       bool holding, bool truePeakRanBefore) noexcept
{
    if (! holding)
    {
        if (! truePeakRanBefore)
            meter.resetTruePeakRings();
        meter.processOutputTruePeak (chunk, n);
        outputTruePeakRan = true;
        meter.processSamplePeaks (chunk, n);
    }

    const float trim = smoothedValue (SmootherBank::trimLane);
    meter.setOutputTrimDb (trim); // the next chunk's true peak after trim uses it
    if (! applySmoothedGain (chunk, ins, n, SmootherBank::trimLane, trimRamp))
        trimRamp.process (chunk, ins, n, gainFromDecibels (trim));

    if (! holding)
    {
        meter.processSamplePeakAfterTrim (chunk, n);
        std::int64_t groupPosition = -1;
        if (timelineValid)
            groupPosition = lag == 0 ? timelinePosition : (timelinePosition >= lag ? timelinePosition - lag : -1);
        meterOutput (chunk, n, fold, groupPosition);
    }
}

void SignalEngine::meterInput (const juce::AudioBuffer<double>& chunk, int n, bool fold) noexcept
{
    meter.setFoldDownActive (fold ? 1 : 0);
    if (fold)
    {
        LoudnessMeter::foldDownTo51 (chunk, foldDownInput, foldDownMap, n);
        meter.processInput (foldDownInput, std::min (n, foldDownInput.getNumSamples()));
    }
    else
    {
        meter.processInput (chunk, n);
    }
    if (meter.isActive() && chunk.getNumChannels() > 0 && n > 0)
        meter.processInputPeaks (chunk, n);
}

void SignalEngine::meterOutput (juce::AudioBuffer<double>& chunk, int n, bool fold, std::int64_t groupPosition) noexcept
{
    if (fold)
    {
        const int count = std::min (n, foldDownOutput.getNumSamples());
        LoudnessMeter::foldDownTo51 (chunk, foldDownOutput, foldDownMap, count);
        meter.processOutput (foldDownOutput, count, groupPosition);
        meter.processFoldDownTruePeak (foldDownOutput, count);
    }
    else
    {
        meter.processOutput (chunk, n, groupPosition);
    }
    meter.processCorrelation (chunk, n);
}

void SignalEngine::computeDetector (const juce::AudioBuffer<double>& x8, int m) noexcept
{
    // Only a chunk longer than prepared grows it.
    if ((int) detector.size() < m)
        detector.resize ((size_t) m, 0.0);
    constexpr int maxChannels = 64;
    const double* channels[maxChannels];
    int count = 0;
    for (int c : channelInfo.measuredChannels)
        if (c < x8.getNumChannels() && count < maxChannels)
            channels[count++] = x8.getReadPointer (c);
    detector::channelMaximum (supportedSimdLevel(), channels, count, m, detector.data());
}

// Per 8x sample: the slope detector, the sky step every step length, the sky GR between steps
// (own, or the linked group's), the link lag, the fade, and the gain on the measured channels.
void SignalEngine::applySkyGain (juce::AudioBuffer<double>& x8, const juce::AudioBuffer<double>& gainedInput,
                                 const SkyChunk& s) noexcept
{
    constexpr int maxGainChannels = 64;
    double* channels[maxGainChannels];
    int channelCount = 0;
    for (int c : channelInfo.measuredChannels)
        if (c < x8.getNumChannels() && channelCount < maxGainChannels)
            channels[channelCount++] = x8.getWritePointer (c);

    const double* d = detector.data();
    const float fadeStep = (float) (1.0 / (8.0 * sampleRate * skyFadeSeconds));
    const float stepLength = (float) sky.getStepLength();
    const bool decided = s.decision.decided;
    // the decided reference runs from its start to its end value across the chunk
    const auto decidedFraction = [m = s.m] (int i) { return m > 1 ? (float) i / (float) (m - 1) : 1.0f; };

    std::int64_t linkBlock = s.linkBlock;
    std::int64_t nextBoundary = s.nextBoundary;
    int followerDone = 0; // host samples of the chunk already given to the level follower

    const int zeros = s.lag > 0 ? linkLag.zeros8x (s.lag, s.m) : 0;
    if (s.lag > 0)
        linkLag.beginSkyChunk (s.lag);

    std::int64_t groupStep = s.groupStep;
    std::int64_t groupPhase = s.groupPhase;
    float groupA = 0.0f, groupB = 0.0f;
    if (s.useGroup)
    {
        groupA = readGroupReference (groupStep - 1);
        groupB = readGroupReference (groupStep);
    }

    float fadePosition = sky.getFadePosition();
    const float fadeStartGr = sky.getFadeStartGainReduction();
    float gr = sky.getLastAppliedGainReduction();
    const SimdLevel simd = supportedSimdLevel();

    // The detector and the step's fast GR run in batches that end at the next link-block
    // boundary (taken before its sample) or step (taken after its sample). The own GR alone
    // goes on in one pass as it is interpolated; otherwise the exponents gather in windows
    // and their gains go on once a run of them ends.
    int batchEnd = 0;
    constexpr int window = 256;
    double exponent[window];
    double* shifted[maxGainChannels];
    for (int windowStart = 0; windowStart < s.m; windowStart += window)
    {
        const int windowEnd = std::min (s.m, windowStart + window);
        int pendingStart = windowStart; // the gathered exponents run from here
        bool anyGain = false;
        const auto applyGathered = [&] (int upTo) {
            if (anyGain && upTo > pendingStart)
            {
                for (int c = 0; c < channelCount; ++c)
                    shifted[c] = channels[c] + pendingStart;
                skygain::apply (simd, exponent + (pendingStart - windowStart), upTo - pendingStart, shifted, channelCount);
            }
            anyGain = false;
        };
        for (int i = windowStart; i < windowEnd; ++i)
        {
            if (i == batchEnd)
            {
                if (i == nextBoundary)
                {
                    slopeRing[(size_t) timeline::positiveModulo (linkBlock, (std::int64_t) slopeRing.size())] =
                        std::min (sky.takeSlopeAverage (s.foresight), SkyStep::maxSlopeTermDb);
                    ++linkBlock;
                    nextBoundary += linkBlock8x;
                }
                const int toStep = std::max (0, sky.getStepLength() - sky.samplesSinceStep());
                int end = (int) std::min<std::int64_t> ({ (std::int64_t) s.m, nextBoundary, (std::int64_t) i + toStep + 1 });
                end = std::max (end, i + 1);
                sky.detectSlope (d + i, end - i, s.detectorHoldsEnvelope);
                sky.noteFastGainReduction (s.grOut != nullptr ? largestFloat (s.grOut + i, end - i) : s.gripMaxDb);
                batchEnd = end;
            }

            if (sky.isStepDue())
            {
                const int upTo = (i >> 3) + 1;
                sky.runStep (gainedInput, followerDone, upTo - followerDone, s.ceilingDb, s.foresight, s.stepSeconds);
                followerDone = upTo;
            }

            if (! decided && s.lag <= 0 && fadePosition >= 1.0f)
            {
                // The own GR alone, up to the next step, batch or window end.
                const int untilStep = sky.getStepLength() - sky.samplesSinceStep();
                const int run = std::min ({ windowEnd, batchEnd, i + untilStep }) - i;
                applyGathered (i);
                for (int c = 0; c < channelCount; ++c)
                    shifted[c] = channels[c] + i;
                skygain::applyInterpolated (simd, sky.getPreviousGainReduction(), sky.getNextGainReduction(),
                                            sky.samplesSinceStep(), stepLength, skyGainFloorDb, run, shifted,
                                            channelCount, gr);
                pendingStart = i + run;
                sky.advanceStep (run);
                i += run - 1;
                continue;
            }

            const float own = sky.ownGainReductionNow (stepLength);
            const auto& ref = s.decision;
            gr = decided ? ref.startReference + decidedFraction (i) * (ref.endReference - ref.startReference) : own;

            if (s.lag > 0)
            {
                const float delayed = linkLag.exchangeSkyGainReduction (own);
                gr = i < zeros ? 0.0f : delayed;
                if (s.useGroup)
                {
                    gr = groupA + ((float) groupPhase / stepLength) * (groupB - groupA);
                    if (++groupPhase == sky.getStepLength())
                    {
                        groupPhase = 0;
                        ++groupStep;
                        groupA = groupB;
                        groupB = readGroupReference (groupStep);
                    }
                }
            }

            if (fadePosition < 1.0f)
            {
                fadePosition = std::min (fadePosition + fadeStep, 1.0f);
                gr = fadeStartGr + fadePosition * (gr - fadeStartGr);
            }

            exponent[i - windowStart] = skygain::exponentOf (gr, skyGainFloorDb);
            anyGain = anyGain || gr > skyGainFloorDb;
            sky.advanceStep (1);
        }

        applyGathered (windowEnd);
    }

    sky.finishChunk (gainedInput, followerDone, s.n, fadePosition, gr);
}

void SignalEngine::updateInputLevels (const juce::AudioBuffer<double>& buffer, int n, int channels) noexcept
{
    float left = 0.0f, right = 0.0f;
    if (! inputLevels.process (buffer, n, channels, left, right))
        return;
    readouts.inputLevelLeftDb.store (left, std::memory_order_relaxed);
    readouts.inputLevelRightDb.store (right, std::memory_order_relaxed);
    readouts.inputLevelStampMs.store (expectedTime, std::memory_order_relaxed);
}

void SignalEngine::updateGainReductionParameter (int n) noexcept
{
    grParameter.update (n, ParameterCache::load (cache.cachedBypass) > 0.5f, meter.getSustainedGainReductionDb(),
                        meter.getPeakGainReductionDb());
}
