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
    int n = 0;               // host samples
    int m = 0;               // 8x samples
    float ceilingDb = 0.0f;
    float foresight = 0.0f;  // 0..1
    double stepSeconds = 0.001;
    int lag = 0;             // host samples
    LinkDecision decision;
    bool detectorHoldsEnvelope = false; // the detector array holds the slope envelope
    const float* grOut = nullptr; // the grip stage's GR per 8x sample, or null
    float gripMaxDb = 0.0f;       // used for every sample when there is no grOut
    std::int64_t linkBlock = 0;   // next link block to start in this chunk
    std::int64_t nextBoundary = 0; // 8x sample at which it starts (m or beyond: none)
    bool useGroup = false;         // lag > 0 and decided: the delayed group reference
    std::int64_t groupStep = 0;    // q
    std::int64_t groupPhase = 0;   // r, 8x samples into step q
};

void SignalEngine::processChunk (juce::AudioBuffer<double>& chunk, juce::MidiBuffer&) noexcept
{
    // Flush-to-zero and denormals-are-zero for the whole chunk; the control word comes back
    // on every path out.
    const juce::ScopedNoDenormals noDenormals;

    if (meterResetRequest.exchange (false))
    {
        meter.resetAll();
        resetGroupMeter();
    }

    const bool truePeakRanBefore = outputTruePeakRan;
    outputTruePeakRan = false;

    scrubNonFinite (chunk);
    const int n = chunk.getNumSamples();
    const int ins = std::min (numChannels, chunk.getNumChannels());
    if (! chunk.hasBeenCleared())
        for (int c = ins; c < chunk.getNumChannels(); ++c)
            chunk.clear (c, 0, n);
    if (n == 0)
    {
        outputTruePeakRan = truePeakRanBefore;
        return;
    }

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

    const bool matchOn = ParameterCache::load (cache.cachedMatch) > 0.5f;
    const bool fold = foldDownRequested && layoutCanFold;
    meterInput (chunk, n, fold);

    const double wetTarget = ParameterCache::load (cache.cachedBypass) > 0.5f ? 0.0 : 1.0;
    const float matchWetGain = matchOn ? gainFromDecibels (meter.getMatchWetGainDb()) : 1.0f;
    const float matchDryGain = matchOn ? gainFromDecibels (meter.getMatchDryGainDb()) : 1.0f;

    if (firstBlock)
    {
        wetFraction = wetTarget;
        inputGainRamp.snapTo (gainFromDecibels (ParameterCache::load (cache.cachedGain)));
        trimRamp.snapTo (gainFromDecibels (ParameterCache::load (cache.cachedTrim)));
        matchWetRamp.snapTo (matchWetGain);
        matchDryRamp.snapTo (matchDryGain);
        firstBlock = false;
    }
    if (n > preparedBlockSize)
        wetFraction = wetTarget;

    int hold = 0;
    if (lag > 0 && linkLag.wetHold > 0 && wetTarget > 0.0)
    {
        wetFraction = 0.0;
        hold = std::min (n, linkLag.wetHold);
        linkLag.wetHold -= hold;
    }
    const bool holding = hold > 0;
    const bool crossfading = wetFraction != wetTarget || wetTarget < 1.0;

    if (wetTarget == 0.0 && wetFraction <= 0.0)
    {
        // Fully bypassed: only the dry delay runs, so the latency stays as when processing.
        updateInputLevels (chunk, n, ins);
        runDryDelay (chunk, n, ins, true);
        if (lag > 0)
            holdWetForLag (lag);
        matchDryRamp.process (chunk, ins, n, matchDryGain);
        updateGainReductionParameter (n);
        clearLinkSlot();
        return;
    }

    const bool declickWasActive = declick.active;
    if (crossfading || declickWasActive)
    {
        delayIntoDryBuffer (chunk, n, ins);
        matchDryRamp.process (dryBuffer, std::min (dryBuffer.getNumChannels(), ins), n, matchDryGain);
    }
    else
    {
        runDryDelay (chunk, n, ins, false);
    }

    const float ceiling = smoothedValue (SmootherBank::ceilingLane);
    if (! applySmoothedGain (chunk, ins, n, SmootherBank::gainLane, inputGainRamp))
        inputGainRamp.process (chunk, ins, n, gainFromDecibels (smoothedValue (SmootherBank::gainLane)));
    updateInputLevels (chunk, n, ins);

    auto& x8 = oversampler.getX8Buffer();
    const int m = oversampler.processUp (chunk, n);
    computeDetector (x8, m);

    gripStage.setGrip (smoothedValue (SmootherBank::gripLane) / 100.0f, ceiling);
    float* grOut = (int) gainReductionBuffer.size() >= m ? gainReductionBuffer.data() : nullptr;
    // The grip stage detects the same channels unless there are more than it takes; then it
    // also runs the slope detector's envelope, in place of the detector values.
    const bool sameChannels = channelInfo.measuredChannels.size() <= (size_t) SoftKneePeakStage::maxDetectedChannels;
    DetectorFollower slopeEnvelope { detector.data(), sky.slope.getAttack(), sky.slope.getRelease(),
                                     sky.slope.getEnvelope() };
    gripStage.process (x8, m, grOut, sameChannels ? detector.data() : nullptr, sameChannels ? &slopeEnvelope : nullptr);

    if (lag > 0)
        linkLag.delaySignal (x8, m, lag);

    const float composure = clampedFraction (smoothedValue (SmootherBank::composureLane));
    const float foresight = clampedFraction (smoothedValue (SmootherBank::foresightLane));
    sky.own.setResponse (composure);
    sky.wander.setAmount (clampedFraction (smoothedValue (SmootherBank::energyLane)));

    SkyChunk s;
    s.n = n;
    s.m = m;
    s.ceilingDb = ceiling;
    s.foresight = foresight;
    s.stepSeconds = sky.stepLength / (8.0 * sampleRate);
    s.lag = lag;
    s.decision = computeLinkedDecision (n);
    s.grOut = grOut;
    s.gripMaxDb = gripStage.getMaxGainReduction();
    s.detectorHoldsEnvelope = sameChannels;

    // The link-block slope average only means something over a running timeline.
    if (! timelineValid || ! expectedNextValid || timelinePosition != expectedNextPosition)
        sky.slope.clearAverageA();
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
        s.groupStep = timeline::floorDiv (p, sky.stepLength);
        s.groupPhase = p - s.groupStep * sky.stepLength;
    }
    else
    {
        groupReadValid = false;
    }

    applySkyGain (x8, chunk, s);

    const float loudness = sky.follower.getLoudness();
    const bool gateOpen = sky.follower.getLevelDb() >= SkyLevelFollower::gateThresholdDb;
    publishLinkBlock (n, loudness, gripStage.getMaxGainReduction(), composure, ceiling, gateOpen, s.decision);

    sky.publishedGr = ! s.decision.decided && lag <= 0 ? sky.nextGr : sky.lastAppliedGr;
    readouts.skyGainReductionDb.store (-sky.publishedGr, std::memory_order_relaxed);

    float fastPeak = gripStage.getMaxGainReduction();
    if (lag > 0)
    {
        // the fast GR readout follows the delayed audio
        fastPeak = linkLag.delayFastGainReduction (grOut, m, gripStage.getMaxGainReduction(), n, lag);
        linkLag.advance (m, lag);
    }
    readouts.raiseFastGainReductionMax (fastPeak);
    blockFastGainReductionDb = std::max (blockFastGainReductionDb, fastPeak);
    meter.updateGainReductionHold (sky.publishedGr, fastPeak, n);
    gripStage.clearMaxGainReduction();

    ceilingStage.setThreshold (ceiling);
    ceilingStage.process (x8, m);

    if (oversampler.isReady())
        oversampler.processDown (chunk, n);
    else
        for (int c = 0; c < std::min (oversampler.getNumChannels(), chunk.getNumChannels()); ++c)
            chunk.clear (c, 0, n);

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

    matchWetRamp.process (chunk, ins, n, matchWetGain);
    updateLinkPeers();

    if (crossfading || declickWasActive)
        mixDryWet (chunk, n, wetTarget, hold, declickWasActive);

    meter.stampAudioTime (expectedTime);
    updateGainReductionParameter (n);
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
    const float stepLength = (float) sky.stepLength;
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

    float fadePosition = sky.fadePosition;
    float gr = sky.lastAppliedGr;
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
        const auto applyGathered = [&] (int upTo)
        {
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
                        std::min (sky.slope.takeAverageA (s.foresight), SkyStep::maxSlopeTermDb);
                    ++linkBlock;
                    nextBoundary += linkBlock8x;
                }
                const int toStep = std::max (0, sky.stepLength - sky.stepCounter);
                int end = (int) std::min<std::int64_t> ({ (std::int64_t) s.m, nextBoundary, (std::int64_t) i + toStep + 1 });
                end = std::max (end, i + 1);
                if (s.detectorHoldsEnvelope)
                    sky.slope.processEnvelopes (d + i, end - i);
                else
                    sky.slope.processBlock (d + i, end - i);
                const float fast = s.grOut != nullptr ? largestFloat (s.grOut + i, end - i) : s.gripMaxDb;
                sky.stepMaxFastGr = std::max (sky.stepMaxFastGr, fast);
                batchEnd = end;
            }

            if (sky.stepCounter >= sky.stepLength)
            {
                sky.stepCounter = 0;
                const int upTo = (i >> 3) + 1;
                const SkyStep::Input in { gainedInput, followerDone, upTo - followerDone, sky.stepMaxFastGr,
                                          s.ceilingDb, s.foresight, s.stepSeconds };
                followerDone = upTo;
                sky.stepMaxFastGr = 0.0f;
                sky.previousGr = sky.nextGr;
                sky.nextGr = SkyStep::run (sky.follower, sky.slope, sky.wander, sky.own, in);
            }

            if (! decided && s.lag <= 0 && fadePosition >= 1.0f)
            {
                // The own GR alone, up to the next step, batch or window end.
                const int run = std::min ({ windowEnd, batchEnd, i + sky.stepLength - sky.stepCounter }) - i;
                applyGathered (i);
                for (int c = 0; c < channelCount; ++c)
                    shifted[c] = channels[c] + i;
                skygain::applyInterpolated (simd, sky.previousGr, sky.nextGr, sky.stepCounter, stepLength, skyGainFloorDb,
                                            run, shifted, channelCount, gr);
                pendingStart = i + run;
                sky.stepCounter += run;
                i += run - 1;
                continue;
            }

            const float own = sky.previousGr + ((float) sky.stepCounter / stepLength) * (sky.nextGr - sky.previousGr);
            const auto& ref = s.decision;
            gr = decided ? ref.startReference + decidedFraction (i) * (ref.endReference - ref.startReference) : own;

            if (s.lag > 0)
            {
                const float delayed = linkLag.exchangeSkyGainReduction (own);
                gr = i < zeros ? 0.0f : delayed;
                if (s.useGroup)
                {
                    gr = groupA + ((float) groupPhase / stepLength) * (groupB - groupA);
                    if (++groupPhase == sky.stepLength)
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
                gr = sky.fadeStartGr + fadePosition * (gr - sky.fadeStartGr);
            }

            exponent[i - windowStart] = skygain::exponentOf (gr, skyGainFloorDb);
            anyGain = anyGain || gr > skyGainFloorDb;
            ++sky.stepCounter;
        }

        applyGathered (windowEnd);
    }

    sky.follower.process (gainedInput, followerDone, s.n - followerDone);
    sky.fadePosition = fadePosition;
    sky.lastAppliedGr = gr;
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
