#pragma once

#include "engine/SimdLevel.h"

// The ceiling stage's per-sample work (engine/StaticSoftKneeStage.h) on one channel, in
// vectors: each sample's level, knee reduction and gain are pure functions of the sample, so
// results do not depend on where a call starts, at either vector width.
//
// Thread: audio thread (no allocation).
struct CeilingKnee
{
    double threshold, kneeLow, kneeHigh, kneeScale; // dB; scale 1 / (2 knee width)
    // Magnitudes below this lie under the knee's low edge with room to spare, so their
    // level need not be computed (0: always computed).
    double skipBelow;
};

// Limits n samples in place; returns the largest reduction applied, at least `maximum` (dB).
double limitCeilingChannel (SimdLevel level, const CeilingKnee& knee, double* x, int n, double maximum) noexcept;
