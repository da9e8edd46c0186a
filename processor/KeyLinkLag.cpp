// The processor's side of Key Link's lag: the switch, the lag agreed with the peers and the
// latency it adds.
#include "engine/InstanceLinkBus.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

void PluginProcessor::setKeyLink (bool on)
{
    engine.getKeyLink().setSwitch (on, linkSampleRate());
    setExtra (on, ids::linkState, ids::extra);

    if (juce::MessageManager::existsAndIsCurrentThread())
        updateLatency();
    else
        latencyUpdateRequested.store (true);
}

void PluginProcessor::updateLatency()
{
    int pending = 0;
    {
        const juce::ScopedLock lock (linkLock);
        pending = engine.getKeyLink().refreshPendingLatency (wrapperType == wrapperType_AAX, linkSampleRate());
    }

    const int latency = baseLatencySamples + pending;
    if (latency != getLatencySamples())
        setLatencySamples (latency);
}

double PluginProcessor::linkSampleRate() const noexcept
{
    const auto prepared = preparedSampleRate.load();
    return prepared > 0.0 ? prepared : getSampleRate();
}
