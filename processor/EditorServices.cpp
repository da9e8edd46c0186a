#include "engine/SkyLevelFollower.h"
#include "processor/GrStripRange.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

#include <cmath>

namespace
{
constexpr float gainEmphasisThresholdDb = 1.5f;
constexpr double gainEmphasisHoldSeconds = 0.5;
} // namespace

void PluginProcessor::setSkyTau (float seconds) noexcept
{
    skyTauSeconds.store ((float) SkyLevelFollower::requestedTau (seconds), std::memory_order_relaxed);
    engine.setSkyTau (seconds); // the follower takes a non-finite value as its default
}

int PluginProcessor::getGrStripRange() const { return grStripRange::fromText (getExtra (ids::grStripMaxRange)); }

PluginProcessor::GRStripSample PluginProcessor::takeGRStripSample() noexcept
{
    auto& readouts = engine.getReadouts();
    // The peak only rises on the audio thread (compare-and-swap), so taking it here loses nothing.
    const float fastPeakDb = readouts.fastGainReductionMaxDb.exchange (0.0f);

    if (ParameterCache::load (parameterCache.cachedBypass) > 0.5f)
        return {};

    const float stabilised = readouts.skyGainReductionDb.load (std::memory_order_relaxed);
    return { stabilised, stabilised - fastPeakDb };
}

bool PluginProcessor::resetMeterReadout (int target) noexcept
{
    if (target == MeterResetTarget::all)
    {
        requestMeterResetAll();
        return true;
    }

    return engine.getMeter().resetForTarget (target);
}

void PluginProcessor::resetInputPeak (bool right) noexcept
{
    if (right)
        engine.getMeter().resetInputPeakRight();
    else
        engine.getMeter().resetInputPeakLeft();
}

void PluginProcessor::publishEditorReadouts() noexcept
{
    double tempo = 0.0;

    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm(); bpm && std::isfinite (*bpm) && *bpm > 0.0)
                tempo = *bpm;

    hostTempo.store (tempo, std::memory_order_relaxed);

    const int blockSamples = engine.getHostBlockLength();

    if (engine.takeBlockFastGainReductionDb() > gainEmphasisThresholdDb)
        gainReductionHoldSamples = (int) std::lround (gainEmphasisHoldSeconds * engine.getSampleRate());
    else
        gainReductionHoldSamples = std::max (0, gainReductionHoldSamples - blockSamples);

    gainReductionHoldActive.store (gainReductionHoldSamples > 0, std::memory_order_relaxed);
}
