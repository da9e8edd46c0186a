// The editor's side of the metering region: the feeds it installs in the input meter, the
// gain-reduction strip and the loudness panel, and the loudness panel's poll.
#include "editor/PluginEditor.h"
#include "processor/StringIds.h"

// The panel's reset targets are the meter's by number; onLoudnessReset passes them on as such.
static_assert ((int) LoudnessPanel::ResetTarget::truePeak == MeterResetTarget::truePeakOut);
static_assert ((int) LoudnessPanel::ResetTarget::samplePeak == MeterResetTarget::samplePeak);
static_assert ((int) LoudnessPanel::ResetTarget::lfePeak == MeterResetTarget::lfePeak);
static_assert ((int) LoudnessPanel::ResetTarget::trimPeak == MeterResetTarget::trimPeak);
static_assert ((int) LoudnessPanel::ResetTarget::gainReductionMax == MeterResetTarget::gainReductionMax);
static_assert ((int) LoudnessPanel::ResetTarget::integratedLoudness == MeterResetTarget::integrated);
static_assert ((int) LoudnessPanel::ResetTarget::loudnessRange == MeterResetTarget::loudnessRange);
static_assert ((int) LoudnessPanel::ResetTarget::foldDownTruePeak == MeterResetTarget::foldDownTruePeak);
static_assert ((int) LoudnessPanel::ResetTarget::all == MeterResetTarget::all);

void PluginEditor::wireMeteringFeeds()
{
    auto& inputMeter = metering.getInputMeter();
    inputMeter.onPoll = [this] (InputMeter& meter) {
        const auto reading = pollInputMeter();
        meter.setLevels (reading.levelLeftDb, reading.levelRightDb);
        meter.setPeaks (reading.peakLeftDb, reading.peakRightDb);
    };
    inputMeter.onPeakReset = [this] (bool right) { onInputPeakReset (right); };

    auto& strip = metering.getGRStrip();
    strip.sampleProvider = [this] {
        const auto sample = pollGrSample();
        return GRStrip::GRSample { sample.stabilisedDb, sample.totalDb };
    };

    // The stored range (always negative; -4 when none is stored).
    strip.setRangeDb (processor.getGrStripRange());
    strip.onRangeChanged = [this] (int rangeDb) { onGrRangeChanged (rangeDb); };

    auto& panel = metering.getLoudnessPanel();
    panel.onPoll = [this] (LoudnessPanel& p) { refreshLoudnessPanel (p); };
    trimSliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameters, ids::trim,
                                                                                                   panel.trimSlider);
    panel.onReset = [this] (LoudnessPanel::ResetTarget target) { onLoudnessReset ((int) target); };
    panel.onCommitMatch = [this] { onCommitMatch(); };
    panel.onReferenceToggled = [this] (bool active51) { onReferenceToggled (active51); };
}

void PluginEditor::refreshLoudnessPanel (LoudnessPanel& panel)
{
    header.setLayoutName (processor.getLayoutName());
    meteringFeeds::refreshLoudnessPanel (processor, panel, loudnessPoll, isMatchOn(), hiResNow());

    // The same poll keeps the controls up to date.
    refreshControls();
}
