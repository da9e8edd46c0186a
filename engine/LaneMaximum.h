#pragma once

#include "engine/SimdVector.h"

// std::max (a, b) per lane in one instruction where the processor has it: the maximum
// instruction with its operands swapped, (b > a) ? b : a, is exactly (a < b) ? b : a,
// NaNs and signed zeros included, so it gives the bits of simd::max. The compiler does not
// make that substitution itself, and the compare-and-blend form is twice the latency on the
// kernels' dependency chains (running maxima over channels).
namespace simd
{
template <typename V>
V19_ALWAYS_INLINE V laneMax (V a, V b) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (widthOf<V> == 2)
        return __builtin_ia32_maxpd (b, a);
 #if V19_HAS_AVX2_KERNELS
    else if constexpr (widthOf<V> == 4)
        return __builtin_ia32_maxpd256 (b, a);
 #endif
    else
#endif
        return max<V> (a, b);
}
} // namespace simd
