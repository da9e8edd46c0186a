#include "editor/MeteringFeeds.h"
#include "processor/PluginProcessor.h"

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

void pollInputMeter (const PluginProcessor& p, InputMeter& meter, double nowMs)
{
    const auto& readouts = p.getLimiterReadouts();
    const bool live = ! isBypassed (p) && isFresh (readouts.inputLevelStampMs.load (std::memory_order_relaxed), nowMs);

    if (live)
        meter.setLevels (readouts.inputLevelLeftDb.load (std::memory_order_relaxed),
                         readouts.inputLevelRightDb.load (std::memory_order_relaxed));
    else
        meter.setLevels (silenceDb, silenceDb);

    meter.setPeaks (p.getMeter().getInputPeakLeftDb(), p.getMeter().getInputPeakRightDb());
}

GRStrip::GRSample takeGrSample (PluginProcessor& p, double nowMs)
{
    // Taken even when stale, so old peaks never show up once audio returns.
    const auto sample = p.takeGRStripSample();

    if (! isFresh (p.getMeter().getAudioStampMs(), nowMs))
        return {};

    return { sample.stabilisedDb, sample.totalDb };
}

// The panel's targets are the meter's reset targets by number.
static_assert ((int) LoudnessPanel::ResetTarget::truePeak == MeterResetTarget::truePeakOut);
static_assert ((int) LoudnessPanel::ResetTarget::samplePeak == MeterResetTarget::samplePeak);
static_assert ((int) LoudnessPanel::ResetTarget::lfePeak == MeterResetTarget::lfePeak);
static_assert ((int) LoudnessPanel::ResetTarget::trimPeak == MeterResetTarget::trimPeak);
static_assert ((int) LoudnessPanel::ResetTarget::gainReductionMax == MeterResetTarget::gainReductionMax);
static_assert ((int) LoudnessPanel::ResetTarget::integratedLoudness == MeterResetTarget::integrated);
static_assert ((int) LoudnessPanel::ResetTarget::loudnessRange == MeterResetTarget::loudnessRange);
static_assert ((int) LoudnessPanel::ResetTarget::foldDownTruePeak == MeterResetTarget::foldDownTruePeak);
static_assert ((int) LoudnessPanel::ResetTarget::all == MeterResetTarget::all);

void resetStatistic (PluginProcessor& p, LoudnessPanel::ResetTarget target)
{
    p.resetMeterReadout ((int) target);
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
        panel.groupLufsIntegrated = link.groupIntegratedLufs.load (std::memory_order_relaxed);
        panel.groupTruePeakMax = link.groupTruePeakMaxDb.load (std::memory_order_relaxed);
        panel.groupLoudnessRange = link.groupLoudnessRange.load (std::memory_order_relaxed);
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
