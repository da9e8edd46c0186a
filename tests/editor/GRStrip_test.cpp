#include "editor/widgets/GRStrip.h"
#include "tests/support/CaseName.h"
#include "tests/editor/MeteringTestSupport.h"

#include <limits>

namespace
{
class GRStripTest : public testing::Test
{
protected:
    GRStripTest()
    {
        strip.setBounds (0, 0, 400, 205); // graph x 30..390, plot y 25..200
        strip.sampleProvider = [this] { return next; };
        strip.onRangeChanged = [this] (int db) { reported.push_back (db); };
    }

    void tick (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            strip.timerCallback();
    }

    PhosphorTheme theme;
    GRStrip strip { theme };
    GRStrip::GRSample next;
    std::vector<int> reported;
};

TEST_F (GRStripTest, SixSecondsScrollThroughTheRingNewestAtTheRight)
{
    for (int i = 0; i < GRStrip::historySize; ++i)
    {
        next = { -(float) i * 0.01f, -(float) i * 0.02f };
        tick();
    }

    EXPECT_FLOAT_EQ (strip.getSampleAtColumn (0).slowDb, 0.0f);
    EXPECT_FLOAT_EQ (strip.getSampleAtColumn (179).slowDb, -1.79f);

    next = { -3.0f, -3.5f };
    tick();
    EXPECT_FLOAT_EQ (strip.getSampleAtColumn (0).slowDb, -0.01f) << "the oldest sample fell off";
    EXPECT_FLOAT_EQ (strip.getSampleAtColumn (179).peakDb, -3.5f);
    EXPECT_EQ (GRStrip::historySize * 33, 5940) << "about six seconds at the 33 ms tick";
}

TEST_F (GRStripTest, AnIdleStripStopsPaintingOnceTheRingHoldsOneValue)
{
    EXPECT_EQ (strip.getRepaintCount(), 0);
    tick (5);
    EXPECT_EQ (strip.getRepaintCount(), 0) << "a silent strip after construction paints nothing";

    next = { -1.0f, -2.0f };
    tick();
    EXPECT_EQ (strip.getRepaintCount(), 1);
    tick (180);
    EXPECT_EQ (strip.getRepaintCount(), 181) << "paints until the whole ring holds the value";
    tick (3);
    EXPECT_EQ (strip.getRepaintCount(), 181);

    next = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() };
    tick (200);
    EXPECT_EQ (strip.getRepaintCount(), 181 + 181) << "NaN reads as no reduction and settles too";
    EXPECT_EQ (strip.getSampleAtColumn (179).slowDb, 0.0f);
}

TEST_F (GRStripTest, ZoomButtonsStepTheRangeAndStopAtTheEnds)
{
    const auto zoomOut = strip.getZoomOutBounds().getCentre();
    const auto zoomIn = strip.getZoomInBounds().getCentre();

    strip.mouseDown (mouseEventAt (strip, zoomIn));
    EXPECT_TRUE (reported.empty()) << "+ at -4 dB does nothing";
    EXPECT_EQ (strip.getRepaintCount(), 0);

    for (int i = 0; i < 4; ++i)
        strip.mouseDown (mouseEventAt (strip, zoomOut));

    EXPECT_EQ (reported, (std::vector<int> { -6, -8, -12 }));
    EXPECT_EQ (strip.getRangeDb(), -12);
    EXPECT_EQ (strip.getRepaintCount(), 3) << "- at -12 dB does not repaint";

    strip.mouseDown (mouseEventAt (strip, zoomIn));
    EXPECT_EQ (reported.back(), -8);
}

TEST_F (GRStripTest, GridLinesFollowTheRange)
{
    EXPECT_EQ (strip.getGridValuesDb(), (std::vector<int> { 0, -1, -2, -3, -4 }));
    strip.setRangeDb (-6);
    EXPECT_EQ (strip.getGridValuesDb(), (std::vector<int> { 0, -2, -4, -6 }));
    strip.setRangeDb (-8);
    EXPECT_EQ (strip.getGridValuesDb(), (std::vector<int> { 0, -2, -4, -6, -8 }));
    strip.setRangeDb (-12);
    EXPECT_EQ (strip.getGridValuesDb(), (std::vector<int> { 0, -3, -6, -9, -12 }));
    EXPECT_FLOAT_EQ (strip.dbToY (0.0f), 25.0f);
    EXPECT_FLOAT_EQ (strip.dbToY (-12.0f), 200.0f);
    EXPECT_FLOAT_EQ (strip.dbToY (-30.0f), 200.0f) << "deeper than the range sits on the bottom edge";
}

struct RangeCase
{
    std::string name;
    int requestedDb;
    int selectedDb;
};

void PrintTo (const RangeCase& c, std::ostream* os) { *os << c.name; }

