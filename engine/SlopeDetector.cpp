#include "engine/SlopeDetector.h"
#include "engine/DetectorFollowerStep.h"
#include "engine/SimdDispatch.h"
#include "engine/VectorDecibels.h"

#include <algorithm>
#include <cmath>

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

// The combined rates of history[0 .. count) from the levels lag1 and lag2 before each (with
// the operations of SlopeDetector::combinedRate), added to both sums in sample order as the
// plain form adds them. A pass of its own: the serial sums then set its pace, and the
// logarithms' long latency stays out of it.
template <typename V>
V19_ALWAYS_INLINE void ratesWith (const double* history, int count, int lag1, int lag2, double scale1, double scale2,
                                  double& sumA, double& sumB) noexcept
{
    using namespace simd;
    constexpr int width = widthOf<V>;
    double a = sumA, b = sumB;
    for (int i = 0; i < count; i += width)
    {
        const V level = load<V> (history + i);
        const V shortRate = (level - load<V> (history + i - lag1)) * scale1;
        const V longRate = (level - load<V> (history + i - lag2)) * scale2;
        V r = (0.5 * max<V> (shortRate, V {}) + 0.3 * max<V> (longRate, V {})) * 0.001;
        // std::clamp (r, 0, 6)
        r = select<V> (r < 0.0, V {}, select<V> (6.0 < r, splat<V> (6.0), r));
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

int smallestPowerOfTwoAtLeast (int n) noexcept
{
    int length = 1;
    while (length < n)
        length <<= 1;
    return length;
}
}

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

    const double r = combinedRate();
    accumulatorA.sum += r;
    ++accumulatorA.count;
    accumulatorB.sum += r;
    ++accumulatorB.count;
}

void SlopeDetector::setSimdLevel (SimdLevel wanted) noexcept
{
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
        simd::dispatch (simdLevel, [&] (auto w) V19_KERNEL
        {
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
    simd::dispatch (simdLevel, [&] (auto w) V19_KERNEL
    {
        using V = simd::VectorOf<decltype (w)>;
        levelsWith<V> (envelopes, count, at);
        ratesWith<V> (at, count, lag1, lag2, scale1, scale2, accumulatorA.sum, accumulatorB.sum);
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

float SlopeDetector::takeAverageA (float amount) noexcept { return accumulatorA.take (amount); }

float SlopeDetector::takeAverageB (float amount) noexcept { return accumulatorB.take (amount); }
