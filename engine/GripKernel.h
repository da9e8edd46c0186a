#pragma once

#include "engine/SimdLevel.h"

// The grip stage's per-sample work (engine/SoftKneePeakStage.h), in chunks: the channel
// maximum, its level and knee target are computed in vectors, the envelope's one-pole runs
// sample by sample, then the gains are computed in vectors and applied. Every sample gets the
// same arithmetic wherever a chunk starts, at either vector width.
//
// Thread: audio thread (no allocation; two chunk arrays on the stack).

// The knee's GR in dB for a level in dB, threshold and knee width in dB.
inline double gripKneeCurve (double level, double threshold, double width) noexcept
{
    if (level <= threshold - width / 2.0)
        return 0.0;
    if (level >= threshold + width / 2.0)
        return level - threshold;
    const double over = level - threshold + width / 2.0;
    return over * over / (2.0 * width);
}

// A second one-pole on the raw detector (rising with `attack`, falling with `release`, as
// state += (d - state) * coefficient), run in the same loop as the GR envelope so that the two
// dependency chains overlap. envelope[i] receives its value after sample i; it may be the
// run's detector array itself, whose values for a chunk are taken before they are overwritten.
struct DetectorFollower
{
    double* envelope;
    double attack, release;
    double state;
};

struct GripRun
{
    static constexpr int chunkLength = 256;

    double* const* channels; // the taken channels, limited in place
    int count;
    double threshold, width; // dB
    double attackPole, releasePole;
    double envelope; // dB GR, carried from chunk to chunk
    double maximum;  // largest applied GR so far (dB)
    // Channel maxima below this are safely under the knee (no target); 0: none skipped.
    double skipBelow = 0.0;
    // Optional: each sample's largest magnitude over the channels, from the caller.
    const double* detector = nullptr;
    // Optional, only with a detector.
    DetectorFollower* follower = nullptr;
};

// The follower alone over detector[0 .. n), with the arithmetic of the grip chunks at `level`.
void followDetector (SimdLevel level, DetectorFollower& follower, const double* detector, int n) noexcept;

// Limits samples [start, start + length) of the run's channels; length <= chunkLength.
// grOut (optional) receives each sample's GR, grOut[0] for sample `start`.
void limitGripChunk (SimdLevel level, GripRun& run, int start, int length, float* grOut) noexcept;
