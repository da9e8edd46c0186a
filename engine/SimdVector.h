#pragma once

#include <cstring>

// Fixed-width double vectors for the audio kernels (GCC/Clang vector extensions). A kernel
// is written once as a template over the vector type and instantiated as Vec2 in the plain
// build and as Vec4 inside a function compiled for AVX2; the helpers are always inlined so
// they take the instruction set of the function they end up in.
// V19_PLAIN_KERNELS (the ThreadSanitizer build) leaves the AVX2 kernels out.
#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h> // declares the fused multiply-add builtins mulAdd calls
#endif
// The 8-wide kernels (V19_TARGET_AVX512): V19_EMULATE_WIDE_KERNELS (a test build) compiles
// them for AVX2 instead, each 8-wide fused multiply-add as two 4-wide ones (the same bits:
// both round once per lane), so their arithmetic is tested on processors without AVX-512F too.
#if (defined(__x86_64__) || defined(__i386__)) && ! defined(V19_PLAIN_KERNELS)
 #define V19_HAS_AVX2_KERNELS 1
 #define V19_TARGET_AVX2 __attribute__ ((target ("avx2,fma")))
 #if V19_EMULATE_WIDE_KERNELS
  #define V19_TARGET_AVX512 __attribute__ ((target ("avx2,fma")))
 #else
  #define V19_TARGET_AVX512 __attribute__ ((target ("avx512f,avx2,fma")))
 #endif
#else
 #define V19_HAS_AVX2_KERNELS 0
 #define V19_TARGET_AVX2
 #define V19_TARGET_AVX512
#endif
#define V19_ALWAYS_INLINE inline __attribute__ ((always_inline))

// Vec4 and Vec8 values never cross a non-inlined call outside the code compiled for them, so
// the ABI note does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace simd
{
typedef double Vec2 __attribute__ ((vector_size (16)));
typedef double Vec4 __attribute__ ((vector_size (32)));
typedef double Vec8 __attribute__ ((vector_size (64)));
// Single-precision vectors with as many lanes.
typedef float Float2 __attribute__ ((vector_size (8)));
typedef float Float4 __attribute__ ((vector_size (16)));
typedef float Float8 __attribute__ ((vector_size (32)));
// Lane masks and bit patterns: the type a lane-wise comparison yields.
using Bits2 = decltype (Vec2 {} < Vec2 {});
using Bits4 = decltype (Vec4 {} < Vec4 {});
using Bits8 = decltype (Vec8 {} < Vec8 {});

template <typename V>
struct Traits;
template <>
struct Traits<Vec2>
{
    static constexpr int width = 2;
    using Bits = Bits2;
    using Floats = Float2;
};
template <>
struct Traits<Vec4>
{
    static constexpr int width = 4;
    using Bits = Bits4;
    using Floats = Float4;
};
template <>
struct Traits<Vec8>
{
    static constexpr int width = 8;
    using Bits = Bits8;
    using Floats = Float8;
};

template <typename V>
constexpr int widthOf = Traits<V>::width;
// The widest vector's lanes: arrays that kernels fill in whole vectors are padded by this much.
constexpr int maxWidth = 8;
template <typename V>
using BitsOf = typename Traits<V>::Bits;
template <typename V>
using FloatsOf = typename Traits<V>::Floats;

template <typename V>
V19_ALWAYS_INLINE V load (const double* p) noexcept
{
    V v;
    std::memcpy (&v, p, sizeof (V));
    return v;
}

template <typename V>
V19_ALWAYS_INLINE void store (double* p, V v) noexcept
{
    std::memcpy (p, &v, sizeof (V));
}

template <typename V>
V19_ALWAYS_INLINE V splat (double x) noexcept
{
    if constexpr (widthOf<V> == 8)
        return V { x, x, x, x, x, x, x, x };
    else if constexpr (widthOf<V> == 4)
        return V { x, x, x, x };
    else
        return V { x, x };
}

// a * b + c per lane: two roundings at Vec2 (the plain path), one (fused) at the wider widths,
// which only run in code compiled for a processor that has fused multiply-add.
template <typename V>
V19_ALWAYS_INLINE V mulAdd (V a, V b, V c) noexcept
{
#if V19_HAS_AVX2_KERNELS
    if constexpr (widthOf<V> == 8)
    {
 #if V19_EMULATE_WIDE_KERNELS
        const Vec4 low = __builtin_ia32_vfmaddpd256 (__builtin_shufflevector (a, a, 0, 1, 2, 3), __builtin_shufflevector (b, b, 0, 1, 2, 3),
                                                     __builtin_shufflevector (c, c, 0, 1, 2, 3));
        const Vec4 high = __builtin_ia32_vfmaddpd256 (__builtin_shufflevector (a, a, 4, 5, 6, 7), __builtin_shufflevector (b, b, 4, 5, 6, 7),
                                                      __builtin_shufflevector (c, c, 4, 5, 6, 7));
        return __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7);
 #else
        return __builtin_ia32_vfmaddpd512_mask (a, b, c, (unsigned char) 0xff, 4 /* the current rounding mode */);
 #endif
    }
    else if constexpr (widthOf<V> == 4)
        return __builtin_ia32_vfmaddpd256 (a, b, c);
    else
#endif
        return a * b + c;
}

// Lane-wise choice: mask lanes all ones pick a, all zeros pick b.
template <typename V>
V19_ALWAYS_INLINE V select (BitsOf<V> mask, V a, V b) noexcept
{
    return (V) ((mask & (BitsOf<V>) a) | (~mask & (BitsOf<V>) b));
}

// std::max (a, b) per lane: (a < b) ? b : a.
template <typename V>
V19_ALWAYS_INLINE V max (V a, V b) noexcept
{
    return select<V> (a < b, b, a);
}

template <typename V>
V19_ALWAYS_INLINE V abs (V x) noexcept
{
    return (V) ((BitsOf<V>) x & (0x7fffffffffffffffLL + BitsOf<V> {}));
}

template <typename V>
V19_ALWAYS_INLINE bool anyLane (BitsOf<V> mask) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (widthOf<V> == 8)
    {
        const Bits4 folded4 = __builtin_shufflevector (mask, mask, 0, 1, 2, 3) | __builtin_shufflevector (mask, mask, 4, 5, 6, 7);
        const Bits2 folded = __builtin_shufflevector (folded4, folded4, 0, 1) | __builtin_shufflevector (folded4, folded4, 2, 3);
        return _mm_movemask_pd ((__m128d) folded) != 0;
    }
    else if constexpr (widthOf<V> == 4)
    {
        const Bits2 folded = __builtin_shufflevector (mask, mask, 0, 1) | __builtin_shufflevector (mask, mask, 2, 3);
        return _mm_movemask_pd ((__m128d) folded) != 0;
    }
    else
        return _mm_movemask_pd ((__m128d) mask) != 0;
#else
    long long any = 0;
    for (int i = 0; i < widthOf<V>; ++i)
        any |= mask[i];
    return any != 0;
#endif
}

// Largest lane (exact: max does not depend on order for numbers).
template <typename V>
V19_ALWAYS_INLINE double maxLane (V x) noexcept
{
    double m = x[0];
    for (int i = 1; i < widthOf<V>; ++i)
        m = m < x[i] ? x[i] : m;
    return m;
}
} // namespace simd
