#pragma once

#include "engine/SimdLevel.h"
#include "engine/SimdVector.h"

// The one place that chooses between the plain and the AVX2 kernels. A kernel is a generic
// lambda that takes a width tag and computes with the tag's vector type (Vec2 or Vec4); it is
// marked V19_KERNEL, so it is inlined into the function that runs it and takes that
// function's instruction set:
//
//   return simd::dispatch (level, [&] (auto w) V19_KERNEL { return limitWith<VectorOf<decltype (w)>> (x, n); });
#define V19_KERNEL __attribute__ ((always_inline))

namespace simd
{
template <typename V> struct Width
{
    using Vector = V;
};
template <typename WidthTag> using VectorOf = typename WidthTag::Vector;

#if V19_HAS_AVX2_KERNELS
template <typename Kernel>
V19_TARGET_AVX2 auto runAvx2 (const Kernel& kernel) noexcept
{
    return kernel (Width<Vec4> {});
}
#endif

// Runs `kernel` at the width `level` asks for: Vec4 in code compiled for AVX2 when this build
// has it, otherwise Vec2. Callers pass a level already lowered to what the processor runs.
template <typename Kernel>
V19_ALWAYS_INLINE auto dispatch (SimdLevel level, const Kernel& kernel) noexcept
{
#if V19_HAS_AVX2_KERNELS
    if (level == SimdLevel::avx2)
        return runAvx2 (kernel);
#endif
    return kernel (Width<Vec2> {});
}
} // namespace simd
