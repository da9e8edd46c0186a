#pragma once

// Small conversions shared by the meters. Pure functions, any thread.

// The BS.1770 offset as the meters use it: the single-precision 0.691 (0.6909999847412109).
constexpr double meterLufsOffset = (double) 0.691f;

// The absolute gate of integrated loudness and of the loudness range: only blocks louder than
// this (strictly) count.
constexpr double absoluteGateLufs = -70.0;

// Loudness of a mean-square power: 10 log10(p) - 0.691; -140 when p <= 1e-20.
double powerToLufs (double power) noexcept;

// Linear interpolation between the two ranks around fraction * (count - 1) of an ascending list.
double percentileInterpolated (const double* sorted, int count, double fraction) noexcept;

// Level of a linear peak for the readouts: 20 log10(x) floored at -140; -140 for x <= 1e-20.
float peakToDecibels (float linearPeak) noexcept;
