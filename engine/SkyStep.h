#pragma once

#include "engine/SkyTargetRules.h"

#include <juce_audio_basics/juce_audio_basics.h>

class SkyLevelFollower;
class SlopeDetector;
class SkyWander;
class SkyReferenceSmoother;

// The rule that combines the four sky components once per sky step (1 ms): the loudness above a
// loudness ceiling 16 dB under the true-peak ceiling, plus the wander and the slope term, is the
// target; the smoother turns it into the new sky GR. While the 50 ms level is under -60 dB the
// gate is closed: the target is 0 and the wander stands still.
//
// Thread: audio thread.
namespace SkyStep
{
struct Input
{
    const juce::AudioBuffer<double>& gainedInput; // the host-rate input after the input gain
    int firstSample = 0;                          // first sample the follower has not consumed
    int numSamples = 0;                           // up to and including the current one
    float anchorDb = 0.0f;                        // largest fast-stage GR since the last step
    float ceilingDb = 0.0f;                       // smoothed true-peak ceiling
    float foresight = 0.0f;                       // 0..1
    double stepSeconds = 0.001;                   // step length in 8x samples / (8 * rate)
};

// max(0, wander(max(0, loudness + 16 - ceiling), stepSeconds) + min(slopeTerm, 2)) with the
// gate open, else 0 (the wander's phase then stays).
float target (float loudness, float ceilingDb, bool gateOpen, float slopeTerm, SkyWander&, double stepSeconds) noexcept;

// Runs one step and returns the new sky GR (dB) of the given smoother.
float run (SkyLevelFollower&, SlopeDetector&, SkyWander&, SkyReferenceSmoother&, const Input&) noexcept;
} // namespace SkyStep
