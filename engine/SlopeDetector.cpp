#include "engine/SlopeDetector.h"
#include "engine/SimdDispatch.h"
#include "engine/VectorDecibels.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double floorDb = -140.0;

// Samples per piece of processBlock; the arrays hold whole vectors past it.
constexpr int pieceLength = 256;
constexpr int arrayLength = pieceLength + simd::maxWidth;

// level[i] = 20 log10 (envelope[i]) floored at -140 dB, -140 at or below 1e-12; n a whole
// number of vectors.
template <typename V>
V19_ALWAYS_INLINE void levelsWith (const double* envelope, int n, double* level) noexcept
{
    using namespace simd;
    constexpr double decibelsPerNeper = 8.685889638065035; // 20 / ln 10
    for (int i = 0; i < n; i += widthOf<V>)
    {
        const V e = load<V> (envelope + i);
        const V db = max<V> (naturalLogOfNormal (e) * decibelsPerNeper, splat<V> (floorDb));
        store (level + i, select<V> (e > 1e-12, db, splat<V> (floorDb)));
    }
}

// The combined rate of each sample from its level and the levels lag1 and lag2 before it,
// with the operations of SlopeDetector::combinedRate.
template <typename V>
V19_ALWAYS_INLINE void ratesWith (const double* level, const double* past1, const double* past2, int n,
                                  double scale1, double scale2, double* rate) noexcept
{
    using namespace simd;
    for (int i = 0; i < n; i += widthOf<V>)
    {
        const V l = load<V> (level + i);
        const V shortRate = (l - load<V> (past1 + i)) * scale1;
        const V longRate = (l - load<V> (past2 + i)) * scale2;
        const V r = (0.5 * max<V> (shortRate, V {}) + 0.3 * max<V> (longRate, V {})) / 1000.0;
        // std::clamp (r, 0, 6)
        store (rate + i, select<V> (r < 0.0, V {}, select<V> (6.0 < r, splat<V> (6.0), r)));
    }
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

    ring.assign ((size_t) smallestPowerOfTwoAtLeast (lag2 + 1), 0.0);
    indexMask = (int) ring.size() - 1;
    reset();
}

void SlopeDetector::reset() noexcept
{
    envelope = 0.0;
    shortRate = 0.0;
    longRate = 0.0;
    std::fill (ring.begin(), ring.end(), 0.0);
    writeIndex = 0;
    accumulatorA = {};
    accumulatorB = {};
}

void SlopeDetector::processSample (double detector) noexcept
{
    envelope += (detector - envelope) * (detector > envelope ? attack : release);

    const double level = (envelope > 1e-12 && envelope > 0.0) ? std::max (20.0 * std::log10 (envelope), floorDb)
                                                               : floorDb;

    // An unprepared detector has no ring: it measures no rise rather than reading past it.
    if (! ring.empty())
    {
        const int length = indexMask + 1;
        ring[(size_t) writeIndex] = level;
        shortRate = (level - ring[(size_t) ((writeIndex + length - lag1) & indexMask)]) * scale1;
        longRate = (level - ring[(size_t) ((writeIndex + length - lag2) & indexMask)]) * scale2;
        writeIndex = (writeIndex + 1) & indexMask;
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

void SlopeDetector::gatherPast (const double* level, int count, int lag, double* past) const noexcept
{
    const int length = indexMask + 1;
    const int fromRing = std::min (count, lag);
    int read = (writeIndex + length - lag) & indexMask;
    for (int i = 0; i < fromRing;)
    {
        const int run = std::min (fromRing - i, length - read);
        std::copy_n (ring.data() + read, run, past + i);
        i += run;
        read = (read + run) & indexMask;
    }
    if (count > lag)
        std::copy_n (level, count - lag, past + lag);
}

void SlopeDetector::processBlock (const double* detector, int n) noexcept
{
    // An unprepared detector has no ring: the plain form keeps its rates as they are.
    if (ring.empty())
    {
        for (int i = 0; i < n; ++i)
            processSample (detector[i]);
        return;
    }

    for (int start = 0; start < n; start += pieceLength)
    {
        const int count = std::min (pieceLength, n - start);
        double work[arrayLength];

        // The coefficient is chosen by a lane mask rather than a branch, which would often be
        // mispredicted; only lane 0 is used, with the scalar arithmetic. Compiled for the
        // kernels' instruction set, so it rounds as the grip stage's follower does.
        simd::dispatch (simdLevel, [&] (auto) V19_KERNEL
        {
            using simd::Vec2;
            const Vec2 up = simd::splat<Vec2> (attack), down = simd::splat<Vec2> (release);
            Vec2 e = simd::splat<Vec2> (envelope);
            for (int i = 0; i < count; ++i)
            {
                const Vec2 x = simd::splat<Vec2> (detector[start + i]);
                e += (x - e) * simd::select<Vec2> (x > e, up, down);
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
    if (ring.empty())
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
    {
        const int count = std::min (pieceLength, n - start);
        double work[arrayLength];
        std::copy_n (envelopes + start, count, work);
        processEnvelopePiece (work, count);
    }
    envelope = envelopes[n - 1];
}

void SlopeDetector::processEnvelopePiece (double* work, int count) noexcept
{
    const int padded = (count + simd::maxWidth - 1) / simd::maxWidth * simd::maxWidth;
    double level[arrayLength];
    double past1[arrayLength], past2[arrayLength];
    std::fill (work + count, work + padded, 0.0);

    simd::dispatch (simdLevel, [&] (auto w) V19_KERNEL
    {
        levelsWith<simd::VectorOf<decltype (w)>> (work, padded, level);
    });

    // The ring is written after the piece is read, so a level lag samples back comes from
    // the piece itself or from the ring as the plain form left it.
    gatherPast (level, count, lag1, past1);
    gatherPast (level, count, lag2, past2);
    std::fill (past1 + count, past1 + padded, 0.0);
    std::fill (past2 + count, past2 + padded, 0.0);

    simd::dispatch (simdLevel, [&] (auto w) V19_KERNEL
    {
        ratesWith<simd::VectorOf<decltype (w)>> (level, past1, past2, padded, scale1, scale2, work);
    });

    for (int i = 0; i < count;)
    {
        const int run = std::min (count - i, indexMask + 1 - writeIndex);
        std::copy_n (level + i, run, ring.data() + writeIndex);
        i += run;
        writeIndex = (writeIndex + run) & indexMask;
    }
    shortRate = (level[count - 1] - past1[count - 1]) * scale1;
    longRate = (level[count - 1] - past2[count - 1]) * scale2;

    // In sample order, as the plain form adds them.
    double sumA = accumulatorA.sum, sumB = accumulatorB.sum;
    for (int i = 0; i < count; ++i)
    {
        sumA += work[i];
        sumB += work[i];
    }
    accumulatorA.sum = sumA;
    accumulatorB.sum = sumB;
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
