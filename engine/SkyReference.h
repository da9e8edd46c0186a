#pragma once

#include "engine/ChannelInfo.h"
#include "engine/GripKernel.h"
#include "engine/SkyLevelFollower.h"
#include "engine/SkyReferenceSmoother.h"
#include "engine/SkyWander.h"
#include "engine/SlopeDetector.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

// The slow, loudness-led gain stage of the limiter: its four components and the state of the
// 1 ms sky step, which runs across chunk and block boundaries at a fixed cadence in 8x samples.
// Between two steps the applied sky GR moves in a straight line from the previous step's value
// to the next one's. It also keeps the 200 ms fade that eases a change of where the applied
// sky GR comes from (its own, or a linked group's), and the last GR it applied.
//
// The chunk drives it through the calls below, in this order: setControls; then per 8x sample
// (detectSlope and noteFastGainReduction over batches) runStepWhenDue, the applied GR
// (ownGainReductionNow, the fade) and advanceStep; last finishChunk and publish.
//
// Thread: prepare while no audio runs; setTau on the message thread (it only posts the value);
// the rest on the audio thread.
class SkyReference
{
public:
    // Prepares every component for the host rate and channels, the step length from the
    // smoother's step, clears the step state; energy 0..1 sets the wander amount.
    void prepare (double sampleRate, const ChannelInfo& channels, float energy);

    // The step's host samples (the smoothers' step) and its length in 8x samples.
    int stepSamples() const noexcept { return own.stepSamples(); }
    int getStepLength() const noexcept { return stepLength; }

    // Clears the running state (components and step), not the sizes.
    void reset() noexcept;
    // Step counter, step maximum and the three step values to 0.
    void resetStep() noexcept;
    // No fade running.
    void resetFade() noexcept
    {
        fadePosition = 1.0f;
        fadeStartGr = 0.0f;
    }

    // Message thread: the level follower's time constant (seconds, clamped to 0.3..3).
    void setTau (float seconds) noexcept { follower.setTau (seconds); }

    //==============================================================================================
    // Audio thread, once per chunk before the sky loop

    // composure 0..1 tunes the own smoother's response, energy 0..1 the wander's depth.
    void setControls (float composure, float energy) noexcept
    {
        own.setResponse (composure);
        wander.setAmount (energy);
    }
    // The slope detector's envelope follower over a detector array, for a caller that runs it
    // itself (the grip stage, while it detects the same channels).
    DetectorFollower slopeEnvelopeOver (double* detector) const noexcept
    {
        return { detector, slope.getAttack(), slope.getRelease(), slope.getEnvelope() };
    }
    // The link-block slope average restarts (the timeline did not run on).
    void clearSlopeAverage() noexcept { slope.clearAverageA(); }
    // The source of the applied GR changes: a 200 ms fade from the last applied GR begins.
    void restartSourceFade() noexcept
    {
        fadeStartGr = lastAppliedGr;
        fadePosition = 0.0f;
    }

    //==============================================================================================
    // Audio thread, inside the sky loop

    // The mean slope of the link block that ends here, times foresight (0..1).
    float takeSlopeAverage (float foresight) noexcept { return slope.takeAverageA (foresight); }
    // The slope detector over n detector values, or over n envelopes the grip stage ran.
    void detectSlope (const double* values, int n, bool valuesAreEnvelopes) noexcept
    {
        if (valuesAreEnvelopes)
            slope.processEnvelopes (values, n);
        else
            slope.processBlock (values, n);
    }
    // The fast stage's GR (dB) over the samples just detected, for the next step's anchor.
    void noteFastGainReduction (float db) noexcept { stepMaxFastGr = std::max (stepMaxFastGr, db); }

    // 8x samples since the last step.
    int samplesSinceStep() const noexcept { return stepCounter; }
    bool isStepDue() const noexcept { return stepCounter >= stepLength; }
    // One sky step (when due): the level follower takes the host samples [firstSample,
    // firstSample + numSamples) of the gained input, and the step's GR moves on.
    void runStep (const juce::AudioBuffer<double>& gainedInput, int firstSample, int numSamples, float ceilingDb,
                  float foresight, double stepSeconds) noexcept;

    // The own GR (dB) of the current 8x sample: between the last two steps' values.
    float getPreviousGainReduction() const noexcept { return previousGr; }
    float getNextGainReduction() const noexcept { return nextGr; }
    float ownGainReductionNow (float stepLengthAsFloat) const noexcept
    {
        return previousGr + ((float) stepCounter / stepLengthAsFloat) * (nextGr - previousGr);
    }
    void advanceStep (int samples8x) noexcept { stepCounter += samples8x; }

    float getFadePosition() const noexcept { return fadePosition; } // 1 = no fade running
    float getFadeStartGainReduction() const noexcept { return fadeStartGr; }
    float getLastAppliedGainReduction() const noexcept { return lastAppliedGr; }

    //==============================================================================================
    // Audio thread, after the sky loop

    // The level follower takes the chunk's host samples from firstSample to n; the fade's
    // position and the GR applied at the chunk's last 8x sample are kept for the next chunk.
    void finishChunk (const juce::AudioBuffer<double>& gainedInput, int firstSample, int n, float fadePositionNow,
                      float lastGr) noexcept
    {
        follower.process (gainedInput, firstSample, n - firstSample);
        fadePosition = fadePositionNow;
        lastAppliedGr = lastGr;
    }
    // The GR (dB) the readouts show: the last step's own value while it alone applies, else
    // the GR last applied.
    float publish (bool ownAlone) noexcept
    {
        publishedGr = ownAlone ? nextGr : lastAppliedGr;
        return publishedGr;
    }

    //==============================================================================================
    // The components, for readers and for Key Link, which renders the group's sky GR itself.
    const SkyLevelFollower& getFollower() const noexcept { return follower; }
    const SkyReferenceSmoother& getOwnSmoother() const noexcept { return own; }
    SkyReferenceSmoother& groupSmoother() noexcept { return group; }

private:
    SkyLevelFollower follower;
    SlopeDetector slope;
    SkyWander wander;
    SkyReferenceSmoother own;   // this instance's sky GR
    SkyReferenceSmoother group; // a linked group's shared sky GR

    int stepCounter = 0;        // 8x samples since the last step
    int stepLength = 384;       // 8x samples per step: 8 * max(1, round(fs / 1000))
    float stepMaxFastGr = 0.0f; // largest fast GR since the last step, dB
    float previousGr = 0.0f;    // dB, the step before the last
    float nextGr = 0.0f;        // dB, the last step's result
    float publishedGr = 0.0f;   // dB, what the readouts show

    float fadePosition = 1.0f;  // 1 = no fade running
    float fadeStartGr = 0.0f;   // dB
    float lastAppliedGr = 0.0f; // dB, at the last 8x sample of the last chunk
};
