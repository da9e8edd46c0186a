#pragma once

#include "engine/SimdVector.h"

namespace simd
{
// x[c][start + i] *= gain[i] for i < length and channels c < count, in vectors of V. Channel
// by channel: the channels' buffers often lie a multiple of 4 kB apart, and storing to one
// while loading from the next at the same offset stalls the loads.
template <typename V>
V19_ALWAYS_INLINE void multiplyChannels (const double* gain, int length, double* const* x, int count, int start) noexcept
{
    constexpr int width = widthOf<V>;
    for (int c = 0; c < count; ++c)
    {
        double* y = x[c] + start;
        int i = 0;
        for (; i + width <= length; i += width)
            store (y + i, load<V> (y + i) * load<V> (gain + i));
        for (; i < length; ++i)
            y[i] *= gain[i];
    }
}
} // namespace simd
