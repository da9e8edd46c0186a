#include "engine/FirKernels.h"
#include "engine/SimdDispatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace
{
using namespace simd;

// Output vectors computed together per pass over the taps: enough independent accumulators
// (two per vector up, one down) to keep both multiply-add pipes busy through their latency,
// few enough that they and the input vectors stay in 16 registers. The oversampler's pieces
// (64, 128 and 256 outputs) are whole passes at every width.
constexpr int upVectors = 4;
constexpr int downVectors = 8;

template <int count>
using Vectors = std::integral_constant<int, count>;

template <typename V>
V19_ALWAYS_INLINE void storeInterleaved (double* out, V e, V o) noexcept
{
    constexpr int width = widthOf<V>;
    static_assert (width == 2 || width == 4 || width == 8);
    using Mask = BitsOf<V>;
    if constexpr (width == 8)
    {
        store (out, __builtin_shuffle (e, o, Mask { 0, 8, 1, 9, 2, 10, 3, 11 }));
        store (out + 8, __builtin_shuffle (e, o, Mask { 4, 12, 5, 13, 6, 14, 7, 15 }));
    }
    else if constexpr (width == 4)
    {
        store (out, __builtin_shuffle (e, o, Mask { 0, 4, 1, 5 }));
        store (out + 4, __builtin_shuffle (e, o, Mask { 2, 6, 3, 7 }));
    }
    else
    {
        store (out, __builtin_shuffle (e, o, Mask { 0, 2 }));
        store (out + 2, __builtin_shuffle (e, o, Mask { 1, 3 }));
    }
}

// pass (Vectors<r> {}, i, dst) with the vector count r a constant: the one of 1 .. most that
// equals `vectors`.
template <int r, typename Pass>
V19_ALWAYS_INLINE void passOf (int vectors, const Pass& pass, int i, double* dst) noexcept
{
    if constexpr (r > 0)
    {
        if (vectors == r)
            pass (Vectors<r> {}, i, dst);
        else
            passOf<r - 1> (vectors, pass, i, dst);
    }
}

// Runs pass (Vectors<r> {}, i, dst) over n outputs, r vectors at a time: whole passes of
// `most` vectors, then one pass over what is left. That pass's last vector may reach past n:
// it then writes to a scratch block and only the outputs below n are kept. The pass writes
// `valuesPerOutput` doubles per output.
template <typename V, int most, int valuesPerOutput, typename Pass>
V19_ALWAYS_INLINE void overOutputs (int n, double* out, const Pass& pass) noexcept
{
    constexpr int width = widthOf<V>;
    int i = 0;
    for (; i + most * width <= n; i += most * width)
        pass (Vectors<most> {}, i, out + valuesPerOutput * i);
    const int left = n - i;
    if (left <= 0)
        return;
    const int vectors = (left + width - 1) / width;
    if (left == vectors * width)
    {
        passOf<most> (vectors, pass, i, out + valuesPerOutput * i);
        return;
    }
    double scratch[(size_t) (most * width * valuesPerOutput)];
    passOf<most> (vectors, pass, i, scratch);
    std::memcpy (out + valuesPerOutput * i, scratch, sizeof (double) * (size_t) (valuesPerOutput * left));
}

// Lanes [shift, shift + width) of a followed by b.
template <int shift, typename V>
V19_ALWAYS_INLINE V concatShift (V a, V b) noexcept
{
    constexpr int width = widthOf<V>;
    static_assert (width == 2 || width == 4 || width == 8);
    if constexpr (width == 8)
        return __builtin_shufflevector (a, b, shift, shift + 1, shift + 2, shift + 3, shift + 4, shift + 5, shift + 6, shift + 7);
    else if constexpr (width == 4)
        return __builtin_shufflevector (a, b, shift, shift + 1, shift + 2, shift + 3);
    else
        return __builtin_shufflevector (a, b, shift, shift + 1);
}

template <typename F, int... s>
V19_ALWAYS_INLINE void forEachShift (std::integer_sequence<int, s...>, const F& f) noexcept
{
    (f (std::integral_constant<int, s> {}), ...);
}

// acc[r] += tap k * p[r * width - k] for k = from .. to - 1 in ascending order (taps that do
// not fill a group; the loads may cross cache lines).
template <typename V, size_t vectors>
V19_ALWAYS_INLINE void addTaps (const double* tapSplats, int from, int to, const double* p, V (&acc)[vectors]) noexcept
{
    for (int k = from; k < to; ++k)
    {
        const V t = load<V> (tapSplats + fir::splatLanes * k);
#pragma GCC unroll 16
        for (size_t r = 0; r < vectors; ++r)
            acc[r] = mulAdd (t, load<V> (p + r * (size_t) widthOf<V> - k), acc[r]);
    }
}

// `vectors` output vectors of both phases from x (the first output's newest input). The taps
// go by groups of `width`: per output vector, the input vectors for a group's taps are the
// lanes of the two aligned vectors around them (a load across two cache lines costs about
// as much as two loads), when x is on a whole vector of an aligned buffer.
template <typename V, int vectors>
V19_ALWAYS_INLINE void interpolateVectors (const double* even, int evenCount, const double* odd, int oddCount,
                                           const double* x, double* out) noexcept
{
    constexpr int width = widthOf<V>;
    V e[(size_t) vectors], o[(size_t) vectors];
#pragma GCC unroll 16
    for (int r = 0; r < vectors; ++r)
        e[r] = o[r] = V {};
    const int grouped = oddCount - oddCount % width;
    for (int j = 0; j < grouped; j += width)
    {
        const double* p = x - j;
        V before = load<V> (p - width);
#pragma GCC unroll 16
        for (int r = 0; r < vectors; ++r)
        {
            const V now = load<V> (p + r * width);
            forEachShift (std::make_integer_sequence<int, width> {}, [&] (auto shift) V19_KERNEL {
                constexpr int s = decltype (shift)::value;
                V v = now;
                if constexpr (s != 0)
                    v = concatShift<width - s> (before, now);
                e[r] = mulAdd (load<V> (even + fir::splatLanes * (j + s)), v, e[r]);
                o[r] = mulAdd (load<V> (odd + fir::splatLanes * (j + s)), v, o[r]);
            });
            before = now;
        }
    }
    addTaps (even, grouped, evenCount, x, e);
    addTaps (odd, grouped, oddCount, x, o);
#pragma GCC unroll 16
    for (int r = 0; r < vectors; ++r)
        storeInterleaved (out + 2 * r * width, 2.0 * e[r], 2.0 * o[r]);
}

// Of the two copies of the input (the second `copyOffset` samples later in memory, half a
// cache line out of step), the one where the vector at p stays within a cache line: a load
// across two lines costs about as much as two loads. Below width 8, one copy always does.
template <typename V>
V19_ALWAYS_INLINE const double* withinLine (const double* p, int copyOffset) noexcept
{
    constexpr int lineSamples = fir::alignmentBytes / (int) sizeof (double);
    const auto position = (int) ((reinterpret_cast<uintptr_t> (p) / sizeof (double)) % (uintptr_t) lineSamples);
    return position + widthOf<V> > lineSamples ? p + copyOffset : p;
}

// `vectors` output vectors from the two input phases (the first output's newest samples).
template <typename V, int vectors>
V19_ALWAYS_INLINE void decimateVectors (const double* taps, int tapCount, const double* newer, const double* older,
                                        int copyOffset, double* out) noexcept
{
    constexpr int width = widthOf<V>;
    const int pairs = tapCount / 2;
    V a[(size_t) vectors];
#pragma GCC unroll 16
    for (int r = 0; r < vectors; ++r)
        a[r] = V {};
    // older is newer's twin: same alignment, so one choice serves both
    const std::ptrdiff_t toOlder = older - newer;
    // vectors r and r + classes sit at the same place in their cache lines
    constexpr int classes = std::max (1, fir::alignmentBytes / (int) sizeof (double) / width);
    for (int j = 0; j < pairs; ++j)
    {
        const V t0 = load<V> (taps + fir::splatLanes * (2 * j)), t1 = load<V> (taps + fir::splatLanes * (2 * j + 1));
        const double* base[(size_t) classes];
#pragma GCC unroll 16
        for (int c = 0; c < classes; ++c)
            base[c] = withinLine<V> (newer - j + c * width, copyOffset);
#pragma GCC unroll 16
        for (int r = 0; r < vectors; ++r)
        {
            const double* pn = base[r % classes] + (r - r % classes) * width;
            a[r] = mulAdd (t0, load<V> (pn), a[r]);
            a[r] = mulAdd (t1, load<V> (pn + toOlder), a[r]);
        }
    }
    if ((tapCount & 1) != 0)
    {
        const V t = load<V> (taps + fir::splatLanes * (tapCount - 1));
#pragma GCC unroll 16
        for (int r = 0; r < vectors; ++r)
            a[r] = mulAdd (t, load<V> (withinLine<V> (newer - pairs + r * width, copyOffset)), a[r]);
    }
#pragma GCC unroll 16
    for (int r = 0; r < vectors; ++r)
        store (out + r * width, a[r]);
}

template <typename V>
V19_ALWAYS_INLINE void copyForwardWith (const double* from, int n, double* to) noexcept
{
    constexpr int width = widthOf<V>;
    int i = 0;
    // each vector is loaded before any store that could overwrite it
    for (; i + 2 * width <= n; i += 2 * width)
    {
        const V a = load<V> (from + i), b = load<V> (from + i + width);
        store (to + i, a);
        store (to + i + width, b);
    }
    if (i + width <= n)
    {
        store (to + i, load<V> (from + i));
        i += width;
    }
    for (; i < n; ++i)
        to[i] = from[i];
}

// The even and odd lanes of a followed by b.
template <typename V>
V19_ALWAYS_INLINE std::pair<V, V> deinterleave (V a, V b) noexcept
{
    constexpr int width = widthOf<V>;
    static_assert (width == 2 || width == 4 || width == 8);
    using Mask = BitsOf<V>;
    if constexpr (width == 8)
        return { __builtin_shuffle (a, b, Mask { 0, 2, 4, 6, 8, 10, 12, 14 }), __builtin_shuffle (a, b, Mask { 1, 3, 5, 7, 9, 11, 13, 15 }) };
    else if constexpr (width == 4)
        return { __builtin_shuffle (a, b, Mask { 0, 2, 4, 6 }), __builtin_shuffle (a, b, Mask { 1, 3, 5, 7 }) };
    else
        return { __builtin_shuffle (a, b, Mask { 0, 2 }), __builtin_shuffle (a, b, Mask { 1, 3 }) };
}

// copies: 1 (the phases) or 2 (the phases and their twins copyOffset later).
template <typename V, int copies>
V19_ALWAYS_INLINE void splitPhasesWith (const double* x, int n, double* older, double* newer, int copyOffset) noexcept
{
    constexpr int width = widthOf<V>;
    int i = 0;
    for (; i + width <= n; i += width)
    {
        const auto [even, odd] = deinterleave (load<V> (x + 2 * i), load<V> (x + 2 * i + width));
#pragma GCC unroll 2
        for (int copy = 0; copy < copies; ++copy)
        {
            store (older + i + copy * copyOffset, even);
            store (newer + i + copy * copyOffset, odd);
        }
    }
    for (; i < n; ++i)
        for (int copy = 0; copy < copies; ++copy)
        {
            older[i + copy * copyOffset] = x[2 * i];
            newer[i + copy * copyOffset] = x[2 * i + 1];
        }
}
} // namespace

