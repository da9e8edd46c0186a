#include "engine/TruePeakEstimator.h"
#include "engine/LaneMaximum.h"
#include "engine/SimdDispatch.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>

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

constexpr int pieceLength = 96;  // frames: a whole number of steps at every width and layout
constexpr int phasesPerPass = 3; // phases sharing each load of samples (7 = 3 + 3 + 1)
constexpr int sumsPerPass = 12;  // vectors in flight: enough to cover the multiply-add latency
constexpr int foldedVectors = 3; // vectors of frames in flight in the folded form
// Doubles past a piece that one step reaches: 12 vectors of 2 (direct form) or 3 of up to 8.
constexpr int maxStep = std::max (sumsPerPass * 2, foldedVectors* TruePeakTable::maxWidth);
constexpr int maxGroup = TruePeakTable::maxWidth;

// A piece of C channels side by side: frame i holds sample i of each channel at
// line[i * C + c], the 31 frames before the piece first, so frame i of the piece k steps back
// starts at line[(31 + i - k) * C]. A vector of width w holds w / C consecutive frames, lane j
// belonging to channel j % C, so a load k steps back is whole frames away and lands aligned when
// C is the width. Lane j's values count from frame first[j] (its channel's warm-up) to count.
struct Piece
{
    const double* line;
    int count;
    const int* first;
    int firstOfAll; // the largest first[j]
};

// Lane-wise maxima of one vector of values covering frames [at, at + w / C): whole vectors whose
// values all count go to `largest` (exact, as maxima are), others lane by lane to lanePeak.
template <typename V, int C>
V19_ALWAYS_INLINE void takeValues (V values, int at, const Piece& piece, V& largest, double* lanePeak) noexcept
{
    constexpr int frames = widthOf<V> / C;
    if (piece.firstOfAll <= at && at + frames <= piece.count)
    {
        largest = laneMax<V> (largest, values);
        return;
    }
    for (int j = 0; j < widthOf<V>; ++j)
    {
        const int frame = at + j / C;
        if (frame >= piece.first[j] && frame < piece.count)
            lanePeak[j] = std::max (lanePeak[j], values[j]);
    }
}

// The largest magnitude of the seven phases' values from a pair's sums S and differences A:
// S3, and S + A, S - A for the pairs. A tree of maxima, short on the dependency chain (exact in
// any order for numbers).
template <typename V>
V19_ALWAYS_INLINE V largestOfFolded (V s0, V s1, V s2, V s3, V a0, V a1, V a2) noexcept
{
    const V pair0 = laneMax<V> (simd::abs<V> (s0 + a0), simd::abs<V> (s0 - a0));
    const V pair1 = laneMax<V> (simd::abs<V> (s1 + a1), simd::abs<V> (s1 - a1));
    const V pair2 = laneMax<V> (simd::abs<V> (s2 + a2), simd::abs<V> (s2 - a2));
    return laneMax<V> (laneMax<V> (pair0, pair1), laneMax<V> (pair2, simd::abs<V> (s3)));
}

// The direct form over `phaseCount` phases from `firstPhase`. Each loaded stretch of frames
// feeds every phase of the pass; the sums of all phases and vectors are independent, enough to
// keep the vector units busy. Each lane sums its taps in order, as processSample does.
template <typename V, int C, int phaseCount>
V19_ALWAYS_INLINE void phasePass (const Piece& piece, const TruePeakTable& table, int firstPhase, V& largest,
                                  double* lanePeak) noexcept
{
    constexpr int width = widthOf<V>;
    constexpr int frames = width / C;
    constexpr int sumsPerPhase = sumsPerPass / phaseCount;
    constexpr int step = sumsPerPhase * frames;
    for (int base = 0; base < piece.count; base += step)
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
            const double* src = piece.line + (31 + base - k) * C;
#pragma GCC unroll 12
            for (int j = 0; j < sumsPerPhase; ++j)
            {
                const V x = load<V> (src + j * width);
#pragma GCC unroll 8
                for (int p = 0; p < phaseCount; ++p)
                    a[p][j] = mulAdd<V> (c[p], x, a[p][j]);
            }
        }
#pragma GCC unroll 8
        for (int p = 0; p < phaseCount; ++p)
#pragma GCC unroll 12
            for (int j = 0; j < sumsPerPhase; ++j)
                takeValues<V, C> (simd::abs<V> (a[p][j]), base + j * frames, piece, largest, lanePeak);
    }
}

