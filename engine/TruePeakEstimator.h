#pragma once

#include "engine/SimdLevel.h"
#include "engine/TruePeakTable.h"

#include <array>

// True peak at the host rate: seven interpolated phases between samples (1/8 to 7/8) from a
// 32-tap Kaiser-windowed sinc, beside the sample itself.

// The largest |x[i]| of n samples (0 for none), in vectors of `level`'s width (exact at every
// width). Audio thread.
double largestMagnitude (SimdLevel level, const double* x, int n) noexcept;

// One channel's interpolator state. Audio thread.
class TruePeakEstimator
{
public:
    // The largest of |x| and the seven interpolated values around the newest sample. The first
    // 31 samples after a reset return |x| while the window fills.
    double processSample (double x, const TruePeakTable& table) noexcept;

    // The largest processSample result over n samples, computed across samples in vectors of
    // `level`'s width instead of one sample at a time. The plain level gives processSample's
    // value bit for bit; the wider ones fold mirrored phases and fuse each multiply-add, within
    // 1e-13 of it. Every level gives the same bits for any cut into blocks.
    double processBlock (SimdLevel level, const double* x, int n, const TruePeakTable& table) noexcept;

    // processBlock of estimators[c] over x[c] for `channels` channels: the largest of them, and
    // each channel's into peaks[c] unless peaks is null. Channels go side by side in the vector
    // lanes, a whole vector of them where there are enough, so every load is aligned; each lane
    // computes as processBlock does at the same level, so every channel gets processBlock's
    // bits whatever its neighbours.
    static double processChannels (SimdLevel level, TruePeakEstimator* estimators, const double* const* x, int channels,
                                   int n, const TruePeakTable& table, double* peaks = nullptr) noexcept;

    void reset() noexcept;

private:
    void push (double x) noexcept;
    // The state n processSample calls with x would leave.
    void advance (const double* x, int n) noexcept;
    template <int channels>
    static void processGroup (SimdLevel level, TruePeakEstimator* estimators, const double* const* x, int n,
                              const TruePeakTable& table, double* peaks) noexcept;

    // The 32-sample window stored twice, so history[index + k] is always the sample k steps back.
    std::array<double, 64> history {};
    int writeIndex = 0;
    int warmUp = 31;
};
