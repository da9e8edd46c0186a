#include "editor/MeteringFeeds.h"

#include <cmath>
#include <limits>

namespace meteringFeeds
{
namespace
{
constexpr float silenceDb = -140.0f;
constexpr float noValue = std::numeric_limits<float>::quiet_NaN();

bool isBypassed (const PluginProcessor& p) noexcept
{
    return ParameterCache::load (p.parameterCache.cachedBypass) > 0.5f;
}
} // namespace

bool isFresh (double stampMs, double nowMs) noexcept
{
    return nowMs - stampMs < staleAfterMs;
}

InputMeterReading readInputMeter (const PluginProcessor& p, double nowMs)
{
    const auto& readouts = p.getLimiterReadouts();
    InputMeterReading reading;

    if (! isBypassed (p) && isFresh (readouts.inputLevelStampMs.load (std::memory_order_relaxed), nowMs))
    {
        reading.levelLeftDb = readouts.inputLevelLeftDb.load (std::memory_order_relaxed);
        reading.levelRightDb = readouts.inputLevelRightDb.load (std::memory_order_relaxed);
    }

    reading.peakLeftDb = p.getMeter().getInputPeakLeftDb();
    reading.peakRightDb = p.getMeter().getInputPeakRightDb();
    return reading;
}

PluginProcessor::GRStripSample takeGrSample (PluginProcessor& p, double nowMs)
{
    // Taken even when stale, so old peaks never show up once audio returns.
    const auto sample = p.takeGRStripSample();
    return isFresh (p.getMeter().getAudioStampMs(), nowMs) ? sample : PluginProcessor::GRStripSample {};
}

bool nextCommitOffer (bool offered, float shaped) noexcept
{
    if (! std::isfinite (shaped))
        return false;

    if (shaped <= -0.1f)
        return true;

    if (shaped >= -0.02f)
        return false;

    return offered;
}

std::optional<float> committedTrimDb (float currentTrimDb, float shaped) noexcept
{
    if (! std::isfinite (shaped) || shaped >= -0.05f)
        return std::nullopt;

    return juce::jlimit (-12.0f, 6.0f, currentTrimDb + shaped);
}

void refreshLoudnessPanel (const PluginProcessor& p, LoudnessPanel& panel, LoudnessPollState& state, bool matchOn, double nowMs)
{
    const auto& meter = p.getMeter();
    const bool bypassed = isBypassed (p);
    const bool fresh = isFresh (meter.getAudioStampMs(), nowMs);

    const auto layoutName = p.getLayoutName();
    const bool hasLfe = meter.getLfeChannelCount() > 0;
    panel.setLayoutInfo (layoutName, layoutName == "STEREO", hasLfe);

    if (hasLfe)
        panel.setLfePeak (meter.getLfePeakDb());

    panel.setLufsIntegrated (meter.getIntegratedLufs());
    panel.setLufsShortTerm (bypassed ? silenceDb : meter.getShortTermLufs());
    panel.setLufsMomentary (bypassed ? silenceDb : meter.getMomentaryLufs());
    panel.setLra (meter.getLoudnessRange());

    panel.groupVisible = p.isGroupShown();
    panel.groupHeld = p.isGroupHeld();

    if (panel.groupVisible)
    {
        const auto& link = p.getKeyLink();
        panel.groupLufsIntegrated = link.getGroupIntegratedLufs();
        panel.groupTruePeakMax = link.getGroupTruePeakMaxDb();
        panel.groupLoudnessRange = link.getGroupLoudnessRange();
    }

    const bool referenceAvailable = p.meterRef51Allowed.load();
    panel.setRefLiveAvailable (referenceAvailable, referenceAvailable && meter.getActiveReference() == 1);

    if (panel.referenceAvailable && panel.reference51Active)
        panel.foldDownTruePeak = meter.getFoldDownTruePeakDb();

    panel.setSamplePeakOut (meter.getSamplePeakDb());
    panel.setTruePeakMax (meter.getTruePeakMaxDb());
    panel.setPlr (meter.plr());
    panel.setCorrelation (fresh && ! bypassed ? meter.getCorrelation() : 1.0f);
    panel.setTrimPeak (meter.getTrimPeakDb());
    panel.setGrSlow (bypassed ? 0.0f : -meter.getSustainedGainReductionDb());
    panel.setGrFast (bypassed ? 0.0f : -meter.getPeakGainReductionDb());
    panel.setGrMax (-meter.getGainReductionMaxDb());
    panel.setNoOver (meter.isClipClear());

    if (bypassed)
        panel.setMatch (noValue, matchOn);
    else if (matchOn)
        panel.setMatch (meter.matchDrift(), true);
    else
        panel.setMatch (meter.integratedDelta(), false);

    // A fresh capture: the match label's brightness cycles for two seconds.
    if (matchOn && ! state.prevMatchOn && meter.hasBothIntegrated())
        panel.flashMatchCaptured();

    state.prevMatchOn = matchOn;

    state.commitAvailable = nextCommitOffer (state.commitAvailable, getShapedLoudnessDifference (meter));
    panel.setMatchAvailable (state.commitAvailable);
}
} // namespace meteringFeeds
