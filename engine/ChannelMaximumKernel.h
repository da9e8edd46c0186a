#pragma once

#include "engine/LaneMaximum.h"

#include <algorithm>
#include <cmath>

// The largest magnitude over a set of channels, per sample, written once for the kernels that
// take it (engine/DetectorKernel.h, engine/GripKernel.h) at either vector width. Maxima do not
// depend on the order they are taken in, so every width gives the same values.
namespace simd
{
// out[i] = max over c < count of |x[c][offset + i]| for i < n (0 when count is 0).
template <typename V>
V19_ALWAYS_INLINE void channelMaximum (const double* const* x, int count, int offset, int n, double* out) noexcept
{
    constexpr int width = widthOf<V>;
    int i = 0;
    for (; i + 2 * width <= n; i += 2 * width)
    {
        V a {}, b {};
        for (int c = 0; c < count; ++c)
        {
            a = laneMax<V> (a, abs<V> (load<V> (x[c] + offset + i)));
            b = laneMax<V> (b, abs<V> (load<V> (x[c] + offset + i + width)));
        }
        store (out + i, a);
        store (out + i + width, b);
    }
    for (; i < n; ++i)
    {
        double d = 0.0;
        for (int c = 0; c < count; ++c)
            d = std::max (d, std::abs (x[c][offset + i]));
        out[i] = d;
    }
}
} // namespace simd