// One pass of the folded form over `vectors` vectors of frames from `newest`: the chains of
// `phaseCount` coefficient sets over folded (sign +1) or opposed (sign -1) samples, stored to
// out[p * vectors + r]. The coefficient stays in a register for all the vectors.
template <typename V, int C, int vectors, int phaseCount, int sign>
V19_ALWAYS_INLINE void foldedChains (const double* newest, const double (*coefficients)[TruePeakTable::maxWidth], V* out) noexcept
{
    constexpr int width = widthOf<V>;
    V acc[(size_t) phaseCount][(size_t) vectors] = {};
#pragma GCC unroll 16
    for (int k = 0; k < TruePeakTable::foldedTaps; ++k)
    {
        V x[(size_t) vectors];
#pragma GCC unroll 4
        for (int r = 0; r < vectors; ++r)
        {
            const V near = load<V> (newest + r * width - k * C), far = load<V> (newest + r * width - (31 - k) * C);
            x[r] = sign > 0 ? near + far : near - far;
        }
#pragma GCC unroll 4
        for (int p = 0; p < phaseCount; ++p)
        {
            const V c = load<V> (coefficients[p * TruePeakTable::foldedTaps + k]);
#pragma GCC unroll 4
            for (int r = 0; r < vectors; ++r)
                acc[p][r] = mulAdd<V> (c, x[r], acc[p][r]);
        }
    }
#pragma GCC unroll 4
    for (int p = 0; p < phaseCount; ++p)
#pragma GCC unroll 4
        for (int r = 0; r < vectors; ++r)
            out[p * vectors + r] = acc[p][r];
}

// The folded form of the wider paths (see TruePeakTable::foldedSum): per vector of frames, 16
// folded sums and differences feed seven multiply-add chains, 112 multiply-adds where the direct
// form takes 224. A pair's values are S + A and S - A; phase 6 - p's taps are phase p's reversed
// to 1e-15, so its values stay within about 3e-14 of the direct form's. Two passes over
// `vectors` vectors of frames, the four sums, then the three differences: each keeps its chains
// in registers and loads each coefficient once for all the vectors.
template <typename V, int C, int vectors>
V19_ALWAYS_INLINE void foldedForm (const Piece& piece, const TruePeakTable& table, V& largest, double* lanePeak) noexcept
{
    constexpr int frames = widthOf<V> / C;
    for (int base = 0; base < piece.count; base += vectors * frames)
    {
        const double* newest = piece.line + (31 + base) * C;
        V sum[(size_t) (4 * vectors)], difference[(size_t) (3 * vectors)];
        foldedChains<V, C, vectors, 4, 1> (newest, table.foldedSum[0], sum);
        foldedChains<V, C, vectors, 3, -1> (newest, table.foldedDifference[0], difference);
#pragma GCC unroll 4
        for (int r = 0; r < vectors; ++r)
        {
            const V m = largestOfFolded<V> (sum[r], sum[vectors + r], sum[2 * vectors + r], sum[3 * vectors + r],
                                            difference[r], difference[vectors + r], difference[2 * vectors + r]);
            takeValues<V, C> (m, base + r * frames, piece, largest, lanePeak);
        }
    }
}

// Each lane's largest |sample| and, past its warm-up, interpolated magnitude over a piece, raised
// into lanePeak. The plain path takes the direct form (processSample's bits exactly), the wider
// ones the folded form.
template <typename V, int C>
V19_ALWAYS_INLINE void piecePeaksWith (const Piece& piece, const TruePeakTable& table, double* lanePeak) noexcept
{
    constexpr int width = widthOf<V>;
    V largest = {};
    const double* samples = piece.line + 31 * C;
    const int total = piece.count * C;
    int i = 0;
    for (; i + width <= total; i += width)
        largest = laneMax<V> (largest, simd::abs<V> (load<V> (samples + i)));
    for (; i < total; ++i)
        lanePeak[i % width] = std::max (lanePeak[i % width], std::abs (samples[i]));

    int firstOfAny = piece.count;
    for (int j = 0; j < width; ++j)
        firstOfAny = std::min (firstOfAny, piece.first[j]);
    if (firstOfAny < piece.count)
    {
        if constexpr (width >= 4)
            foldedForm<V, C, foldedVectors> (piece, table, largest, lanePeak);
        else
        {
            int p = 0;
            for (; p + phasesPerPass <= TruePeakTable::phases; p += phasesPerPass)
                phasePass<V, C, phasesPerPass> (piece, table, p, largest, lanePeak);
            for (; p < TruePeakTable::phases; ++p)
                phasePass<V, C, 1> (piece, table, p, largest, lanePeak);
        }
    }
    for (int j = 0; j < width; ++j)
        lanePeak[j] = std::max (lanePeak[j], largest[j]);
}

