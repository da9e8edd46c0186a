#include "engine/TruePeakEstimator.h"
#include "engine/SimdDispatch.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double kaiserBeta = 6.0;
constexpr double halfWindow = 16.0;
} // namespace

double besselI0 (double x) noexcept
{
    double sum = 1.0;
    double term = 1.0;
    for (int m = 1; m <= 63; ++m)
    {
        const double r = x / (2.0 * (double) m);
        term *= r * r;
        sum += term;
        if (term <= 1.0e-17 * sum)
            break;
    }
    return sum;
}

TruePeakTable buildTruePeakFir() noexcept
{
    TruePeakTable table;
    const double norm = besselI0 (kaiserBeta);

    for (int i = 1; i <= TruePeakTable::phases; ++i)
    {
        auto& phase = table.byPhase[(size_t) (i - 1)];
        double sum = 0.0;
        for (int k = 0; k < TruePeakTable::taps; ++k)
        {
            const double t = (15.0 - (double) k) + (double) i / 8.0;
            const double u = std::max (0.0, 1.0 - (t / halfWindow) * (t / halfWindow));
            const double w = besselI0 (kaiserBeta * std::sqrt (u)) / norm;
            const double tap = std::sin (pi * t) / (pi * t) * w;
            phase[(size_t) k] = tap;
            sum += tap;
        }
        for (auto& tap : phase)
            tap /= sum;
    }

    for (int k = 0; k < TruePeakTable::taps; ++k)
        for (int p = 0; p < TruePeakTable::phases; ++p)
        {
            table.byTap[k][p] = table.byPhase[(size_t) p][(size_t) k];
            for (auto& copy : table.byPhaseRepeated[p][k])
                copy = table.byPhase[(size_t) p][(size_t) k];
        }
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < TruePeakTable::foldedTaps; ++k)
        {
            const double near = table.byPhase[(size_t) p][(size_t) k], far = table.byPhase[(size_t) p][(size_t) (31 - k)];
            for (auto& copy : table.foldedSum[p][k])
                copy = 0.5 * (near + far);
            if (p < 3)
                for (auto& copy : table.foldedDifference[p][k])
                    copy = 0.5 * (near - far);
        }
    return table;
}

void TruePeakEstimator::push (double x) noexcept
{
    writeIndex = (writeIndex == 0) ? 31 : writeIndex - 1;
    history[(size_t) writeIndex] = x;
    history[(size_t) writeIndex + 32] = x;
}

double TruePeakEstimator::processSample (double x, const TruePeakTable& table) noexcept
{
    push (x);

    const double magnitude = std::abs (x);
    if (warmUp > 0)
    {
        --warmUp;
        return magnitude;
    }

    // Eight accumulators in registers, one per phase (the eighth is padding), each summing its
    // taps in order.
    const double* h = history.data() + writeIndex;
    double a0 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0, a4 = 0.0, a5 = 0.0, a6 = 0.0, a7 = 0.0;
    for (int k = 0; k < TruePeakTable::taps; ++k)
    {
        const double past = h[k];
        const double* t = table.byTap[k];
        a0 += t[0] * past;
        a1 += t[1] * past;
        a2 += t[2] * past;
        a3 += t[3] * past;
        a4 += t[4] * past;
        a5 += t[5] * past;
        a6 += t[6] * past;
        a7 += t[7] * past;
    }
    juce::ignoreUnused (a7);

    double peak = magnitude;
    for (const double v : { a0, a1, a2, a3, a4, a5, a6 })
        peak = std::max (peak, std::abs (v));
    return peak;
}

