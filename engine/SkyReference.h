#pragma once

#include "engine/ChannelInfo.h"
#include "engine/SkyLevelFollower.h"
#include "engine/SkyReferenceSmoother.h"
#include "engine/SkyWander.h"
#include "engine/SlopeDetector.h"

// The slow, loudness-led gain stage of the limiter: its four components and the state of the
// 1 ms sky step, which runs across chunk and block boundaries at a fixed cadence in 8x samples.
// Between two steps the applied sky GR moves in a straight line from the previous step's value
// to the next one's.
//
// Thread: prepare while no audio runs; the rest on the audio thread.
struct SkyReference
{
    SkyLevelFollower follower;
    SlopeDetector slope;
    SkyWander wander;
    SkyReferenceSmoother own;   // this instance's sky GR
    SkyReferenceSmoother group; // a linked group's shared sky GR

    int stepCounter = 0;             // 8x samples since the last step
    int stepLength = 384;            // 8x samples per step: 8 * max(1, round(fs / 1000))
    float stepMaxFastGr = 0.0f;      // largest fast GR since the last step, dB
    float previousGr = 0.0f;         // dB, the step before the last
    float nextGr = 0.0f;             // dB, the last step's result
    float publishedGr = 0.0f;        // dB, what the readouts show

    // The 200 ms fade that eases a change of where the sky GR comes from (own or group).
    float fadePosition = 1.0f;       // 1 = no fade running
    float fadeStartGr = 0.0f;        // dB
    float lastAppliedGr = 0.0f;      // dB, at the last 8x sample of the last chunk

    // Prepares every component for the host rate and channels, the step length from the
    // smoother's step, clears the step state; energy 0..1 sets the wander amount.
    void prepare (double sampleRate, const ChannelInfo& channels, float energy);

    // The step's host samples (the smoothers' step).
    int stepSamples() const noexcept { return own.stepSamples(); }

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
};
