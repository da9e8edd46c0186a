#include "engine/SkyGainKernel.h"
#include "engine/SimdDispatch.h"
#include "engine/VectorDecibels.h"

#include <algorithm>

namespace
{
using namespace simd;

constexpr int pieceLength = 256;
constexpr int arrayLength = pieceLength + simd::maxWidth; // whole vectors past the piece

// Single to double precision and back, lane by lane. At four lanes GCC would widen in halves
// through memory; the AVX conversions do it in one instruction each.
template <typename V>
V19_ALWAYS_INLINE V widen (FloatsOf<V> x) noexcept
{
#if V19_HAS_AVX2_KERNELS
    if constexpr (widthOf<V> == 4)
        return __builtin_ia32_cvtps2pd256 (x);
    else
#endif
        return __builtin_convertvector (x, V);
}

template <typename V>
V19_ALWAYS_INLINE FloatsOf<V> narrow (V x) noexcept
{
#if V19_HAS_AVX2_KERNELS
    if constexpr (widthOf<V> == 4)
        return __builtin_ia32_cvtpd2ps256 (x);
    else
#endif
        return __builtin_convertvector (x, FloatsOf<V>);
}

template <typename V>
V19_ALWAYS_INLINE V gainsOf (V exponent) noexcept
{
    constexpr double ln10 = 2.302585092994046;
    const V exact = exponential<V> (exponent * ln10);
    const V single = widen<V> (narrow<V> (exact));
    return select<V> (exponent > 0.0, splat<V> (1.0), select<V> (exponent == skygain::silence, V {}, single));
}

// gainsOf without its exponential in almost every case, the same bits always. A gain is the
// single-precision rounding of 10^t; a cheaper 10^t whose error is bounded is enough whenever
// its whole error interval rounds to one float, since the exact value and the exponential's
// both lie inside it. Only a vector with a lane near a rounding boundary takes gainsOf.
//
// The bound, for t in [-6, 0] (lanes outside are replaced afterwards): y = t log2 10 is off by
// at most 2^-52 |y| <= 4.5e-15 (the constant's and the product's rounding), which moves 2^y by
// at most 3.2e-15 relative. With k = round (y) and |y - k| <= 1/2 (exact), u = (y - k) ln 2
// has |u| <= 0.3466; the degree-9 Taylor polynomial of e^u then errs by at most
// |u|^10 / 10! * e^|u| <= 9.9e-12, 1.4e-11 relative to e^u >= 0.707, and its evaluation adds
// a few 1e-16. So the estimate is within 1.5e-11 of 10^t, relative. The interval taken,
// +-5e-11, also covers the exponential's own error up to 1e-11 (it is about 1e-16); a
// boundary inside it (about one vector in 400) sends the vector to gainsOf.
template <typename V>
V19_ALWAYS_INLINE V fastGainsOf (V exponent) noexcept
{
    constexpr double log2Of10 = 3.321928094887362;
    constexpr double ln2 = 0.6931471805599453;
    constexpr double roundingShift = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
    constexpr double margin = 5e-11;
    const V t = select<V> (exponent < -6.0, splat<V> (-6.0), select<V> (exponent > 0.0, V {}, exponent));
    const V y = t * log2Of10;
    const V shifted = y + roundingShift;
    const V k = shifted - roundingShift;
    const BitsOf<V> kBits = (BitsOf<V>) shifted - (BitsOf<V>) splat<V> (roundingShift);
    const V u = (y - k) * ln2;
    // Horner on the Taylor coefficients 1/9! .. 1/0!
    V p = splat<V> (1.0 / 362880.0);
    p = mulAdd<V> (p, u, splat<V> (1.0 / 40320.0));
    p = mulAdd<V> (p, u, splat<V> (1.0 / 5040.0));
    p = mulAdd<V> (p, u, splat<V> (1.0 / 720.0));
    p = mulAdd<V> (p, u, splat<V> (1.0 / 120.0));
    p = mulAdd<V> (p, u, splat<V> (1.0 / 24.0));
    p = mulAdd<V> (p, u, splat<V> (1.0 / 6.0));
    p = mulAdd<V> (p, u, splat<V> (0.5));
    p = mulAdd<V> (p, u, splat<V> (1.0));
    p = mulAdd<V> (p, u, splat<V> (1.0));
    const V estimate = p * (V) ((kBits + 1023) << 52);
    const V low = widen<V> (narrow<V> (estimate * (1.0 - margin)));
    const V high = widen<V> (narrow<V> (estimate * (1.0 + margin)));
    if (anyLane<V> (low != high))
        return gainsOf<V> (exponent);
    return select<V> (exponent > 0.0, splat<V> (1.0), select<V> (exponent == skygain::silence, V {}, low));
}

// gain[0 .. width) from exponent[0 .. width).
template <typename V>
V19_ALWAYS_INLINE void storeGains (const double* exponent, double* gain) noexcept
{
    store (gain, fastGainsOf<V> (load<V> (exponent)));
}

// x[c][start + i] *= gain[i] for i < length and channels c < count.
template <typename V>
V19_ALWAYS_INLINE void multiplyChannels (const double* gain, int length, double* const* x, int count, int start) noexcept
{
    constexpr int width = widthOf<V>;
    for (int c = 0; c < count; ++c)
    {
        double* y = x[c] + start;
        int i = 0;
        for (; i + width <= length; i += width)
            store (y + i, load<V> (y + i) * load<V> (gain + i));
        for (; i < length; ++i)
            y[i] *= gain[i];
    }
}

template <typename V>
V19_ALWAYS_INLINE void applyWith (const double* exponent, int n, double* const* x, int count) noexcept
{
    constexpr int width = widthOf<V>;
    double gain[arrayLength];
    for (int start = 0; start < n; start += pieceLength)
    {
        const int length = std::min (pieceLength, n - start);
        int i = 0;
        for (; i + width <= length; i += width)
            storeGains<V> (exponent + start + i, gain + i);
        if (i < length)
        {
            double rest[(size_t) width];
            for (int k = 0; k < width; ++k)
                rest[k] = i + k < length ? exponent[start + i + k] : skygain::unity;
            storeGains<V> (rest, gain + i);
        }
        multiplyChannels<V> (gain, length, x, count, start);
    }
}

// The exponents of the own GR for samples 0 .. n - 1 (n <= pieceLength) into exponent[0 ..
// whole vectors), each lane rounding as exponentOf does for its sample; returns whether any
// sample gets a gain.
template <typename V>
V19_ALWAYS_INLINE bool interpolateWith (float from, float to, int counter, float stepLength, float floorDb, int n,
                                        double* exponent, float& last) noexcept
{
    using Floats = FloatsOf<V>;
    constexpr int width = widthOf<V>;
    Floats lane {};
    for (int k = 0; k < width; ++k)
        lane[k] = (float) k;
    const V laneWide = widen<V> (lane);
    const float span = to - from;
    const V floor = splat<V> ((double) floorDb);
    BitsOf<V> any {};
    // Counters stay far below 2^24, so every float here is an exact integer until the division.
    for (int k = 0; k < n; k += width)
    {
        const Floats index = (float) (counter + k) + lane;
        const Floats gr = from + (index / stepLength) * span;
        const Floats t = 0.05f * -gr;
        const V grWide = widen<V> (gr);
        const V tWide = widen<V> (t);
        // lanes past n give no gain and are never applied
        const BitsOf<V> applies = (grWide > floor) & (laneWide < (double) (n - k));
        any |= applies;
        store (exponent + k, select<V> (applies, select<V> (-grWide <= -100.0, splat<V> (skygain::silence), tWide),
                                        splat<V> (skygain::unity)));
        last = gr[std::min (width, n - k) - 1];
    }
    return anyLane<V> (any);
}

// In passes over the piece rather than one: each pass has independent iterations, and the
// exponential's long latency is not multiplied by the channel loop's.
template <typename V>
V19_ALWAYS_INLINE void applyInterpolatedWith (float from, float to, int counter, float stepLength, float floorDb,
                                              int n, double* const* x, int count, float& last) noexcept
{
    constexpr int width = widthOf<V>;
    double exponent[arrayLength], gain[arrayLength];
    for (int start = 0; start < n; start += pieceLength)
    {
        const int length = std::min (pieceLength, n - start);
        if (! interpolateWith<V> (from, to, counter + start, stepLength, floorDb, length, exponent, last))
            continue; // every gain 1
        for (int i = 0; i < length; i += width)
            storeGains<V> (exponent + i, gain + i);
        multiplyChannels<V> (gain, length, x, count, start);
    }
}

} // namespace

namespace skygain
{
void applyInterpolated (SimdLevel level, float from, float to, int counter, float stepLength, float floorDb, int n,
                        double* const* x, int count, float& last) noexcept
{
    simd::dispatch (level, [&] (auto w) V19_KERNEL
    {
        applyInterpolatedWith<simd::VectorOf<decltype (w)>> (from, to, counter, stepLength, floorDb, n, x, count, last);
    });
}

void apply (SimdLevel level, const double* exponent, int n, double* const* x, int count) noexcept
{
    simd::dispatch (level, [&] (auto w) V19_KERNEL
    {
        applyWith<simd::VectorOf<decltype (w)>> (exponent, n, x, count);
    });
}
} // namespace skygain
