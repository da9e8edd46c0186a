#include "engine/LoudnessMath.h"

#include <algorithm>
#include <cmath>

double powerToLufs (double power) noexcept
{
    if (power <= 1.0e-20)
        return -140.0;
    return 10.0 * std::log10 (power) - meterLufsOffset;
}

double percentileInterpolated (const double* sorted, int count, double fraction) noexcept
{
    if (count <= 0)
        return 0.0;
    const double pos = fraction * (double) (count - 1);
    const double floorPos = std::floor (pos);
    const int i = std::clamp ((int) floorPos, 0, count - 1);
    const double t = pos - floorPos;
    return (1.0 - t) * sorted[i] + t * sorted[std::min (i + 1, count - 1)];
}

float peakToDecibels (float linearPeak) noexcept
{
    if (! (linearPeak > 1.0e-20f))
        return -140.0f;
    return std::max (20.0f * std::log10 (linearPeak), -140.0f);
}

float decibelsToGainFloat (float decibels) noexcept
{
    if (decibels <= -100.0f)
        return 0.0f;
    return std::pow (10.0f, 0.05f * decibels);
}