template <typename V>
V19_ALWAYS_INLINE double magnitudePeakWith (const double* x, int n) noexcept
{
    // Four running maxima, so that the loads and not the chain of maxima bound the loop.
    constexpr int width = widthOf<V>;
    V largest[4] = {};
    int i = 0;
    for (; i + 4 * width <= n; i += 4 * width)
#pragma GCC unroll 4
        for (int r = 0; r < 4; ++r)
            largest[r] = laneMax<V> (largest[r], simd::abs<V> (load<V> (x + i + r * width)));
    for (; i + width <= n; i += width)
        largest[0] = laneMax<V> (largest[0], simd::abs<V> (load<V> (x + i)));
    double peak = maxLane<V> (laneMax<V> (laneMax<V> (largest[0], largest[1]), laneMax<V> (largest[2], largest[3])));
    for (; i < n; ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

// Samples [start, start + count) of C channels into frames, two samples of two channels at a
// time (a 2 x 2 transpose).
template <int C>
void interleave (const double* const* x, int start, int count, double* frames) noexcept
{
    if constexpr (C == 1)
        std::memcpy (frames, x[0] + start, (size_t) count * sizeof (double));
    else
    {
        int i = 0;
        for (; i + 2 <= count; i += 2)
#pragma GCC unroll 4
            for (int c = 0; c < C; c += 2)
            {
                const Vec2 a = load<Vec2> (x[c] + start + i), b = load<Vec2> (x[c + 1] + start + i);
                store (frames + i * C + c, __builtin_shufflevector (a, b, 0, 2));
                store (frames + (i + 1) * C + c, __builtin_shufflevector (a, b, 1, 3));
            }
        for (; i < count; ++i)
            for (int c = 0; c < C; ++c)
                frames[i * C + c] = x[c][start + i];
    }
}
} // namespace

template <int C>
void TruePeakEstimator::processGroup (SimdLevel level, TruePeakEstimator* estimators, const double* const* x, int n,
                                      const TruePeakTable& table, double* peaks) noexcept
{
    alignas (64) double line[(size_t) ((31 + pieceLength) * C + maxStep)];
    double lanePeak[maxGroup] = {};
    int warm[(size_t) C], first[maxGroup];
    for (int c = 0; c < C; ++c)
        warm[c] = estimators[c].warmUp;

    for (int start = 0; start < n; start += pieceLength)
    {
        const int count = std::min (pieceLength, n - start);
        // The 31 frames before the piece: the windows, then the end of the previous piece.
        if (start == 0)
            for (int c = 0; c < C; ++c)
                for (int f = 0; f < 31; ++f)
                    line[f * C + c] = estimators[c].history[(size_t) (estimators[c].writeIndex + 30 - f)];
        else
            std::memmove (line, line + pieceLength * C, (size_t) (31 * C) * sizeof (double));
        interleave<C> (x, start, count, line + 31 * C);
        // Room for a whole step past the piece; those values are computed and ignored.
        std::fill (line + (31 + count) * C, line + (31 + count) * C + maxStep, 0.0);

        int firstOfAll = 0;
        for (int j = 0; j < maxGroup; ++j)
        {
            first[j] = std::min (warm[j % C], count);
            firstOfAll = std::max (firstOfAll, first[j]);
        }
        const Piece piece { line, count, first, firstOfAll };
        simd::dispatch (level, [&] (auto w) V19_KERNEL {
            using V = VectorOf<decltype (w)>;
            if constexpr (C <= widthOf<V>)
                piecePeaksWith<V, C> (piece, table, lanePeak);
        });
        for (int c = 0; c < C; ++c)
            warm[c] -= first[c];
    }

    for (int c = 0; c < C; ++c)
    {
        double peak = 0.0;
        for (int j = c; j < maxGroup; j += C)
            peak = std::max (peak, lanePeak[j]);
        peaks[c] = peak;
        estimators[c].advance (x[c], n);
    }
}

double TruePeakEstimator::processChannels (SimdLevel level, TruePeakEstimator* estimators, const double* const* x,
                                           int channels, int n, const TruePeakTable& table, double* peaks) noexcept
{
    // Whole vectors of channels first, then halves of one for what is left.
    const int width = simd::lanesAt (level);
    double largest = 0.0;
    for (int c = 0; c < channels;)
    {
        int group = width;
        while (group > channels - c)
            group /= 2;
        double groupPeaks[maxGroup];
        switch (group)
        {
            case 8: processGroup<8> (level, estimators + c, x + c, n, table, groupPeaks); break;
            case 4: processGroup<4> (level, estimators + c, x + c, n, table, groupPeaks); break;
            case 2: processGroup<2> (level, estimators + c, x + c, n, table, groupPeaks); break;
            default: processGroup<1> (level, estimators + c, x + c, n, table, groupPeaks); break;
        }
        for (int g = 0; g < group; ++g)
        {
            largest = std::max (largest, groupPeaks[g]);
            if (peaks != nullptr)
                peaks[c + g] = groupPeaks[g];
        }
        c += group;
    }
    return largest;
}

double TruePeakEstimator::processBlock (SimdLevel level, const double* x, int n, const TruePeakTable& table) noexcept
{
    return processChannels (level, this, &x, 1, n, table);
}

void TruePeakEstimator::advance (const double* x, int n) noexcept
{
    warmUp -= std::min (warmUp, std::max (n, 0));
    if (n >= 32)
    {
        writeIndex = (writeIndex - n % 32 + 32) % 32;
        for (int k = 0; k < 32; ++k)
            history[(size_t) ((writeIndex + k) % 32)] = history[(size_t) ((writeIndex + k) % 32 + 32)] = x[n - 1 - k];
    }
    else
        for (int i = 0; i < n; ++i)
            push (x[i]);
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
