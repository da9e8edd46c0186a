#pragma once

#include "engine/SimdVector.h"

namespace simd
{
// One step of the detector's envelope follower, e + (x - e) * pole, rising with `up` and
// falling with `down` (the pole chosen by a lane mask: the comparison flips too often to
// predict). Fused on the wider paths, where it shortens the follower's chain; at Vec2 the
// plain path's separate multiply and add. The grip stage's follower, followDetector and the
// slope detector's block form all step through here, so they round alike on each path.
template <typename V>
V19_ALWAYS_INLINE V followerStep (V e, V x, V up, V down) noexcept
{
    return mulAdd<V> (x - e, select<V> (x > e, up, down), e);
}
} // namespace simd
