#pragma once

#include "engine/LaneMaximum.h"

namespace simd
{
// a * b + c on T, rounding as mulAdd<V> does lane by lane: T is V, or a Vec2 whose lane 0
// carries a one-sample chain inside a wider path (fused there, as V is). A chain that runs
// sample by sample needs one lane; at Vec2 it takes none of the wider registers' splats.
template <typename V, typename T>
V19_ALWAYS_INLINE T mulAddAs (T a, T b, T c) noexcept
{
    if constexpr (widthOf<T> == widthOf<V>)
        return mulAdd<T> (a, b, c);
    else
    {
        static_assert (widthOf<T> == 2, "a one-sample chain runs in a Vec2");
#if V19_HAS_AVX2_KERNELS
        return __builtin_ia32_vfmaddpd (a, b, c);
#else
        static_assert (widthOf<V> == 2, "only the plain width runs without the wider kernels");
        return a * b + c;
#endif
    }
}

// One step of the detector's envelope follower, e + (x - e) * pole, rising with `up` and
// falling with `down` (the pole chosen by a lane mask: the comparison flips too often to
// predict). The grip stage's follower, followDetector and the slope detector's block form all
// step through here, so they round alike on each path; T is V or a Vec2 (see mulAddAs).
//
// At Vec2 (the plain path) the separate multiply and add of the plain form. On the wider paths
// e q + x (1 - q) with q = 1 - pole rounded and 1 - q exact: the products of x are off the
// chain, which is one fused multiply-add and a maximum (a compare and a blend when the falling
// pole is the faster), and the weights sum to exactly 1, so a steady x is followed without a
// bias from rounding the pole.
template <typename V, typename T = V>
V19_ALWAYS_INLINE T followerStep (T e, T x, T up, T down) noexcept
{
    if constexpr (widthOf<V> == 2)
        return mulAdd<T> (x - e, select<T> (x > e, up, down), e);
    else
    {
        const T keepUp = 1.0 - up, keepDown = 1.0 - down;
        const T rising = mulAddAs<V> (e, keepUp, x * (1.0 - keepUp));
        const T falling = mulAddAs<V> (e, keepDown, x * (1.0 - keepDown));
        // The candidates differ by (x - e) (up' - down') with up', down' the exact take weights:
        // with up' >= down' the rising one is the larger exactly when x > e, so the step is
        // their maximum, one instruction on the chain in place of a compare and a blend. The
        // choices differ only where the candidates lie within an ulp or so of each other.
        if (up[0] >= down[0])
            return laneMax<T> (rising, falling);
        return select<T> (x > e, rising, falling);
    }
}
} // namespace simd
