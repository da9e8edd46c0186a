#include "engine/GripKernel.h"
#include "engine/ChannelMaximumKernel.h"
#include "engine/DetectorFollowerStep.h"
#include "engine/LaneMaximum.h"
#include "engine/MultiplyChannels.h"
#include "engine/SimdDispatch.h"
#include "engine/VectorDecibels.h"

#include <algorithm>
#include <cstring>

namespace
{
using namespace simd;

// Arrays hold whole vectors; lanes past the chunk's end are padding, computed and ignored.
constexpr int arrayLength = GripRun::chunkLength + simd::maxWidth;

// The knee's constants for one chunk, as vectors (kept in registers, not reread from the run).
template <typename V>
struct Knee
{
    V threshold, low, high, halfWidth, halfInverseWidth;

    explicit Knee (const GripRun& run) noexcept
        : threshold (splat<V> (run.threshold)), low (splat<V> (run.threshold - run.width / 2.0)),
          high (splat<V> (run.threshold + run.width / 2.0)), halfWidth (splat<V> (run.width / 2.0)),
          halfInverseWidth (splat<V> (1.0 / (2.0 * run.width)))
    {
    }

    // The target GR (dB, at least 0) for a vector of magnitudes.
    V19_ALWAYS_INLINE V target (V magnitude) const noexcept
    {
        const V level = decibelsFloor150<V> (magnitude);
        const V over = level - threshold + halfWidth;
        const V inside = over * over * halfInverseWidth;
        const V g = select<V> (level <= low, V {}, select<V> (level >= high, level - threshold, inside));
        return max<V> (g, V {});
    }
};

template <typename V>
V19_ALWAYS_INLINE void limitWith (GripRun& run, int start, int length, float* grOut) noexcept
{
    constexpr int width = widthOf<V>;
    const int padded = (length + width - 1) / width * width;
    double work[arrayLength]; // channel maximum, knee target, then gain
    double envelope[arrayLength];

    // The magnitudes: the caller's detector where whole vectors of it lie in the chunk, the
    // rest (or all, when the stage detects itself) from `work`, padded with 0.
    const int whole = run.detector != nullptr ? length / width * width : 0;
    const double* magnitudes = run.detector != nullptr ? run.detector + start : work;
    if (run.detector != nullptr)
        std::copy (run.detector + start + whole, run.detector + start + length, work + whole);
    else
        channelMaximum<V> (run.channels, run.count, start, length, work);
    std::fill (work + length, work + padded, 0.0);
    const auto magnitudeAt = [&] (int k) V19_KERNEL { return load<V> (k < whole ? magnitudes + k : work + k); };

    // Four vectors wholly under the skip bound have no target; others are computed whole, as
    // a branch per vector would often be mispredicted. Both give the same values: a level
    // under the bound lies under the knee.
    const Knee<V> knee (run);
    const double skipBelow = run.skipBelow;
    int i = 0;
    for (; i + 4 * width <= padded; i += 4 * width)
    {
        V peak = magnitudeAt (i);
        for (int j = width; j < 4 * width; j += width)
            peak = laneMax<V> (peak, magnitudeAt (i + j));
        if (anyLane<V> (~(peak < skipBelow)))
            for (int j = 0; j < 4 * width; j += width)
                store (work + i + j, knee.target (magnitudeAt (i + j)));
        else
            for (int j = 0; j < 4 * width; j += width)
                store (work + i + j, V {});
    }
    for (; i < padded; i += width)
        store (work + i, knee.target (magnitudeAt (i)));

    // The one-pole on the dB GR rises with the attack pole toward a larger target and falls
    // with the release pole toward a smaller one, as s p + g (1 - p); the g (1 - p) products
    // are off the dependency chain. Of the two candidates, the rising one is the larger
    // exactly when g > s if the attack pole is the smaller one (their difference is
    // (s - g) (attack - release)), so the chain is one multiply-add per candidate and their
    // maximum (their minimum in the other case, which the stage never configures).
    // s needs no floor at 0: g >= 0 and p, 1 - p in [0, 1], and products and sums of
    // non-negative doubles round to non-negative ones (s starts at a carried s >= 0).
    // The chains run in lane 0 of a Vec2, rounding as V does (mulAddAs).
    using Lane = Vec2;
    const double attackPole = std::clamp (run.attackPole, 0.0, 1.0);
    const double releasePole = std::clamp (run.releasePole, 0.0, 1.0);
    const Lane attack = splat<Lane> (attackPole), release = splat<Lane> (releasePole);
    const Lane attackRest = splat<Lane> (1.0 - attackPole), releaseRest = splat<Lane> (1.0 - releasePole);
    const bool attackIsFaster = attackPole <= releasePole;
    const auto step = [&] (Lane s, int k) V19_KERNEL {
        const Lane g = Lane { work[k], 0.0 };
        const Lane up = mulAddAs<V> (s, attack, g * attackRest), down = mulAddAs<V> (s, release, g * releaseRest);
        return attackIsFaster ? laneMax<Lane> (up, down) : select<Lane> (up < down, up, down);
    };
    Lane s = splat<Lane> (std::max (run.envelope, 0.0));
    if (run.follower != nullptr && run.detector != nullptr)
    {
        // The follower keeps the arithmetic of the slope detector's own (engine/SlopeDetector.cpp).
        auto& f = *run.follower;
        const Lane up = splat<Lane> (f.attack), down = splat<Lane> (f.release);
        Lane e = splat<Lane> (f.state);
        const double* d = run.detector + start;
        double* out = f.envelope + start;
        for (i = 0; i < length; ++i)
        {
            s = step (s, i);
            envelope[i] = s[0];
            e = followerStep<V, Lane> (e, Lane { d[i], 0.0 }, up, down);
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

    // Gain 1 where the GR is at or below 0.001 dB: multiplying by it leaves the sample as is.
    // The GR readout is taken in the same pass.
    V largest = splat<V> (run.maximum);
    for (i = 0; i < padded; i += width)
    {
        const V gr = load<V> (envelope + i);
        if (grOut != nullptr && i + width <= length)
        {
            const auto single = __builtin_convertvector(gr, FloatsOf<V>);
            std::memcpy (grOut + i, &single, sizeof (single));
        }
        else if (grOut != nullptr)
            for (int k = i; k < length; ++k)
                grOut[k] = (float) envelope[k];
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

    multiplyChannels<V> (work, length, run.channels, run.count, start);
}

} // namespace

void followDetector (SimdLevel level, DetectorFollower& follower, const double* detector, int n) noexcept
{
    // Compiled for the same instruction set as the grip chunks, so it rounds as they do.
    simd::dispatch (level, [&] (auto w) V19_KERNEL {
        using V = simd::VectorOf<decltype (w)>;
        using Lane = simd::Vec2;
        const Lane up = simd::splat<Lane> (follower.attack), down = simd::splat<Lane> (follower.release);
        Lane e = simd::splat<Lane> (follower.state);
        for (int i = 0; i < n; ++i)
        {
            e = simd::followerStep<V, Lane> (e, Lane { detector[i], 0.0 }, up, down);
            follower.envelope[i] = e[0];
        }
        follower.state = e[0];
    });
}

void limitGripChunk (SimdLevel level, GripRun& run, int start, int length, float* grOut) noexcept
{
    length = std::clamp (length, 0, GripRun::chunkLength);
    simd::dispatch (level, [&] (auto w) V19_KERNEL {
        limitWith<simd::VectorOf<decltype (w)>> (run, start, length, grOut);
    });
}
