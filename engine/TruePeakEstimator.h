#pragma once

#include <array>

// True peak at the host rate: seven interpolated phases between samples (1/8 to 7/8) from a
// 32-tap Kaiser-windowed sinc, beside the sample itself.

// The interpolation table: phase i (fraction (i + 1)/8), 32 taps each, every phase scaled to unit
// gain at DC. `byTap` holds the same taps as [tap][phase] with an eighth, zero phase, so that the
// seven dot products run side by side (each still sums its taps in order, so the result is the
// same as one phase at a time).
struct TruePeakTable
{
    static constexpr int phases = 7;
    static constexpr int taps = 32;

    std::array<std::array<double, taps>, phases> byPhase {};
    alignas (64) double byTap[taps][8] {};
    // byPhase with every tap repeated four times: whole vectors for the block form.
    alignas (64) double byPhaseRepeated[phases][taps][4] {};
};

// Modified Bessel function of the first kind, order 0, by its power series.
double besselI0 (double x) noexcept;

// Builds the table (any thread; allocates nothing).
TruePeakTable buildTruePeakFir() noexcept;

// One channel's interpolator state. Audio thread.
class TruePeakEstimator
{
public:
    // The largest of |x| and the seven interpolated values around the newest sample. The first
    // 31 samples after a reset return |x| while the window fills.
    double processSample (double x, const TruePeakTable& table) noexcept;

    // The largest processSample result over n samples, the same value bit for bit, computed
    // across samples instead of one sample at a time (no long add chains; vector units where
    // the processor has them).
    double processBlock (const double* x, int n, const TruePeakTable& table) noexcept;

    void reset() noexcept;

private:
    void push (double x) noexcept;

    // The 32-sample window stored twice, so history[index + k] is always the sample k steps back.
    std::array<double, 64> history {};
    int writeIndex = 0;
    int warmUp = 31;
};
