// The chunk's calls into Key Link. Until instances can link, every instance runs alone: it
// adds no lag, never decides with a group and publishes nothing; only the requests that a
// lone instance serves itself are taken here.
#include "engine/SignalEngine.h"

int SignalEngine::pollLinkLag() noexcept
{
    return 0;
}

LinkDecision SignalEngine::computeLinkedDecision (int) noexcept
{
    // Alone, the reset-all request clears this instance's meters at once.
    if (resetAllRequest.exchange (false))
    {
        meter.resetAll();
        resetGroupMeter();
    }
    return {};
}

void SignalEngine::publishLinkBlock (int, float, float, float, float, bool, const LinkDecision&) noexcept {}

void SignalEngine::updateLinkPeers() noexcept {}

void SignalEngine::clearLinkSlot() noexcept {}

void SignalEngine::noteBypassedBlockForLink() noexcept {}

float SignalEngine::readGroupReference (std::int64_t) const noexcept
{
    return 0.0f;
}

void SignalEngine::resetGroupMeter() noexcept {}
