#pragma once

// Test-only helpers for the engine: the parameter ranges of the plug-in, a host stand-in
// and a hand-driven clock.

#include "engine/EngineHost.h"
#include "engine/SignalEngine.h"
#include "engine/SmootherBank.h"
#include "processor/ParameterCache.h"

namespace testkit
{
inline juce::NormalisableRange<float> rangeOf (int lane)
{
    switch (lane)
    {
        case SmootherBank::gainLane:    return { -12.0f, 12.0f, 0.1f };
        case SmootherBank::trimLane:    return { -12.0f, 6.0f, 0.1f };
        case SmootherBank::ceilingLane: return { -24.0f, 0.0f, 0.1f };
        default:                        return { 0.0f, 100.0f, 0.1f };
    }
}

inline std::atomic<float>& slotOf (ParameterCache& cache, int lane)
{
    switch (lane)
    {
        case SmootherBank::gainLane:      return cache.cachedGain;
        case SmootherBank::trimLane:      return cache.cachedTrim;
        case SmootherBank::composureLane: return cache.cachedComposure;
        case SmootherBank::gripLane:      return cache.cachedGrip;
        case SmootherBank::energyLane:    return cache.cachedEnergy;
        case SmootherBank::foresightLane: return cache.cachedForesight;
        default:                          return cache.cachedCeiling;
    }
}

inline void bindAll (SmootherBank& bank, ParameterCache& cache)
{
    for (int lane = 0; lane < SmootherBank::numLanes; ++lane)
        bank.bindLane (lane, rangeOf (lane), slotOf (cache, lane));
}

struct FakeHost final : EngineHost
{
    bool offline = false;
    int latency = 3;
    juce::AudioPlayHead* head = nullptr;
    bool isNonRealtime() const noexcept override { return offline; }
    int getReportedLatencySamples() const noexcept override { return latency; }
    juce::AudioPlayHead* getPlayHead() const noexcept override { return head; }
};

// A clock the test moves by hand (milliseconds).
struct ManualClock
{
    double now = 1000.0;
    MillisecondClock function() { return [this] { return now; }; }
};
} // namespace testkit
