#include "engine/SlopeDetector.h"
#include "engine/DetectorFollowerStep.h"
#include "engine/SimdDispatch.h"
#include "engine/VectorDecibels.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr double floorDb = -140.0;

// Samples per piece of processBlock.
constexpr int pieceLength = 256;
// The history keeps room for one widest vector past a piece.
constexpr int widestVector = simd::maxWidth;

// 20 log10 (envelope) floored at -140 dB, -140 at or below 1e-12.
template <typename V>
V19_ALWAYS_INLINE V levelOf (V envelope) noexcept
{
    using namespace simd;
    // The division-free level (good to 1e-12 dB here): the rates are differences of levels.
    const V db = max<V> (decibelsOfNormal (envelope), splat<V> (floorDb));
    return select<V> (envelope > 1e-12, db, splat<V> (floorDb));
}

// history[0 .. count) (and up to one vector past it) = the levels of envelope[0 .. count).
template <typename V>
V19_ALWAYS_INLINE void levelsWith (const double* envelope, int count, double* history) noexcept
{
    using namespace simd;
    constexpr int width = widthOf<V>;
    int i = 0;
    for (; i + width <= count; i += width)
        store (history + i, levelOf<V> (load<V> (envelope + i)));
    if (i < count)
    {
        double rest[(size_t) width] = {};
        std::copy (envelope + i, envelope + count, rest);
        store (history + i, levelOf<V> (load<V> (rest)));
    }
}

// The combined rate of the level at history[i] from the levels lag1 and lag2 before it, with
// the operations of SlopeDetector::combinedRate.
template <typename V>
V19_ALWAYS_INLINE V rateAt (const double* history, int i, int lag1, int lag2, double scale1, double scale2) noexcept
{
    using namespace simd;
    const V level = load<V> (history + i);
    const V shortRate = (level - load<V> (history + i - lag1)) * scale1;
    const V longRate = (level - load<V> (history + i - lag2)) * scale2;
    const V r = (0.5 * max<V> (shortRate, V {}) + 0.3 * max<V> (longRate, V {})) * 0.001;
    // std::clamp (r, 0, 6)
    return select<V> (r < 0.0, V {}, select<V> (6.0 < r, splat<V> (6.0), r));
}

// The plain path: the combined rates of history[0 .. count) added to both sums in sample
// order, as processSample adds them. A pass of its own: the serial sums then set its pace,
// and the logarithms' long latency stays out of it.
template <typename V>
V19_ALWAYS_INLINE void addRatesInTurn (const double* history, int count, int lag1, int lag2, double scale1,
                                       double scale2, double& sumA, double& sumB) noexcept
{
    constexpr int width = simd::widthOf<V>;
    double a = sumA, b = sumB;
    for (int i = 0; i < count; i += width)
    {
        const V r = rateAt<V> (history, i, lag1, lag2, scale1, scale2);
        const int lanes = std::min (width, count - i);
        // unrolled, so the lanes come out of the register rather than through memory
#pragma GCC unroll 8
        for (int k = 0; k < width; ++k)
            if (k < lanes)
            {
                a += r[k];
                b += r[k];
            }
    }
    sumA = a;
    sumB = b;
}

// The wider paths: the combined rates of history[0 .. count) added to the lane sums, rate j
// to lane (phase + j) % laneCount; phase moves on by count. The rates go through memory so
// that the lanes can be added in whole vectors wherever the stretch stands.
template <typename V, int laneCount>
V19_ALWAYS_INLINE void addRatesToLanes (const double* history, int count, int lag1, int lag2, double scale1,
                                        double scale2, double* lanes, int& phase) noexcept
{
    using namespace simd;
    constexpr int width = widthOf<V>, vectors = laneCount / width;
    static_assert (laneCount % width == 0, "whole vectors of lanes");
    double rate[pieceLength + widestVector];
    for (int i = 0; i < count; i += width)
        store (rate + i, rateAt<V> (history, i, lag1, lag2, scale1, scale2));

    int j = 0;
    for (; j < count && phase != 0; ++j, phase = (phase + 1) % laneCount)
        lanes[phase] += rate[j];
    V sums[(size_t) vectors];
    for (int v = 0; v < vectors; ++v)
        sums[v] = load<V> (lanes + v * width);
    for (; j + laneCount <= count; j += laneCount)
        for (int v = 0; v < vectors; ++v)
            sums[v] += load<V> (rate + j + v * width);
    for (int v = 0; v < vectors; ++v)
        store (lanes + v * width, sums[v]);
    for (; j < count; ++j, phase = (phase + 1) % laneCount)
        lanes[phase] += rate[j];
}

int smallestPowerOfTwoAtLeast (int n) noexcept
{
    int length = 1;
    while (length < n)
        length <<= 1;
    return length;
}
} // namespace

void SlopeDetector::prepare (double rate)
{
    attack = 1.0 - std::exp (-1.0 / (rate * 1e-4));
    release = 1.0 - std::exp (-1.0 / (rate * 0.005));
    lag1 = std::max (1, (int) std::round (rate * 5e-5));
    lag2 = std::max (lag1 + 1, (int) std::round (rate * 0.005));
    scale1 = rate / lag1;
    scale2 = rate / lag2;

    ringLength = smallestPowerOfTwoAtLeast (lag2 + 1);
    history.assign ((size_t) (ringLength + std::max (4 * ringLength, pieceLength + widestVector)), 0.0);
    reset();
}

void SlopeDetector::reset() noexcept
{
    envelope = 0.0;
    shortRate = 0.0;
    longRate = 0.0;
    std::fill (history.begin(), history.end(), 0.0);
    writeIndex = lag2;
    accumulatorA = {};
    accumulatorB = {};
    std::fill (std::begin (laneSums), std::end (laneSums), 0.0);
    lanePhase = 0;
    lanesHold = false;
}

