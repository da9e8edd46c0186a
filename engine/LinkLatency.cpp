#include "engine/LinkLatency.h"

#include <algorithm>

namespace linkLatency
{
int defaultLag (int maxBlock) noexcept
{
    const auto blocks = (2 * (std::int64_t) std::max (0, maxBlock) + blockSamples - 1) / blockSamples;
    return (int) std::clamp (blocks, (std::int64_t) minimumDefaultLag, (std::int64_t) maximumDefaultLag);
}

int pendingSamples (const Inputs& in) noexcept
{
    if (! in.hasSlot || ! in.linked || in.maxBlock <= 0)
        return 0;

    auto lag = std::max (in.lag, defaultLag (in.maxBlock));
    if (in.fixedLagMode || lag > maximumDefaultLag)
        lag = maximumDefaultLag;

    if (in.aax)
    {
        // AAX takes at most 8192 samples of latency per 48 kHz of rate.
        const int multiple = in.sampleRate > 100000.0 ? 4 : (in.sampleRate > 50000.0 ? 2 : 1);
        lag = std::min (lag, (multiple * 8192 - in.maxBlock - 3) / blockSamples); // integer division
    }

    const auto samples = lag > 0 ? (std::int64_t) in.maxBlock + (std::int64_t) blockSamples * lag : 0;
    return (int) std::min (samples, (std::int64_t) in.maxBlock + delayRoom);
}
} // namespace linkLatency
