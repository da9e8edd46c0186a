#pragma once

#include "engine/SimdLevel.h"

// The sky gain on the 8x signal, in vectors. Each sample's gain is given by its exponent
// t = 0.05 * (-GR) as the parameters' single-precision gain conversion computes it
// (gainFromDecibels in engine/DecibelMath.h); the gain 10^t is rounded to single precision
// as that conversion returns it, so both agree but for a rare last-bit rounding.
//
// Thread: audio thread (no state, no allocation).
namespace skygain
{
// Exponents meaning "no gain" (the sample stays as it is) and "gain 0".
constexpr double unity = 1.0;
constexpr double silence = -__builtin_inf();

// The exponent for a GR in dB: unity at or below floorDb, silence for a GR of 100 dB or more.
inline double exponentOf (float grDb, float floorDb) noexcept
{
    if (! (grDb > floorDb))
        return unity;
    const float db = -grDb;
    return db <= -100.0f ? silence : (double) (0.05f * db);
}

// The own sky GR between two steps on samples 0 .. n - 1 of each channel, in one pass: sample
// k gets the gain of exponentOf (gr, floorDb) for gr = from + ((float) (counter + k) /
// stepLength) * (to - from), the same bits as apply gives it. last gets the GR of the last
// sample (n >= 1).
void applyInterpolated (SimdLevel level, float from, float to, int counter, float stepLength, float floorDb, int n,
                        double* const* x, int count, float& last) noexcept;

// x[c][i] *= 10^exponent[i] for channels c < count and i < n.
void apply (SimdLevel level, const double* exponent, int n, double* const* x, int count) noexcept;
} // namespace skygain
