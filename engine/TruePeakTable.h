#pragma once

#include <array>

// The true-peak interpolation table: phase i (fraction (i + 1)/8), 32 taps each, every phase
// scaled to unit gain at DC. `byTap` holds the same taps as [tap][phase] with an eighth, zero
// phase, so that the seven dot products run side by side (each still sums its taps in order, so
// the result is the same as one phase at a time).
struct TruePeakTable
{
    static constexpr int phases = 7;
    static constexpr int taps = 32;
    static constexpr int maxWidth = 8; // the widest vector of the block form

    std::array<std::array<double, taps>, phases> byPhase {};
    alignas (64) double byTap[taps][8] {};
    // byPhase with every tap repeated across a vector: whole vectors for the block form.
    alignas (64) double byPhaseRepeated[phases][taps][maxWidth] {};
    // Phase p and phase 6 - p are each other's taps reversed (to rounding). The wider paths take
    // each pair as a symmetric and an antisymmetric half over folded samples, x[k] + x[31 - k]
    // and x[k] - x[31 - k], which halves the multiply-adds: for k < 16, foldedSum[p][k] =
    // (h[k] + h[31 - k]) / 2 and foldedDifference[p][k] = (h[k] - h[31 - k]) / 2 of phase p
    // (p = 0 .. 3; phase 3 is its own mirror and needs no difference), repeated across a vector.
    static constexpr int foldedTaps = taps / 2;
    alignas (64) double foldedSum[4][foldedTaps][maxWidth] {};
    alignas (64) double foldedDifference[3][foldedTaps][maxWidth] {};
};

// Modified Bessel function of the first kind, order 0, by its power series.
double besselI0 (double x) noexcept;

// Builds the table (any thread; allocates nothing).
TruePeakTable buildTruePeakFir() noexcept;
