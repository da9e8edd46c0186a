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

struct GripRun
{
    static constexpr int chunkLength = 256;

    double* const* channels;   // the taken channels, limited in place
    int count;
    double threshold, width;   // dB
    double attackPole, releasePole;
    double envelope;           // dB GR, carried from chunk to chunk
    double maximum;            // largest applied GR so far (dB)
    // Channel maxima below this are safely under the knee (no target); 0: none skipped.
    double skipBelow = 0.0;
    // Optional: each sample's largest magnitude over the channels, from the caller.
    const double* detector = nullptr;
};

// Limits samples [start, start + length) of the run's channels; length <= chunkLength.
// grOut (optional) receives each sample's GR, grOut[0] for sample `start`.
void limitGripChunk (SimdLevel level, GripRun& run, int start, int length, float* grOut) noexcept;
