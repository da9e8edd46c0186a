#include "engine/GroupReferenceRing.h"

#include <algorithm>

void GroupReferenceRing::prepare (int maxBlock, int stepSamples)
{
    const auto wanted = (4 * (std::int64_t) std::max (1, maxBlock) + 18432) / std::max (1, stepSamples) + 64;
    std::int64_t length = 1;
    while (length < wanted)
        length *= 2;
    values.assign ((std::size_t) length, 0.0f);
    mask = (std::uint64_t) length - 1;
    forget();
}

void GroupReferenceRing::write (std::int64_t step, float value) noexcept
{
    if (values.empty())
        return;
    if (last == noLinkPosition || step != last + 1)
        first = step;
    last = step;
    values[indexOf (step)] = value;
}

float GroupReferenceRing::read (std::int64_t step, float fallback) const noexcept
{
    if (values.empty() || last == noLinkPosition)
        return fallback;
    const auto oldest = std::max (first, last - (std::int64_t) values.size() + 1);
    return values[indexOf (std::clamp (step, oldest, last))];
}
