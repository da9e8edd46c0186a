#include "editor/widgets/MeteringRegion.h"
#include "tests/support/CaseName.h"
#include "tests/editor/MeteringTestSupport.h"

namespace
{
struct RegionCase
{
    std::string name;
    int width;
    juce::Rectangle<int> meter, strip, panel;
};

void PrintTo (const RegionCase& c, std::ostream* os) { *os << c.name; }

class MeteringRegionLayout : public testing::TestWithParam<RegionCase>
{
};

TEST_P (MeteringRegionLayout, MeterLeftPanelFlushRightStripBetween)
{
    PhosphorTheme theme;
    MeteringRegion region (theme);
    region.setBounds (0, 0, GetParam().width, 445);

    EXPECT_EQ (region.getInputMeter().getBounds(), GetParam().meter);
    EXPECT_EQ (region.getGRStrip().getBounds(), GetParam().strip);
    EXPECT_EQ (region.getLoudnessPanel().getBounds(), GetParam().panel);
}

INSTANTIATE_TEST_SUITE_P (
    Widths, MeteringRegionLayout,
    testing::Values (RegionCase { "editor", 760, { 0, 0, 80, 445 }, { 88, 0, 464, 445 }, { 560, 0, 200, 445 } },
                     RegionCase { "w300", 300, { 0, 0, 80, 445 }, { 88, 0, 4, 445 }, { 100, 0, 200, 445 } },
                     RegionCase { "narrowerThanTheMeter", 70, { 0, 0, 70, 445 }, { 70, 0, 0, 445 }, { 70, 0, 0, 445 } }),
    CaseName());

TEST (MeteringRegion, OneHelpCallbackReachesAllThreeWidgets)
{
    PhosphorTheme theme;
    MeteringRegion region (theme);
    region.setBounds (0, 0, 760, 445);
    juce::StringArray help;
    region.setHelpCallback ([&] (const juce::String& text) { help.add (text); });

    auto& meter = region.getInputMeter();
    auto& strip = region.getGRStrip();
    auto& panel = region.getLoudnessPanel();
    meter.mouseEnter (mouseEventAt (meter, { 20.0f, 20.0f }));
    strip.mouseEnter (mouseEventAt (strip, { 100.0f, 100.0f }));
    panel.mouseEnter (mouseEventAt (panel, { 20.0f, 10.0f }));

    EXPECT_EQ (help, (juce::StringArray { InputMeter::getHelpText(), GRStrip::getHelpText(),
                                          LoudnessPanel::getRowHelpText (LoudnessPanel::peakOutRow, false) }));
}
} // namespace
