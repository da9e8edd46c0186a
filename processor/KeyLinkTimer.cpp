// Timer 9 (50 ms): Key Link's watchdog, the latency the lag adds, Match switched off when its
// held measurement is gone, the host's gain reduction readouts outside the audio thread, and
// the parameter values an LV2 host is told after construction and restores.
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

#include <cmath>

void PluginProcessor::timerCallback (int timerID)
{
    if (timerID != linkTimerId)
        return;

    // The watchdog that serves resets while no audio arrives.
    engine.checkKeyLinkHeartbeat (isNonRealtime());

    bool leftFixedLag = false;
    {
        const juce::ScopedLock lock (linkLock);
        auto& link = engine.getKeyLink();
        // The fixed lag holds for offline renders only.
        if (! isNonRealtime() && link.isFixedLagMode())
        {
            link.setFixedLagMode (false);
            leftFixedLag = true;
        }
    }

    if (latencyUpdateRequested.exchange (false) || leftFixedLag || ! isNonRealtime())
        updateLatency();

    turnMatchOffWhenGone();
    refreshHostGainReduction();
    tellLv2HostValuesWhenDue();
}

void PluginProcessor::refreshHostGainReduction() noexcept
{
    const bool bypassed = ParameterCache::load (parameterCache.cachedBypass) > 0.5f;
    const auto readouts = getGainReductionReadouts();
    const float g = VUDGainReductionExtension::hostValueDb (bypassed, readouts.sustainedDb, readouts.peakDb);
    gainReductionExtension.setGainReductionDb (g);

    auto* parameter = parameters.getParameter (ids::gainReduction);
    if (parameter == nullptr || audioThreadDrivesGainReduction())
        return;

    static const juce::NormalisableRange<float> hostRange (0.0f, 1.0f, 1e-5f, 0.43f);
    const float value = hostRange.convertTo0to1 (g / 35.0f);
    auto& lastSent = engine.getGainReductionFeed().lastValueSent();
    if (std::abs (value - lastSent.load()) > 1e-5f)
    {
        parameter->setValueNotifyingHost (value);
        lastSent.store (value);
    }
}
