#include "engine/GripKernel.h"
#include "engine/ChannelMaximumKernel.h"
#include "engine/DetectorFollowerStep.h"
#include "engine/LaneMaximum.h"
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
V19_ALWAYS_INLINE V kneeCurve (V level, double threshold, double width, double halfInverseWidth) noexcept
{
    const V over = level - threshold + width / 2.0;
    const V inside = over * over * halfInverseWidth;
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

    // The one-pole on the dB GR rises with the attack pole toward a larger target and falls
    // with the release pole toward a smaller one, as s p + g (1 - p); the g (1 - p) terms are
    // computed here, off the dependency chain. Of the two candidates, the rising one is the
    // larger exactly when g > s if the attack pole is the smaller one (their difference is
    // (s - g) (attack - release)), so the chain is one multiply-add per candidate and their
    // maximum (their minimum in the other case, which the stage never configures).
    // s needs no floor at 0: g >= 0 and p, 1 - p in [0, 1], and products and sums of
    // non-negative doubles round to non-negative ones (s starts at a carried s >= 0).
    const double attackPole = std::clamp (run.attackPole, 0.0, 1.0);
    const double releasePole = std::clamp (run.releasePole, 0.0, 1.0);
    double rising[arrayLength], falling[arrayLength];
    const double halfInverseWidth = 1.0 / (2.0 * run.width);
    const auto storeTarget = [&] (int k, V g) V19_KERNEL
    {
        store (work + k, g);
        store (rising + k, g * (1.0 - attackPole));
        store (falling + k, g * (1.0 - releasePole));
    };
    const auto target = [&] (int k) V19_KERNEL
    {
        const V level = decibelsFloor150<V> (load<V> (work + k));
        return max<V> (kneeCurve<V> (level, run.threshold, run.width, halfInverseWidth), V {});
    };
    // Four vectors wholly under the skip bound have no target; others are computed whole, as
    // a branch per vector would often be mispredicted. Both give the same values: a level
    // under the bound lies under the knee.
    int i = 0;
    for (; i + 4 * width <= padded; i += 4 * width)
    {
        V peak = load<V> (work + i);
        for (int j = width; j < 4 * width; j += width)
            peak = laneMax<V> (peak, load<V> (work + i + j));
        const bool some = anyLane<V> (~(peak < run.skipBelow));
        for (int j = 0; j < 4 * width; j += width)
            storeTarget (i + j, some ? target (i + j) : V {});
    }
    for (; i < padded; i += width)
        storeTarget (i, target (i));

    // Only lane 0 is used.
    const V attack = splat<V> (attackPole), release = splat<V> (releasePole);
    const bool attackIsFaster = attackPole <= releasePole;
    const auto step = [&] (V s, int k) V19_KERNEL
    {
        const V up = mulAdd<V> (s, attack, splat<V> (rising[k])), down = mulAdd<V> (s, release, splat<V> (falling[k]));
        return attackIsFaster ? laneMax<V> (up, down) : select<V> (up < down, up, down);
    };
    V s = splat<V> (std::max (run.envelope, 0.0));
    if (run.follower != nullptr && run.detector != nullptr)
    {
        // The follower keeps the arithmetic of the slope detector's own (engine/SlopeDetector.cpp).
        auto& f = *run.follower;
        const V up = splat<V> (f.attack), down = splat<V> (f.release);
        V e = splat<V> (f.state);
        const double* d = run.detector + start;
        double* out = f.envelope + start;
        for (i = 0; i < length; ++i)
        {
            s = step (s, i);
            envelope[i] = s[0];
            e = followerStep<V> (e, splat<V> (d[i]), up, down);
            out[i] = e[0];
        }
        f.state = e[0];
    }
    else
    {
        for (i = 0; i < length; ++i)
        {
            s = step (s, i);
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
            largest = laneMax<V> (largest, select<V> (applies, gr, largest));
        }
        store (work + i, gain);
    }
    run.maximum = maxLane<V> (largest);

    // Channel by channel: the channels' buffers often lie a multiple of 4 kB apart, and
    // storing to one while loading from the next at the same offset stalls the loads.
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
    simd::dispatch (level, [&] (auto w) V19_KERNEL
    {
        using V = simd::VectorOf<decltype (w)>;
        const V up = simd::splat<V> (follower.attack), down = simd::splat<V> (follower.release);
        V e = simd::splat<V> (follower.state);
        for (int i = 0; i < n; ++i)
        {
            e = simd::followerStep<V> (e, simd::splat<V> (detector[i]), up, down);
            follower.envelope[i] = e[0];
        }
        follower.state = e[0];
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
