#include "engine/FirKernels.h"
#include "engine/SimdDispatch.h"

#include <cstddef>

namespace
{
using namespace simd;

// Output vectors computed together: their accumulators stay in registers while the taps
// stream past, and each loaded input vector serves both phases (up) or one tap (down).
constexpr int upVectors = 4;
constexpr int downVectors = 8;
// Taps per polyphase half held as vectors on the stack (the longest stage has 33 and 32);
// longer filters take the per-sample loops.
constexpr int maxTapsPerPhase = 40;

template <typename V>
V19_ALWAYS_INLINE void storeInterleaved (double* out, V e, V o) noexcept
{
    if constexpr (widthOf<V> == 8)
    {
        store (out, __builtin_shuffle (e, o, Bits8 { 0, 8, 1, 9, 2, 10, 3, 11 }));
        store (out + 8, __builtin_shuffle (e, o, Bits8 { 4, 12, 5, 13, 6, 14, 7, 15 }));
    }
    else if constexpr (widthOf<V> == 4)
    {
        store (out, __builtin_shuffle (e, o, Bits4 { 0, 4, 1, 5 }));
        store (out + 4, __builtin_shuffle (e, o, Bits4 { 2, 6, 3, 7 }));
    }
    else
    {
        store (out, __builtin_shuffle (e, o, Bits2 { 0, 2 }));
        store (out + 2, __builtin_shuffle (e, o, Bits2 { 1, 3 }));
    }
}

// acc[r] += tap * p[r * width ..]: the last tap of an odd tap count, on one phase.
template <typename V, size_t vectors>
V19_ALWAYS_INLINE void addLastTap (V (&acc)[vectors], double tap, const double* p) noexcept
{
    const V t = splat<V> (tap);
#pragma GCC unroll 8
    for (size_t r = 0; r < vectors; ++r)
        acc[r] += t * load<V> (p + r * (size_t) widthOf<V>);
}

template <typename V>
V19_ALWAYS_INLINE void interpolateWith (const double* even, int evenCount, const double* odd, int oddCount,
                                        const double* x, int n, double* out) noexcept
{
    constexpr int width = widthOf<V>;
    constexpr int block = width * upVectors;
    // The taps as whole vectors, made once per call: plain loads in the loop below.
    V evenSplat[maxTapsPerPhase], oddSplat[maxTapsPerPhase];
    for (int j = 0; j < oddCount && j < maxTapsPerPhase; ++j)
    {
        evenSplat[j] = splat<V> (even[j]);
        oddSplat[j] = splat<V> (odd[j]);
    }
    int i = 0;
    for (; oddCount <= maxTapsPerPhase && i + block <= n; i += block)
    {
        V e[upVectors] = {}, o[upVectors] = {};
        for (int j = 0; j < oddCount; ++j)
        {
            const V te = evenSplat[j], to = oddSplat[j];
            const double* p = x + i - j;
#pragma GCC unroll 8
            for (int r = 0; r < upVectors; ++r)
            {
                const V v = load<V> (p + r * width);
                e[r] += te * v;
                o[r] += to * v;
            }
        }
        if (evenCount > oddCount)
            addLastTap (e, even[oddCount], x + i - oddCount);
#pragma GCC unroll 8
        for (int r = 0; r < upVectors; ++r)
            storeInterleaved (out + 2 * (i + r * width), 2.0 * e[r], 2.0 * o[r]);
    }
    for (; i < n; ++i)
    {
        double e = 0.0, o = 0.0;
        for (int j = 0; j < oddCount; ++j)
        {
            e += even[j] * x[i - j];
            o += odd[j] * x[i - j];
        }
        if (evenCount > oddCount)
            e += even[oddCount] * x[i - oddCount];
        out[2 * i] = 2.0 * e;
        out[2 * i + 1] = 2.0 * o;
    }
}

template <typename V>
V19_ALWAYS_INLINE void decimateWith (const double* taps, int tapCount, const double* newer, const double* older,
                                     int n, double* out) noexcept
{
    constexpr int width = widthOf<V>;
    constexpr int block = width * downVectors;
    const int pairs = tapCount / 2;
    V tapSplat[2 * maxTapsPerPhase];
    for (int k = 0; k < 2 * pairs && k < 2 * maxTapsPerPhase; ++k)
        tapSplat[k] = splat<V> (taps[k]);
    int i = 0;
    for (; pairs <= maxTapsPerPhase && i + block <= n; i += block)
    {
        V a[downVectors] = {};
        for (int j = 0; j < pairs; ++j)
        {
            const V t0 = tapSplat[2 * j], t1 = tapSplat[2 * j + 1];
            const double* pn = newer + i - j;
            const double* po = older + i - j;
#pragma GCC unroll 8
            for (int r = 0; r < downVectors; ++r)
            {
                a[r] += t0 * load<V> (pn + r * width);
                a[r] += t1 * load<V> (po + r * width);
            }
        }
        if ((tapCount & 1) != 0)
            addLastTap (a, taps[tapCount - 1], newer + i - pairs);
#pragma GCC unroll 8
        for (int r = 0; r < downVectors; ++r)
            store (out + i + r * width, a[r]);
    }
    for (; i < n; ++i)
    {
        double a = 0.0;
        for (int j = 0; j < pairs; ++j)
        {
            a += taps[2 * j] * newer[i - j];
            a += taps[2 * j + 1] * older[i - j];
        }
        if ((tapCount & 1) != 0)
            a += taps[tapCount - 1] * newer[i - pairs];
        out[i] = a;
    }
}

template <typename V>
V19_ALWAYS_INLINE void splitPhasesWith (const double* x, int n, double* older, double* newer) noexcept
{
    constexpr int width = widthOf<V>;
    int i = 0;
    for (; i + width <= n; i += width)
    {
        const V a = load<V> (x + 2 * i), b = load<V> (x + 2 * i + width);
        if constexpr (width == 8)
        {
            store (older + i, __builtin_shuffle (a, b, Bits8 { 0, 2, 4, 6, 8, 10, 12, 14 }));
            store (newer + i, __builtin_shuffle (a, b, Bits8 { 1, 3, 5, 7, 9, 11, 13, 15 }));
        }
        else if constexpr (width == 4)
        {
            store (older + i, __builtin_shuffle (a, b, Bits4 { 0, 2, 4, 6 }));
            store (newer + i, __builtin_shuffle (a, b, Bits4 { 1, 3, 5, 7 }));
        }
        else
        {
            store (older + i, __builtin_shuffle (a, b, Bits2 { 0, 2 }));
            store (newer + i, __builtin_shuffle (a, b, Bits2 { 1, 3 }));
        }
    }
    for (; i < n; ++i)
    {
        older[i] = x[2 * i];
        newer[i] = x[2 * i + 1];
    }
}
} // namespace

namespace fir
{
void interpolate (SimdLevel level, const double* even, int evenCount, const double* odd, int oddCount,
                  const double* x, int n, double* out) noexcept
{
    simd::dispatch (level, [&] (auto w) V19_KERNEL
    {
        interpolateWith<simd::VectorOf<decltype (w)>> (even, evenCount, odd, oddCount, x, n, out);
    });
}

void decimate (SimdLevel level, const double* taps, int tapCount, const double* newer, const double* older,
               int n, double* out) noexcept
{
    simd::dispatch (level, [&] (auto w) V19_KERNEL
    {
        decimateWith<simd::VectorOf<decltype (w)>> (taps, tapCount, newer, older, n, out);
    });
}

void splitPhases (SimdLevel level, const double* x, int n, double* older, double* newer) noexcept
{
    simd::dispatch (level, [&] (auto w) V19_KERNEL
    {
        splitPhasesWith<simd::VectorOf<decltype (w)>> (x, n, older, newer);
    });
}
} // namespace fir