void SlopeDetector::processSample (double detector) noexcept
{
    envelope += (detector - envelope) * (detector > envelope ? attack : release);

    const double level = (envelope > 1e-12 && envelope > 0.0) ? std::max (20.0 * std::log10 (envelope), floorDb)
                                                              : floorDb;

    // An unprepared detector has no ring: it measures no rise rather than reading past it.
    if (! history.empty())
    {
        makeRoom (1);
        double* at = history.data() + writeIndex;
        *at = level;
        shortRate = (level - at[-lag1]) * scale1;
        longRate = (level - at[-lag2]) * scale2;
        ++writeIndex;
    }

    flushLanes();
    const double r = combinedRate();
    accumulatorA.sum += r;
    ++accumulatorA.count;
    accumulatorB.sum += r;
    ++accumulatorB.count;
}

void SlopeDetector::setSimdLevel (SimdLevel wanted) noexcept
{
    flushLanes();
    simdLevel = usableSimdLevel (wanted);
}

void SlopeDetector::makeRoom (int count) noexcept
{
    // Room for count levels and one vector past them; the lag2 newest levels move to the front
    // (the history is long enough for this to be rare).
    if (writeIndex + count + widestVector <= (int) history.size())
        return;
    std::copy (history.data() + writeIndex - lag2, history.data() + writeIndex, history.data());
    writeIndex = lag2;
}

void SlopeDetector::processBlock (const double* detector, int n) noexcept
{
    // An unprepared detector has no ring: the plain form keeps its rates as they are.
    if (history.empty())
    {
        for (int i = 0; i < n; ++i)
            processSample (detector[i]);
        return;
    }

    for (int start = 0; start < n; start += pieceLength)
    {
        const int count = std::min (pieceLength, n - start);
        double work[pieceLength];

        // Only lane 0 is used; the step rounds as the grip stage's follower does on each path.
        simd::dispatch (simdLevel, [&] (auto w) V19_KERNEL {
            using V = simd::VectorOf<decltype (w)>;
            const V up = simd::splat<V> (attack), down = simd::splat<V> (release);
            V e = simd::splat<V> (envelope);
            for (int i = 0; i < count; ++i)
            {
                e = simd::followerStep<V> (e, simd::splat<V> (detector[start + i]), up, down);
                work[i] = e[0];
            }
            envelope = e[0];
        });
        processEnvelopePiece (work, count);
    }
}

void SlopeDetector::processEnvelopes (const double* envelopes, int n) noexcept
{
    if (n <= 0)
        return;
    if (history.empty())
    {
        for (int i = 0; i < n; ++i)
        {
            envelope = envelopes[i];
            const double r = combinedRate();
            accumulatorA.sum += r;
            ++accumulatorA.count;
            accumulatorB.sum += r;
            ++accumulatorB.count;
        }
        return;
    }
    for (int start = 0; start < n; start += pieceLength)
        processEnvelopePiece (envelopes + start, std::min (pieceLength, n - start));
    envelope = envelopes[n - 1];
}

void SlopeDetector::processEnvelopePiece (const double* envelopes, int count) noexcept
{
    makeRoom (count);
    double* at = history.data() + writeIndex;
    simd::dispatch (simdLevel, [&] (auto w) V19_KERNEL {
        using V = simd::VectorOf<decltype (w)>;
        levelsWith<V> (envelopes, count, at);
        if constexpr (simd::widthOf<V> == 2)
        {
            flushLanes();
            addRatesInTurn<V> (at, count, lag1, lag2, scale1, scale2, accumulatorA.sum, accumulatorB.sum);
        }
        else
        {
            addRatesToLanes<V, laneCount> (at, count, lag1, lag2, scale1, scale2, laneSums, lanePhase);
            lanesHold = true;
        }
    });
    writeIndex += count;
    const double level = at[count - 1];
    shortRate = (level - at[count - 1 - lag1]) * scale1;
    longRate = (level - at[count - 1 - lag2]) * scale2;
    accumulatorA.count += count;
    accumulatorB.count += count;
}

double SlopeDetector::combinedRate() const noexcept
{
    return std::clamp ((0.5 * std::max (shortRate, 0.0) + 0.3 * std::max (longRate, 0.0)) / 1000.0, 0.0, 6.0);
}

float SlopeDetector::Accumulator::take (float amount) noexcept
{
    const double mean = count > 0 ? sum / count : 0.0;
    *this = {};
    if (amount <= 0.0f)
        return 0.0f;
    return (float) ((double) std::min (amount, 1.0f) * mean);
}

void SlopeDetector::flushLanes() noexcept
{
    if (! lanesHold)
        return;
    static_assert (laneCount == 8, "the sum below takes eight lanes");
    const double* l = laneSums;
    const double sum = ((l[0] + l[1]) + (l[2] + l[3])) + ((l[4] + l[5]) + (l[6] + l[7]));
    accumulatorA.sum += sum;
    accumulatorB.sum += sum;
    std::fill (std::begin (laneSums), std::end (laneSums), 0.0);
    lanePhase = 0;
    lanesHold = false;
}

float SlopeDetector::takeAverageA (float amount) noexcept
{
    flushLanes();
    return accumulatorA.take (amount);
}

float SlopeDetector::takeAverageB (float amount) noexcept
{
    flushLanes();
    return accumulatorB.take (amount);
}

void SlopeDetector::clearAverageA() noexcept
{
    flushLanes();
    accumulatorA = {};
}
