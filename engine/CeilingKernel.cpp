#include "engine/CeilingKernel.h"
#include "engine/VectorDecibels.h"
#include "engine/LaneMaximum.h"
#include "engine/SimdDispatch.h"

#include <algorithm>

namespace
{
using namespace simd;

template <typename V>
V19_ALWAYS_INLINE V limitVector (const CeilingKnee& knee, V x, V& largest) noexcept
{
    const V a = abs<V> (x);
    const V level = decibelsFloor150<V> (a);
    const V over = level - knee.kneeLow;
    const V r = select<V> (level >= knee.kneeHigh, level - knee.threshold, over * over * knee.kneeScale);
    // Samples below 1e-20 and levels at or below the knee's low edge are left alone.
    const auto applies = ~(a < 1e-20) & ~(level <= knee.kneeLow) & (r > 0.0);
    largest = laneMax<V> (largest, select<V> (applies, r, largest));
    return select<V> (applies, x * gainOfNegativeDb<V> (r), x);
}

template <typename V>
V19_ALWAYS_INLINE void limitUnlessSkipped (const CeilingKnee& knee, double* x, V& largest) noexcept
{
    const V v = load<V> (x);
    if (anyLane<V> (~(abs<V> (v) < knee.skipBelow)))
        store (x, limitVector<V> (knee, v, largest));
}

template <typename V>
V19_ALWAYS_INLINE double limitWith (const CeilingKnee& knee, double* x, int n, double maximum) noexcept
{
    constexpr int width = widthOf<V>;
    V largest = splat<V> (maximum);
    int i = 0;
    // Four vectors wholly under the skip bound are left as they are, unwritten; others are
    // limited whole, as a branch per vector would often be mispredicted (a sample under the
    // bound comes out of limitVector as it went in).
    for (; i + 4 * width <= n; i += 4 * width)
    {
        V peak = abs<V> (load<V> (x + i));
        for (int j = width; j < 4 * width; j += width)
            peak = laneMax<V> (peak, abs<V> (load<V> (x + i + j)));
        if (anyLane<V> (~(peak < knee.skipBelow)))
            for (int j = 0; j < 4 * width; j += width)
                store (x + i + j, limitVector<V> (knee, load<V> (x + i + j), largest));
    }
    for (; i + width <= n; i += width)
        limitUnlessSkipped<V> (knee, x + i, largest);
    if (i < n)
    {
        // The last samples in one padded vector: the padding (0) is below 1e-20 and untouched.
        double rest[(size_t) width] = {};
        std::copy (x + i, x + n, rest);
        store (rest, limitVector<V> (knee, load<V> (rest), largest));
        std::copy (rest, rest + (n - i), x + i);
    }
    return maxLane<V> (largest);
}

} // namespace

double limitCeilingChannel (SimdLevel level, const CeilingKnee& knee, double* x, int n, double maximum) noexcept
{
    return simd::dispatch (level, [&] (auto w) V19_KERNEL {
        return limitWith<simd::VectorOf<decltype (w)>> (knee, x, n, maximum);
    });
}
