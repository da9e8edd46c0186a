#include "tools/render/ReadoutJson.h"

#include "processor/PluginProcessor.h"

namespace render
{
namespace
{
constexpr float noValueDb = -140.0f;

juce::var levelOrNull (float db)
{
    if (! std::isfinite (db) || db <= noValueDb)
        return {};
    return (double) db;
}
} // namespace

juce::String readoutJson (const PluginProcessor& processor)
{
    const auto& meter = processor.getMeter();
    const auto& limiter = processor.getLimiterReadouts();
    const bool hasIntegrated = meter.getIntegratedLufs() > noValueDb;

    auto* object = new juce::DynamicObject();
    const juce::var json (object);
    const auto set = [object] (const char* key, juce::var value) { object->setProperty (key, std::move (value)); };

    set ("latency", processor.getLatencySamples());
    set ("inputPeakLeft", levelOrNull (meter.getInputPeakLeftDb()));
    set ("inputPeakRight", levelOrNull (meter.getInputPeakRightDb()));
    set ("samplePeak", levelOrNull (meter.getSamplePeakDb()));
    set ("lfePeak", levelOrNull (meter.getLfePeakDb()));
    set ("trimPeak", levelOrNull (meter.getTrimPeakDb()));
    set ("truePeak", levelOrNull (meter.getOutputTruePeakDb()));
    set ("truePeakMax", levelOrNull (meter.getTruePeakMaxDb()));
    set ("foldDownTruePeak", levelOrNull (meter.getFoldDownTruePeakDb()));
    set ("clip", ! meter.isClipClear());
    set ("momentary", levelOrNull (meter.getMomentaryLufs()));
    set ("shortTerm", levelOrNull (meter.getShortTermLufs()));
    set ("integrated", levelOrNull (meter.getIntegratedLufs()));
    set ("inputShortTerm", levelOrNull (meter.getInputShortTermLufs()));
    set ("inputIntegrated", levelOrNull (meter.getInputIntegratedLufs()));
    set ("loudnessRange", hasIntegrated ? juce::var ((double) meter.getLoudnessRange()) : juce::var());
    set ("plr", hasIntegrated && meter.getTruePeakMaxDb() > noValueDb ? juce::var ((double) meter.plr()) : juce::var());
    set ("correlation", (double) meter.getCorrelation());
    set ("sustainedGainReduction", (double) meter.getSustainedGainReductionDb());
    set ("peakGainReduction", (double) meter.getPeakGainReductionDb());
    set ("gainReductionMax", (double) meter.getGainReductionMaxDb());
    set ("skyGainReduction", (double) limiter.skyGainReductionDb.load());
    set ("fastGainReductionMax", (double) limiter.fastGainReductionMaxDb.load());
    set ("inputLevelLeft", levelOrNull (limiter.inputLevelLeftDb.load()));
    set ("inputLevelRight", levelOrNull (limiter.inputLevelRightDb.load()));
    return juce::JSON::toString (json, true);
}
} // namespace render
