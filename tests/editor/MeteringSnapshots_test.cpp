#include "editor/PluginEditor.h"
#include "processor/StringIds.h"
#include "tests/support/CaseName.h"
#include "tests/support/LoudProgram.h"
#include "tests/editor/MeteringTestSupport.h"

// The editor's metering region on a real processor, written as PNG snapshots for people to
// look at: idle, limiting hard, and a 7.1.4 layout measuring its 5.1 fold-down. Each in both
// phosphors, at the design width and at 1.5 times it, with the whole editor beside it.
namespace
{
using testing_support::ProcessorRig;

struct SnapshotCase
{
    std::string name;
    juce::AudioChannelSet layout;
    float gainDb;
    double seconds;
    bool foldDown;
};

void PrintTo (const SnapshotCase& c, std::ostream* os) { *os << c.name; }

class MeteringSnapshots : public testing::TestWithParam<SnapshotCase>
{
};

TEST_P (MeteringSnapshots, DrawTheProcessorsMeters)
{
    const auto& param = GetParam();
    ProcessorRig rig (param.layout);
    auto& processor = *rig.processor;
    processor.setMeterRef51 (param.foldDown);
    rig.prepare (48000.0, 512);
    rig.set (ids::gain, param.gainDb);

    PluginEditor editor (processor);
    double nowMs = 0.0;
    editor.setMeterClock ([&] { return nowMs; });
    auto& region = editor.getMetering();
    auto& strip = region.getGRStrip();

    if (param.gainDb > 0.0f)
        strip.setRangeDb (-12);  // as an engineer zooms out for heavy limiting

    // Six seconds of strip history, with audio running through the processor between ticks.
    for (int i = 0; i < GRStrip::historySize; ++i)
    {
        if (param.seconds > 0.0 && i % 6 == 0)
            rig.run (testing_support::loudProgram (48000.0, param.seconds / 30.0, rig.channels()), 512);
        nowMs = processor.getMeter().getAudioStampMs();
        strip.timerCallback();
    }

    region.getInputMeter().timerCallback();
    region.getLoudnessPanel().timerCallback();
    if (param.seconds > 0.0)
        strip.mouseDown (mouseEventAt (strip, { 300.0f, 120.0f }));

    const auto& panel = region.getLoudnessPanel();
    EXPECT_EQ (panel.reference51Active, param.foldDown);
    EXPECT_EQ (panel.hasLfe, param.layout.size() > 2);

    for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        editor.onThemeChosen (type);
        const juce::String suffix = type == PhosphorThemeType::amber ? "_amber" : "_green";

        for (int width : { 780, 1170 })
        {
            editor.setSize (width, juce::roundToInt (width * 643.0 / 780.0));
            const juce::String size = width > 780 ? "_x1.5" : "";
            EXPECT_TRUE (writeSnapshot (snapshotOf (editor), "editor_" + juce::String (param.name) + suffix + size));
            EXPECT_TRUE (writeSnapshot (region.createComponentSnapshot (region.getLocalBounds(), true, editor.getWidth() / 780.0f),
                                        "metering_" + juce::String (param.name) + suffix + size));
        }

        editor.setSize (780, 643);
        EXPECT_EQ (snapshotOf (region).getPixelAt (5, 5), editor.getTheme().getBackground());
    }
}

INSTANTIATE_TEST_SUITE_P (
    States, MeteringSnapshots,
    testing::Values (SnapshotCase { "idle", juce::AudioChannelSet::stereo(), 0.0f, 0.0, false },
                     SnapshotCase { "limitingHard", juce::AudioChannelSet::stereo(), 12.0f, 6.0, false },
                     SnapshotCase { "surround714_foldDown51", juce::AudioChannelSet::create7point1point4(), 6.0f, 4.0, true }),
    CaseName());
} // namespace
