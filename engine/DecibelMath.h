#pragma once

#include <algorithm>
#include <cmath>

// Level and gain conversions of the audio path, each with the floors the engine relies on.

// 20 log10 (a) floored at -150 dB; -150 for a <= 1e-20 (and for NaN).
inline double decibelsFloor150 (double magnitude) noexcept
{
    if (! (magnitude > 1e-20))
        return -150.0;
    return std::max (20.0 * std::log10 (magnitude), -150.0);
}

// The linear gain of a reduction of r dB: 10^(-r/20), exactly 0 when -r <= -100.
inline double gainOfNegativeDb (double reductionDb) noexcept
{
    const double db = -reductionDb;
    return db <= -100.0 ? 0.0 : std::pow (10.0, 0.05 * db);
}

// The gain of x dB as the parameters use it: 10^(0.05 x) in single precision, exactly 0 when
// x <= -100.
inline float gainFromDecibels (float db) noexcept
{
    return db <= -100.0f ? 0.0f : std::pow (10.0f, 0.05f * db);
}

// Level readouts: -140 for x <= 1e-12 (and for NaN), else 20 log10 (x) floored at -150 dB.
inline float gainToDecibelsFloor150 (double x) noexcept
{
    if (! (x > 1e-12))
        return -140.0f;
    return (float) std::max (20.0 * std::log10 (x), -150.0);
}
