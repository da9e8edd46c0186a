#include "editor/MeteringFeeds.h"
#include "editor/widgets/MeteringRegion.h"
#include "processor/StringIds.h"
#include "tests/support/CaseName.h"
#include "tests/support/LoudProgram.h"
#include "tests/support/WidgetTestSupport.h"

// The metering region fed from a real processor, written as PNG snapshots for people to look
// at: idle, limiting hard, and a 7.1.4 layout measuring its 5.1 fold-down. Each in both
// phosphors and at two window scales.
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

    if (param.seconds > 0.0)
        rig.run (testing_support::loudProgram (48000.0, param.seconds, rig.channels()), 512);

    PhosphorTheme theme;
    ManualClock clock;
    MeteringRegion region (theme, clock.function());
    region.setBounds (0, 0, 760, 445);
    meteringFeeds::LoudnessPollState state;
    const double now = processor.getMeter().getAudioStampMs();

    auto& strip = region.getGRStrip();
    if (param.gainDb > 0.0f)
        strip.setRangeDb (-12);  // as an engineer zooms out for heavy limiting
    strip.sampleProvider = [&] { return meteringFeeds::takeGrSample (processor, now); };
    region.getInputMeter().onPoll = [&] (InputMeter& m) { meteringFeeds::pollInputMeter (processor, m, now); };
    region.getLoudnessPanel().onPoll = [&] (LoudnessPanel& p) { meteringFeeds::refreshLoudnessPanel (processor, p, state, false, now); };

    // Six seconds of strip history: the last second of the program repeated into the ring.
    for (int i = 0; i < GRStrip::historySize; ++i)
    {
        if (param.seconds > 0.0 && i % 6 == 0)
            rig.run (testing_support::loudProgram (48000.0, 0.2, rig.channels()), 512);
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
        theme.setType (type);
        const juce::String suffix = type == PhosphorThemeType::amber ? "_amber" : "_green";
        for (float scale : { 1.0f, 1.5f })
        {
            auto image = region.createComponentSnapshot (region.getLocalBounds(), true, scale);
            writeSnapshot (image, "metering_" + juce::String (param.name) + suffix + (scale > 1.0f ? "_x1.5" : ""));
        }

        // The meter's background fill is the theme's.
        EXPECT_EQ (snapshotOf (region).getPixelAt (5, 5), theme.getBackground());
    }
}

INSTANTIATE_TEST_SUITE_P (
    States, MeteringSnapshots,
    testing::Values (SnapshotCase { "idle", juce::AudioChannelSet::stereo(), 0.0f, 0.0, false },
                     SnapshotCase { "limitingHard", juce::AudioChannelSet::stereo(), 12.0f, 6.0, false },
                     SnapshotCase { "surround714_foldDown51", juce::AudioChannelSet::create7point1point4(), 6.0f, 4.0, true }),
    CaseName());
} // namespace
