#include "engine/DetectorKernel.h"
#include "engine/ChannelMaximumKernel.h"

namespace
{
using namespace simd;

void maximumPlain (const double* const* x, int count, int n, double* out) noexcept
{
    channelMaximum<Vec2> (x, count, 0, n, out);
}

#if V19_HAS_AVX2_KERNELS
V19_TARGET_AVX2 void maximumAvx2 (const double* const* x, int count, int n, double* out) noexcept
{
    channelMaximum<Vec4> (x, count, 0, n, out);
}
#endif
} // namespace

namespace detector
{
void channelMaximum (SimdLevel level, const double* const* x, int count, int n, double* out) noexcept
{
#if V19_HAS_AVX2_KERNELS
    if (level == SimdLevel::avx2)
        return maximumAvx2 (x, count, n, out);
#endif
    maximumPlain (x, count, n, out);
}
} // namespace detector
