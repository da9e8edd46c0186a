#pragma once

#include "engine/SimdLevel.h"
#include "engine/SimdVector.h"

// The one place that chooses between the plain, the AVX2 and the AVX-512 kernels. A kernel is
// a generic lambda that takes a width tag and computes with the tag's vector type (Vec2, Vec4
// or Vec8); it is
// marked V19_KERNEL, so it is inlined into the function that runs it and takes that
// function's instruction set:
//
//   return simd::dispatch (level, [&] (auto w) V19_KERNEL { return limitWith<VectorOf<decltype (w)>> (x, n); });
#define V19_KERNEL __attribute__ ((always_inline))

namespace simd
{
template <typename V>
struct Width
{
    using Vector = V;
};
template <typename WidthTag>
using VectorOf = typename WidthTag::Vector;

#if V19_HAS_AVX2_KERNELS
template <typename Kernel>
V19_TARGET_AVX2 auto runAvx2 (const Kernel& kernel) noexcept
{
    return kernel (Width<Vec4> {});
}

template <typename Kernel>
V19_TARGET_AVX512 auto runAvx512 (const Kernel& kernel) noexcept
{
    return kernel (Width<Vec8> {});
}
#endif

// Runs `kernel` at the width `level` asks for: Vec8 in code compiled for AVX-512F, Vec4 in
// code compiled for AVX2, when this build has them; otherwise Vec2. Callers pass a level
// already lowered to what the processor runs.
template <typename Kernel>
V19_ALWAYS_INLINE auto dispatch ([[maybe_unused]] SimdLevel level, const Kernel& kernel) noexcept
{
#if V19_HAS_AVX2_KERNELS
    if (level == SimdLevel::avx512)
        return runAvx512 (kernel);
    if (level == SimdLevel::avx2)
        return runAvx2 (kernel);
#endif
    return kernel (Width<Vec2> {});
}

// The lanes of the vectors dispatch runs at `level` (2 in a build without the wider kernels).
inline int lanesAt (SimdLevel level) noexcept
{
    return dispatch (level, [] (auto w) V19_KERNEL { return widthOf<VectorOf<decltype (w)>>; });
}
} // namespace simd