class GRStripRange : public testing::TestWithParam<RangeCase>
{
};

TEST_P (GRStripRange, SetRangeTakesTheNearestWithoutReporting)
{
    PhosphorTheme theme;
    GRStrip strip (theme);
    bool reported = false;
    strip.onRangeChanged = [&] (int) { reported = true; };
    strip.setRangeDb (-12);

    strip.setRangeDb (GetParam().requestedDb);
    EXPECT_EQ (strip.getRangeDb(), GetParam().selectedDb);
    EXPECT_FALSE (reported);
}

INSTANTIATE_TEST_SUITE_P (Nearest, GRStripRange,
                          testing::Values (RangeCase { "tieGoesToTheSmaller", -5, -4 }, RangeCase { "minus7", -7, -6 },
                                           RangeCase { "minus10", -10, -8 }, RangeCase { "minus20", -20, -12 },
                                           RangeCase { "zero", 0, -4 }, RangeCase { "positive", 3, -4 },
                                           RangeCase { "exact", -8, -8 }),
                          CaseName());

TEST_F (GRStripTest, MarkersRecordTheClickedColumnScrollAndExpire)
{
    for (int i = 0; i < GRStrip::historySize; ++i)
    {
        next = { -1.0f, -1.0f - (float) i * 0.01f };
        tick();
    }

    strip.mouseDown (mouseEventAt (strip, { 29.0f, 100.0f }));
    strip.mouseDown (mouseEventAt (strip, { 391.0f, 100.0f }));
    EXPECT_TRUE (strip.getMarkers().empty()) << "left of the graph and right of NOW";

    strip.mouseDown (mouseEventAt (strip, { 30.0f, 100.0f }));
    strip.mouseDown (mouseEventAt (strip, { 390.0f, 120.0f }));
    ASSERT_EQ (strip.getMarkers().size(), 2u);
    EXPECT_EQ (strip.getMarkers()[0].column, 0);
    EXPECT_EQ (strip.getMarkers()[1].column, 179);
    EXPECT_FLOAT_EQ (strip.getMarkers()[1].valueDb, -2.79f);
    EXPECT_EQ (strip.getMarkers()[1].clickY, 120);

    tick();
    ASSERT_EQ (strip.getMarkers().size(), 1u) << "the oldest column's marker scrolls off after one tick";
    EXPECT_EQ (strip.getMarkers()[0].age, 1);

    const int painted = strip.getRepaintCount();
    tick (10);
    EXPECT_EQ (strip.getRepaintCount(), painted + 10) << "a showing marker keeps the strip painting";
}

TEST_F (GRStripTest, TheSeventeenthMarkerPushesOutTheFirst)
{
    for (int i = 0; i < 17; ++i)
        strip.mouseDown (mouseEventAt (strip, { 100.0f + (float) i * 10.0f, 100.0f }));

    ASSERT_EQ (strip.getMarkers().size(), 16u);
    for (size_t i = 1; i < strip.getMarkers().size(); ++i)
        EXPECT_LT (strip.getMarkers()[i - 1].column, strip.getMarkers()[i].column) << "list order kept";
    EXPECT_EQ (strip.getMarkers().front().column, juce::roundToInt ((110.0f - 30.0f) / 360.0f * 179.0f));
}

TEST_F (GRStripTest, AClickOnAStripWithNoGraphWidthDoesNothing)
{
    for (int width : { 40, 30, 12, 0 })
    {
        strip.setBounds (0, 0, width, 100);
        strip.mouseDown (mouseEventAt (strip, { 30.0f, 50.0f }));
        strip.mouseDown (mouseEventAt (strip, { 20.0f, 50.0f }));
        EXPECT_TRUE (strip.getMarkers().empty()) << width;
    }
}

TEST_F (GRStripTest, PaintsTheAreaTheSpikesAndTheDisabledZoomGlyph)
{
    next = { -2.0f, -3.0f };
    tick (GRStrip::historySize);
    const auto image = snapshotOf (strip);

    // Under -2 dB the history area is filled at alpha 0.4 over the background.
    const auto area = theme.getBackground().overlaidWith (theme.getColour (0.55f).withAlpha ((juce::uint8) 102));
    const int yInside = juce::roundToInt ((strip.dbToY (0.0f) + strip.dbToY (-2.0f)) * 0.5f) + 3;
    EXPECT_EQ (pixelAt (image, 200, yInside), area);
    EXPECT_EQ (pixelAt (image, 200, juce::roundToInt (strip.dbToY (-3.7f))), theme.getBackground()) << "below the spikes";

    // Column 100 (x = 231.1) carries a spike from -2 to -3 dB.
    const auto spike = pixelAt (image, 231, juce::roundToInt (strip.dbToY (-2.5f)));
    EXPECT_GT (spike.getBrightness(), area.getBrightness());
}
} // namespace
