#include "engine/GripKernel.h"
#include "engine/ChannelMaximumKernel.h"
#include "engine/SimdDispatch.h"
#include "engine/VectorDecibels.h"

#include <algorithm>
#include <cstring>

namespace
{
using namespace simd;

// Arrays hold whole vectors; lanes past the chunk's end are padding, computed and ignored.
constexpr int arrayLength = GripRun::chunkLength + simd::maxWidth;

template <typename V>
V19_ALWAYS_INLINE V kneeCurve (V level, double threshold, double width) noexcept
{
    const V over = level - threshold + width / 2.0;
    const V inside = over * over / (2.0 * width);
    return select<V> (level <= threshold - width / 2.0, V {},
                      select<V> (level >= threshold + width / 2.0, level - threshold, inside));
}

template <typename V>
V19_ALWAYS_INLINE void limitWith (GripRun& run, int start, int length, float* grOut) noexcept
{
    constexpr int width = widthOf<V>;
    const int padded = (length + width - 1) / width * width;
    double work[arrayLength];    // channel maximum, then knee target, then gain
    double envelope[arrayLength];

    if (run.detector != nullptr)
        std::copy_n (run.detector + start, length, work);
    else
        channelMaximum<V> (run.channels, run.count, start, length, work);
    std::fill (work + length, work + padded, 0.0);

    int i = 0;
    for (; i < padded; i += width)
    {
        const V d = load<V> (work + i);
        store (work + i, anyLane<V> (~(d < run.skipBelow))
                             ? kneeCurve<V> (decibelsFloor150<V> (d), run.threshold, run.width)
                             : V {});
    }

    // The one-pole on the dB GR: rises with the attack pole toward a larger target, falls
    // with the release pole toward a smaller one.
    // The pole is chosen by a lane mask rather than a branch: the comparison flips too often
    // to predict. Only lane 0 is used; its arithmetic is the scalar one.
    const Vec2 attack = splat<Vec2> (run.attackPole), release = splat<Vec2> (run.releasePole);
    Vec2 s = splat<Vec2> (run.envelope);
    if (run.follower != nullptr && run.detector != nullptr)
    {
        auto& f = *run.follower;
        const Vec2 up = splat<Vec2> (f.attack), down = splat<Vec2> (f.release);
        Vec2 e = splat<Vec2> (f.state);
        const double* d = run.detector + start;
        double* out = f.envelope + start;
        for (i = 0; i < length; ++i)
        {
            const Vec2 g = splat<Vec2> (work[i]);
            s = g + (s - g) * select<Vec2> (g > s, attack, release);
            s = max<Vec2> (s, Vec2 {}); // std::max (s, 0.0)
            envelope[i] = s[0];
            const Vec2 x = splat<Vec2> (d[i]);
            e += (x - e) * select<Vec2> (x > e, up, down);
            out[i] = e[0];
        }
        f.state = e[0];
    }
    else
    {
        for (i = 0; i < length; ++i)
        {
            const Vec2 g = splat<Vec2> (work[i]);
            s = g + (s - g) * select<Vec2> (g > s, attack, release);
            s = max<Vec2> (s, Vec2 {}); // std::max (s, 0.0)
            envelope[i] = s[0];
        }
    }
    run.envelope = s[0];
    for (i = length; i < padded; ++i)
        envelope[i] = 0.0;
    if (grOut != nullptr)
    {
        for (i = 0; i + width <= length; i += width)
        {
            const auto single = __builtin_convertvector (load<V> (envelope + i), FloatsOf<V>);
            std::memcpy (grOut + i, &single, sizeof (single));
        }
        for (; i < length; ++i)
            grOut[i] = (float) envelope[i];
    }

    // Gain 1 where the GR is at or below 0.001 dB: multiplying by it leaves the sample as is.
    V largest = splat<V> (run.maximum);
    for (i = 0; i < padded; i += width)
    {
        const V gr = load<V> (envelope + i);
        const auto applies = gr > 0.001;
        V gain = splat<V> (1.0);
        if (anyLane<V> (applies))
        {
            gain = select<V> (applies, gainOfNegativeDb<V> (gr), gain);
            largest = max<V> (largest, select<V> (applies, gr, largest));
        }
        store (work + i, gain);
    }
    run.maximum = maxLane<V> (largest);

    for (int c = 0; c < run.count; ++c)
    {
        double* x = run.channels[c] + start;
        for (i = 0; i + width <= length; i += width)
            store (x + i, load<V> (x + i) * load<V> (work + i));
        for (; i < length; ++i)
            x[i] *= work[i];
    }
}

} // namespace

void followDetector (SimdLevel level, DetectorFollower& follower, const double* detector, int n) noexcept
{
    // Compiled for the same instruction set as the grip chunks, so it rounds as they do.
    simd::dispatch (level, [&] (auto) V19_KERNEL
    {
        double e = follower.state;
        for (int i = 0; i < n; ++i)
        {
            const double x = detector[i];
            e += (x - e) * (x > e ? follower.attack : follower.release);
            follower.envelope[i] = e;
        }
        follower.state = e;
    });
}

void limitGripChunk (SimdLevel level, GripRun& run, int start, int length, float* grOut) noexcept
{
    length = std::clamp (length, 0, GripRun::chunkLength);
    simd::dispatch (level, [&] (auto w) V19_KERNEL
    {
        limitWith<simd::VectorOf<decltype (w)>> (run, start, length, grOut);
    });
}
