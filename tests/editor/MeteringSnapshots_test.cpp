#include "editor/PluginEditor.h"
#include "processor/StringIds.h"
#include "tests/editor/PluginEditorTestAccess.h"
#include "tests/support/CaseName.h"
#include "tests/support/LoudProgram.h"
#include "tests/editor/MeteringTestSupport.h"

// The editor's metering region on a real processor, written as PNG snapshots for people to
// look at: idle, limiting hard, and a 7.1.4 layout measuring its 5.1 fold-down. Each in both
// phosphors, at the design width and at 1.5 times it, with the whole editor beside it; each
// picture checks the strip's reduction area, the thing it is looked at for.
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

// The strip's reduction fill as the renderer blends it over the background.
juce::Colour reductionFill (const PhosphorTheme& theme)
{
    juce::Image swatch (juce::Image::ARGB, 1, 1, true);
    juce::Graphics g (swatch);
    g.fillAll (theme.getBackground());
    g.setColour (theme.getColour (0.55f).withAlpha ((juce::uint8) 102));
    g.fillRect (0, 0, 1, 1);
    return swatch.getPixelAt (0, 0);
}

// Pixels inside the strip's reduction fill (the pixels above and below them are fill too, which
// a grid line's smoothed edge never is) in the newest tenth of the plot, in a picture of the
// metering region at `scale`.
int reductionFillPixels (const juce::Image& region, const GRStrip& strip, float scale, const PhosphorTheme& theme)
{
    const auto fill = reductionFill (theme);
    const auto plot = strip.getBoundsInParent().toFloat().withTrimmedLeft (GRStrip::graphLeft).withTrimmedRight (GRStrip::graphRightMargin).withTrimmedTop (GRStrip::plotTop).withTrimmedBottom (GRStrip::plotBottomMargin);
    const auto newest = plot.withTrimmedLeft (plot.getWidth() * 0.9f) * scale;
    const auto isFill = [&] (int x, int y) { return region.getPixelAt (x, y) == fill; };
    int count = 0;

    for (int y = (int) newest.getY() + 1; y < (int) newest.getBottom() - 1; ++y)
        for (int x = (int) newest.getX(); x < (int) newest.getRight(); ++x)
            count += isFill (x, y - 1) && isFill (x, y) && isFill (x, y + 1) ? 1 : 0;

    return count;
}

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
    inside (editor).setMeterClock ([&] { return nowMs; });
    auto& region = inside (editor).getMetering();
    auto& strip = region.getGRStrip();

    if (param.gainDb > 0.0f)
        strip.setRangeDb (-12); // as an engineer zooms out for heavy limiting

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
        inside (editor).onThemeChosen (type);
        const juce::String suffix = type == PhosphorThemeType::amber ? "_amber" : "_green";

        for (int width : { 780, 1170 })
        {
            editor.setSize (width, juce::roundToInt (width * 643.0 / 780.0));
            const juce::String size = width > 780 ? "_x1.5" : "";
            EXPECT_TRUE (writeSnapshot (snapshotOf (editor), "editor_" + juce::String (param.name) + suffix + size));
            const float scale = (float) editor.getWidth() / 780.0f;
            const auto picture = region.createComponentSnapshot (region.getLocalBounds(), true, scale);
            EXPECT_TRUE (writeSnapshot (picture, "metering_" + juce::String (param.name) + suffix + size));

            // What the picture is for: the strip's area of reduction up to NOW while the limiter
            // works, none while it idles.
            const int filled = reductionFillPixels (picture, strip, scale, inside (editor).getTheme());
            if (param.gainDb > 0.0f)
                EXPECT_GT (filled, 100) << suffix << size;
            else
                EXPECT_EQ (filled, 0) << suffix << size;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    States, MeteringSnapshots,
    testing::Values (SnapshotCase { "idle", juce::AudioChannelSet::stereo(), 0.0f, 0.0, false },
                     SnapshotCase { "limitingHard", juce::AudioChannelSet::stereo(), 12.0f, 6.0, false },
                     SnapshotCase { "surround714_foldDown51", juce::AudioChannelSet::create7point1point4(), 6.0f, 4.0, true }),
    CaseName());
} // namespace
