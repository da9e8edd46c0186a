#include "engine/TruePeakEstimator.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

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
constexpr int pieceLength = 64;
constexpr int lanes = 32;

// Four doubles that the compiler keeps in one vector register (two on processors without
// 256-bit vectors). Only used inside this file, so the vector calling convention does not matter.
// GCC reports the calling convention where it emits the target clones, at the very end of the
// file, so the warning stays off for the rest of this file.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef double Quad __attribute__ ((vector_size (32)));

inline Quad magnitude (Quad q) noexcept
{
    typedef long long Mask __attribute__ ((vector_size (32)));
    const Mask allButSign = { 0x7fffffffffffffffLL, 0x7fffffffffffffffLL, 0x7fffffffffffffffLL, 0x7fffffffffffffffLL };
    return (Quad) ((Mask) q & allButSign);
}

inline Quad loadQuad (const double* p) noexcept
{
    Quad q;
    __builtin_memcpy (&q, p, sizeof (q));
    return q;
}

// The largest interpolated magnitude of samples [first, count) of a piece. `line` holds the 31
// samples before the piece (oldest first) followed by the piece, so sample i's value k steps back
// is line[31 + i - k]. Each value sums its taps in order, as processSample does; 32 samples are
// worked at once in eight independent sums, enough to keep the vector adders busy.
#ifndef V19_PLAIN_KERNELS  // the ThreadSanitizer build: no ifunc resolver, which runs before its run time starts
__attribute__ ((target_clones ("avx2", "default")))
#endif
double interpolatedPeak (const double* line, int first, int count, const TruePeakTable& table) noexcept
{
    double peak = 0.0;
    Quad largest = {};
    for (int p = 0; p < TruePeakTable::phases; ++p)
    {
        const auto& taps = table.byPhaseRepeated[p];
        for (int base = 0; base < count; base += lanes)
        {
            Quad a0 = {}, a1 = {}, a2 = {}, a3 = {}, a4 = {}, a5 = {}, a6 = {}, a7 = {};
            for (int k = 0; k < TruePeakTable::taps; ++k)
            {
                const Quad c = loadQuad (taps[k]);
                const double* src = line + 31 + base - k;
                a0 += c * loadQuad (src);
                a1 += c * loadQuad (src + 4);
                a2 += c * loadQuad (src + 8);
                a3 += c * loadQuad (src + 12);
                a4 += c * loadQuad (src + 16);
                a5 += c * loadQuad (src + 20);
                a6 += c * loadQuad (src + 24);
                a7 += c * loadQuad (src + 28);
            }

            if (first <= base && base + lanes <= count)
            {
                // All 32 values count: their largest magnitude in vectors (exact, as maxima are).
                const Quad sums[8] = { a0, a1, a2, a3, a4, a5, a6, a7 };
                for (const Quad& q : sums)
                {
                    const Quad a = magnitude (q);
                    largest = largest < a ? a : largest;
                }
                continue;
            }
            double acc[lanes];
            const Quad sums[8] = { a0, a1, a2, a3, a4, a5, a6, a7 };
            __builtin_memcpy (acc, sums, sizeof (acc));
            for (int j = std::max (0, first - base); j < std::min (lanes, count - base); ++j)
                peak = std::max (peak, std::abs (acc[j]));
        }
    }
    for (int j = 0; j < 4; ++j)
        peak = std::max (peak, largest[j]);
    return peak;
}
} // namespace

double TruePeakEstimator::processBlock (const double* x, int n, const TruePeakTable& table) noexcept
{
    // Room for a whole number of lanes past the piece; those values are computed and ignored.
    alignas (32) double line[31 + pieceLength + lanes] = {};
    double peak = 0.0;

    for (int start = 0; start < n; start += pieceLength)
    {
        const int count = std::min (pieceLength, n - start);
        for (int m = 0; m < 31; ++m)
            line[30 - m] = history[(size_t) (writeIndex + m)];
        for (int i = 0; i < count; ++i)
        {
            line[31 + i] = x[start + i];
            peak = std::max (peak, std::abs (x[start + i]));
        }

        const int warm = std::min (warmUp, count);
        if (warm < count)
            peak = std::max (peak, interpolatedPeak (line, warm, count, table));
        warmUp -= warm;

        for (int i = 0; i < count; ++i)
            push (x[start + i]);
    }
    return peak;
}

void TruePeakEstimator::reset() noexcept
{
    history.fill (0.0);
    writeIndex = 0;
    warmUp = 31;
}