namespace
{
using namespace simd;

constexpr int pieceLength = 96; // a whole number of steps at every width
constexpr int phasesPerPass = 3; // phases sharing each load of samples (7 = 3 + 3 + 1)
constexpr int sumsPerPass = 12;  // vectors in flight: enough to cover the multiply-add latency
constexpr int maxStep = sumsPerPass * TruePeakTable::maxWidth;

// The largest |value| of `phaseCount` phases from `firstPhase` over samples [first, count) of a
// piece. Each loaded stretch of samples feeds every phase of the pass; the sums of all phases and
// sample vectors are independent, enough to keep the vector units busy.
template <typename V, int phaseCount>
V19_ALWAYS_INLINE void phasePass (const double* line, int first, int count, const TruePeakTable& table, int firstPhase,
                                  V& largest, double& peak) noexcept
{
    constexpr int width = widthOf<V>;
    constexpr int sumsPerPhase = sumsPerPass / phaseCount;
    constexpr int step = sumsPerPhase * width;
    for (int base = 0; base < count; base += step)
    {
        V a[(size_t) phaseCount][(size_t) sumsPerPhase];
#pragma GCC unroll 8
        for (int p = 0; p < phaseCount; ++p)
#pragma GCC unroll 12
            for (int j = 0; j < sumsPerPhase; ++j)
                a[p][j] = V {};
        for (int k = 0; k < TruePeakTable::taps; ++k)
        {
            V c[(size_t) phaseCount];
#pragma GCC unroll 8
            for (int p = 0; p < phaseCount; ++p)
                c[p] = load<V> (table.byPhaseRepeated[firstPhase + p][k]);
            const double* src = line + 31 + base - k;
#pragma GCC unroll 12
            for (int j = 0; j < sumsPerPhase; ++j)
            {
                const V x = load<V> (src + j * width);
#pragma GCC unroll 8
                for (int p = 0; p < phaseCount; ++p)
                    a[p][j] = mulAdd<V> (c[p], x, a[p][j]);
            }
        }

        if (first <= base && base + step <= count)
        {
            // All values count: their largest magnitude in vectors (exact, as maxima are).
#pragma GCC unroll 8
            for (int p = 0; p < phaseCount; ++p)
#pragma GCC unroll 12
                for (int j = 0; j < sumsPerPhase; ++j)
                    largest = simd::max<V> (largest, simd::abs<V> (a[p][j]));
            continue;
        }
        for (int p = 0; p < phaseCount; ++p)
        {
            double acc[(size_t) step];
            for (int j = 0; j < sumsPerPhase; ++j)
                store (acc + j * width, a[p][j]);
            for (int j = std::max (0, first - base); j < std::min (step, count - base); ++j)
                peak = std::max (peak, std::abs (acc[j]));
        }
    }
}

// The folded form of the wider paths (see TruePeakTable::foldedSum): per vector of samples, 16
// folded sums and differences feed seven multiply-add chains, 112 multiply-adds where the direct
// form takes 224. A pair's values are S + A and S - A; phase 6 - p's taps are phase p's reversed
// to 1e-15, so its values stay within about 3e-14 of the direct form's.
template <typename V>
V19_ALWAYS_INLINE double foldedPeakWith (const double* line, int first, int count, const TruePeakTable& table) noexcept
{
    constexpr int width = widthOf<V>;
    constexpr int vectors = 2; // two vectors of samples in flight: each chain is 16 multiply-adds long
    double peak = 0.0;
    V largest = {};
    for (int base = 0; base < count; base += vectors * width)
    {
        V sum[4][vectors] = {}, difference[3][vectors] = {};
        const double* newest = line + 31 + base;
        for (int k = 0; k < TruePeakTable::foldedTaps; ++k)
        {
#pragma GCC unroll 2
            for (int r = 0; r < vectors; ++r)
            {
                const V near = load<V> (newest + r * width - k), far = load<V> (newest + r * width - (31 - k));
                const V folded = near + far, opposed = near - far;
#pragma GCC unroll 4
                for (int p = 0; p < 4; ++p)
                    sum[p][r] = mulAdd<V> (load<V> (table.foldedSum[p][k]), folded, sum[p][r]);
#pragma GCC unroll 3
                for (int p = 0; p < 3; ++p)
                    difference[p][r] = mulAdd<V> (load<V> (table.foldedDifference[p][k]), opposed, difference[p][r]);
            }
        }
#pragma GCC unroll 2
        for (int r = 0; r < vectors; ++r)
        {
            V m = simd::abs<V> (sum[3][r]);
#pragma GCC unroll 3
            for (int p = 0; p < 3; ++p)
                m = simd::max<V> (simd::max<V> (m, simd::abs<V> (sum[p][r] + difference[p][r])),
                                  simd::abs<V> (sum[p][r] - difference[p][r]));
            const int at = base + r * width;
            if (first <= at && at + width <= count)
            {
                largest = simd::max<V> (largest, m); // exact, as maxima are
                continue;
            }
            for (int j = std::max (0, first - at); j < std::min (width, count - at); ++j)
                peak = std::max (peak, m[j]);
        }
    }
    return std::max (peak, maxLane<V> (largest));
}

// The largest interpolated magnitude of samples [first, count) of a piece. `line` holds the 31
// samples before the piece (oldest first) followed by the piece, so sample i's value k steps back
// is line[31 + i - k]. Each vector lane is one sample and sums its taps in order, as
// processSample does (the plain path gives its bits exactly); the wider paths take the folded
// form.
template <typename V>
V19_ALWAYS_INLINE double interpolatedPeakWith (const double* line, int first, int count, const TruePeakTable& table) noexcept
{
    if constexpr (widthOf<V> >= 4)
        return foldedPeakWith<V> (line, first, count, table);
    double peak = 0.0;
    V largest = {};
    int p = 0;
    for (; p + phasesPerPass <= TruePeakTable::phases; p += phasesPerPass)
        phasePass<V, phasesPerPass> (line, first, count, table, p, largest, peak);
    for (; p < TruePeakTable::phases; ++p)
        phasePass<V, 1> (line, first, count, table, p, largest, peak);
    return std::max (peak, maxLane<V> (largest));
}

template <typename V>
V19_ALWAYS_INLINE double magnitudePeakWith (const double* x, int n) noexcept
{
    constexpr int width = widthOf<V>;
    V largest = {};
    int i = 0;
    for (; i + width <= n; i += width)
        largest = simd::max<V> (largest, simd::abs<V> (load<V> (x + i)));
    double peak = maxLane<V> (largest);
    for (; i < n; ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}
} // namespace

double TruePeakEstimator::processBlock (SimdLevel level, const double* x, int n, const TruePeakTable& table) noexcept
{
    // Room for a whole step past the piece; those values are computed and ignored.
    alignas (64) double line[31 + pieceLength + maxStep] = {};
    double peak = 0.0;

    for (int start = 0; start < n; start += pieceLength)
    {
        const int count = std::min (pieceLength, n - start);
        if (start == 0)
            for (int m = 0; m < 31; ++m)
                line[30 - m] = history[(size_t) (writeIndex + m)];
        else
            std::memcpy (line, x + start - 31, 31 * sizeof (double));
        std::memcpy (line + 31, x + start, (size_t) count * sizeof (double));

        const int warm = std::min (warmUp, count);
        peak = std::max (peak, simd::dispatch (level, [&] (auto w) V19_KERNEL
        {
            using V = VectorOf<decltype (w)>;
            const double samples = magnitudePeakWith<V> (line + 31, count);
            return warm < count ? std::max (samples, interpolatedPeakWith<V> (line, warm, count, table)) : samples;
        }));
        warmUp -= warm;
    }

    // The window as n pushes would leave it.
    if (n >= 32)
    {
        writeIndex = (writeIndex - n % 32 + 32) % 32;
        for (int k = 0; k < 32; ++k)
            history[(size_t) ((writeIndex + k) % 32)] = history[(size_t) ((writeIndex + k) % 32 + 32)] = x[n - 1 - k];
    }
    else
        for (int i = 0; i < n; ++i)
            push (x[i]);
    return peak;
}

double largestMagnitude (SimdLevel level, const double* x, int n) noexcept
{
    return simd::dispatch (level, [&] (auto w) V19_KERNEL { return magnitudePeakWith<VectorOf<decltype (w)>> (x, n); });
}

void TruePeakEstimator::reset() noexcept
{
    history.fill (0.0);
    writeIndex = 0;
    warmUp = 31;
}
