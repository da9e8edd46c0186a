#include "editor/widgets/InputMeter.h"
#include "editor/Utf8.h"
#include "tests/support/CaseName.h"
#include "tests/editor/MeteringTestSupport.h"

#include <limits>

namespace
{
class InputMeterTest : public testing::Test
{
protected:
    InputMeterTest()
    {
        meter.setBounds (0, 0, 80, 200);
        meter.onPoll = [this] (InputMeter& m) {
            m.setLevels (level[0], level[1]);
            m.setPeaks (peak[0], peak[1]);
        };
    }

    PhosphorTheme theme;
    ManualClock clock;
    InputMeter meter { theme, clock.function() };
    float level[2] { -140.0f, -140.0f };
    float peak[2] { -140.0f, -140.0f };
};

TEST_F (InputMeterTest, BarsFillFromTheFloorAndThePeakTickSitsAtTheHeldPeak)
{
    level[0] = -30.0f; // half of the 170-pixel slot
    level[1] = 6.0f;   // beyond full scale: the whole slot
    peak[0] = -12.0f;  // tick at 16 + 170 - 136 - 1 = 49..51
    meter.timerCallback();

    const auto image = snapshotOf (meter);
    const auto fill = theme.getColour (0.55f);
    const auto background = theme.getBackground();

    EXPECT_EQ (pixelAt (image, 22, 150), fill);
    EXPECT_EQ (pixelAt (image, 22, 95), background);
    EXPECT_EQ (pixelAt (image, 22, 50), theme.getColour (0.85f));
    EXPECT_EQ (pixelAt (image, 61, 20), fill);
    EXPECT_EQ (pixelAt (image, 61, 184), fill);
}

TEST_F (InputMeterTest, APeakAtTheScaleFloorDrawsNoTickAndNaNDrawsNothing)
{
    peak[0] = -60.0f;
    level[1] = std::numeric_limits<float>::quiet_NaN();
    peak[1] = std::numeric_limits<float>::quiet_NaN();
    meter.timerCallback();

    const auto image = snapshotOf (meter);
    EXPECT_EQ (pixelAt (image, 22, 180), theme.getBackground());
    for (int y = 17; y < 184; y += 8)
        EXPECT_EQ (pixelAt (image, 61, y), theme.getBackground()) << y;
}

TEST_F (InputMeterTest, RepaintsOnlyWhenAReadingChanges)
{
    meter.timerCallback();
    const int afterFirst = meter.getRepaintCount();
    EXPECT_EQ (afterFirst, 1) << "the first tick always paints";

    meter.timerCallback();
    meter.timerCallback();
    EXPECT_EQ (meter.getRepaintCount(), afterFirst);

    level[1] = -20.0f;
    meter.timerCallback();
    EXPECT_EQ (meter.getRepaintCount(), afterFirst + 1);

    peak[0] = std::numeric_limits<float>::quiet_NaN();
    meter.timerCallback();
    meter.timerCallback();
    EXPECT_EQ (meter.getRepaintCount(), afterFirst + 2) << "a NaN reading is no change the second time";
}

TEST_F (InputMeterTest, AClickFlashesForOneHundredMillisecondsThenPaintsOnceMore)
{
    std::vector<bool> resets;
    meter.onPeakReset = [&] (bool right) { resets.push_back (right); };
    meter.timerCallback();

    meter.mouseDown (mouseEventAt (meter, { 20.0f, 100.0f }));
    ASSERT_EQ (resets, std::vector<bool> { false });
    const int afterClick = meter.getRepaintCount();

    clock.nowMs += 50.0;
    meter.timerCallback();
    clock.nowMs += 40.0;
    meter.timerCallback();
    EXPECT_EQ (meter.getRepaintCount(), afterClick + 2) << "every tick while the flash lasts";

    clock.nowMs += 20.0;
    meter.timerCallback();
    EXPECT_EQ (meter.getRepaintCount(), afterClick + 3) << "one more as it ends";
    meter.timerCallback();
    EXPECT_EQ (meter.getRepaintCount(), afterClick + 3);
}

TEST_F (InputMeterTest, ClicksReachTheirSideOnlyOnABar)
{
    std::vector<bool> resets;
    meter.onPeakReset = [&] (bool right) { resets.push_back (right); };
    meter.onPoll = nullptr;

    meter.mouseDown (mouseEventAt (meter, { 60.0f, 5.0f }));
    meter.mouseDown (mouseEventAt (meter, { 28.0f, 100.0f })); // just right of the left bar
    meter.mouseDown (mouseEventAt (meter, { 16.0f, 199.0f }));
    EXPECT_EQ (resets, (std::vector<bool> { true, false }));
}

TEST_F (InputMeterTest, HoverMovesFromBarToGapToBarAndHelpFollowsEnterAndExit)
{
    juce::StringArray help;
    meter.onHelpText = [&] (const juce::String& text) { help.add (text); };

    meter.mouseEnter (mouseEventAt (meter, { 20.0f, 50.0f }));
    meter.mouseMove (mouseEventAt (meter, { 20.0f, 50.0f }));
    EXPECT_EQ (meter.getHoveredBar(), 0);
    meter.mouseMove (mouseEventAt (meter, { 40.0f, 50.0f }));
    EXPECT_EQ (meter.getHoveredBar(), -1);
    meter.mouseMove (mouseEventAt (meter, { 60.0f, 50.0f }));
    EXPECT_EQ (meter.getHoveredBar(), 1);
    meter.mouseExit (mouseEventAt (meter, { 90.0f, 50.0f }));
    EXPECT_EQ (meter.getHoveredBar(), -1);

    EXPECT_EQ (help, (juce::StringArray { InputMeter::getHelpText(), juce::String() }));
}

struct PeakTextCase
{
    std::string name;
    float db;
    const char* expected;
};

void PrintTo (const PeakTextCase& c, std::ostream* os) { *os << c.name; }

class InputMeterPeakText : public testing::TestWithParam<PeakTextCase>
{
};

TEST_P (InputMeterPeakText, ReadsAsTheMeterShowsIt)
{
    EXPECT_EQ (InputMeter::formatPeak (GetParam().db), utf8 (GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P (
    Formats, InputMeterPeakText,
    testing::Values (PeakTextCase { "floor", -140.0f, "\xe2\x88\x92"
                                                      "140.0" },
                     PeakTextCase { "justAboveTheFloorRoundsToIt", -139.95f, "\xe2\x88\x92"
                                                                             "140.0" },
                     PeakTextCase { "belowTheFloor", -300.0f, "\xe2\x88\x92"
                                                              "140.0" },
                     PeakTextCase { "negative", -3.24f, "\xe2\x88\x92"
                                                        "3.2" },
                     PeakTextCase { "tinyNegativeKeepsTheMinus", -0.04f, "\xe2\x88\x92"
                                                                         "0.0" },
                     PeakTextCase { "zeroHasNoSign", 0.0f, "0.0" },
                     PeakTextCase { "overZeroHasNoSign", 1.44f, "1.4" },
                     PeakTextCase { "nanIsNoValue", std::numeric_limits<float>::quiet_NaN(), "" }),
    CaseName());
} // namespace
