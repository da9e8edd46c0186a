#include "engine/SkyGainKernel.h"
#if defined(__x86_64__) || defined(__i386__)
 // declares the AVX conversion builtins before their first use
 #include <immintrin.h>
#endif
#include "engine/SimdDispatch.h"
#include "engine/VectorDecibels.h"

#include <algorithm>

namespace
{
using namespace simd;

constexpr int pieceLength = 256;
constexpr int arrayLength = pieceLength + 8; // whole vectors (up to 8 lanes) past the piece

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

// gain[0 .. width) from exponent[0 .. width).
template <typename V>
V19_ALWAYS_INLINE void storeGains (const double* exponent, double* gain) noexcept
{
    store (gain, gainsOf<V> (load<V> (exponent)));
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
