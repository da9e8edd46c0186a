#include "engine/DetectorKernel.h"
#include "engine/ChannelMaximumKernel.h"
#include "engine/SimdDispatch.h"

namespace detector
{
void channelMaximum (SimdLevel level, const double* const* x, int count, int n, double* out) noexcept
{
    simd::dispatch (level, [&] (auto w) V19_KERNEL {
        simd::channelMaximum<simd::VectorOf<decltype (w)>> (x, count, 0, n, out);
    });
}
} // namespace detector