namespace fir
{
void interpolate (SimdLevel level, const double* even, int evenCount, const double* odd, int oddCount,
                  const double* x, int n, double* out) noexcept
{
    simd::dispatch (level, [&] (auto w) V19_KERNEL {
        using V = simd::VectorOf<decltype (w)>;
        static_assert (widthOf<V> <= readBeyond);
        overOutputs<V, upVectors, 2> (n, out, [&] (auto vectors, int i, double* dst) V19_KERNEL {
            interpolateVectors<V, decltype (vectors)::value> (even, evenCount, odd, oddCount, x + i, dst);
        });
    });
}

void decimate (SimdLevel level, const double* taps, int tapCount, const double* newer, const double* older,
               int copyOffset, int n, double* out) noexcept
{
    simd::dispatch (level, [&] (auto w) V19_KERNEL {
        using V = simd::VectorOf<decltype (w)>;
        static_assert (widthOf<V> <= readBeyond);
        overOutputs<V, downVectors, 1> (n, out, [&] (auto vectors, int i, double* dst) V19_KERNEL {
            decimateVectors<V, decltype (vectors)::value> (taps, tapCount, newer + i, older + i, copyOffset, dst);
        });
    });
}

void copyForward (SimdLevel level, const double* from, int n, double* to) noexcept
{
    simd::dispatch (level, [&] (auto w) V19_KERNEL {
        copyForwardWith<simd::VectorOf<decltype (w)>> (from, n, to);
    });
}

void splitPhases (SimdLevel level, const double* x, int n, double* older, double* newer, int copyOffset) noexcept
{
    simd::dispatch (level, [&] (auto w) V19_KERNEL {
        using V = simd::VectorOf<decltype (w)>;
        if (copyOffset == 0)
            splitPhasesWith<V, 1> (x, n, older, newer, 0);
        else
            splitPhasesWith<V, 2> (x, n, older, newer, copyOffset);
    });
}
} // namespace fir
