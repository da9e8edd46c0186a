#include "engine/InstanceLinkBus.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

namespace
{
constexpr int linkBlockSamples = 512;
constexpr int minimumLinkLag = 8;
constexpr int maximumDefaultLinkLag = 32;
constexpr int maximumPeerLag = 64;
} // namespace

int PluginProcessor::defaultLinkLag() const noexcept
{
    const auto maxBlock = std::max (0, getBlockSize());
    const auto blocks = (2 * maxBlock + linkBlockSamples - 1) / linkBlockSamples; // ceil, non-negative
    return std::clamp (blocks, minimumLinkLag, maximumDefaultLinkLag);
}

int PluginProcessor::maxPeerLag (int start) const noexcept
{
    const auto rate = getSampleRate();
    if (keyLinkSlot < 0 || keyLinkSlot >= InstanceLinkBus::numSlots || ! (rate > 0.0))
        return start;

    auto lag = start;

    for (int i = 0; i < InstanceLinkBus::numSlots; ++i)
    {
        const auto& slot = linkBus->slots[(size_t) i];
        if (i == keyLinkSlot || slot.used.load() == 0 || slot.linked.load() == 0)
            continue;

        if (slot.sampleRate.load() != rate || slot.endPosition.load() == noLinkPosition)
            continue;

        lag = std::max (lag, std::min ((int) slot.lag.load(), maximumPeerLag));
    }

    return lag;
}
