#include "engine/DetectorKernel.h"
#include "engine/SimdVector.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace simd;

template <typename V>
V19_ALWAYS_INLINE void maximumWith (const double* const* x, int count, int n, double* out) noexcept
{
    constexpr int width = widthOf<V>;
    int i = 0;
    for (; i + 2 * width <= n; i += 2 * width)
    {
        V a {}, b {};
        for (int c = 0; c < count; ++c)
        {
            a = max<V> (a, abs<V> (load<V> (x[c] + i)));
            b = max<V> (b, abs<V> (load<V> (x[c] + i + width)));
        }
        store (out + i, a);
        store (out + i + width, b);
    }
    for (; i < n; ++i)
    {
        double d = 0.0;
        for (int c = 0; c < count; ++c)
            d = std::max (d, std::abs (x[c][i]));
        out[i] = d;
    }
}

void maximumPlain (const double* const* x, int count, int n, double* out) noexcept
{
    maximumWith<Vec2> (x, count, n, out);
}

#if V19_HAS_AVX2_KERNELS
V19_TARGET_AVX2 void maximumAvx2 (const double* const* x, int count, int n, double* out) noexcept
{
    maximumWith<Vec4> (x, count, n, out);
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
