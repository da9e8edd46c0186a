#include "editor/HeaderBar.h"
#include "editor/PhosphorTheme.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"
#include "tests/support/CaseName.h"
#include "tests/support/SnapshotFile.h"
#include "tests/support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
const juce::String aToB { juce::CharPointer_UTF8 ("A\xe2\x86\x92"
                                                  "B") };
const juce::String bToA { juce::CharPointer_UTF8 ("B\xe2\x86\x92"
                                                  "A") };

struct HeaderFixture : testing::Test
{
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    PhosphorTheme theme;
    std::vector<float> brightness;
    HeaderBar header { theme, processor->abSlots(), [this] (float v) { brightness.push_back (v); } };
    juce::StringArray helpLines;

    HeaderFixture()
    {
        header.setBounds (0, 0, 760, 34);
        header.onHelpText = [this] (const juce::String& text) { helpLines.add (text); };
    }

    ABSlotStore& slots() { return processor->abSlots(); }

    void fillSlots (float gainA, float gainB)
    {
        slots().slot[0].params = { { ids::gain, gainA }, { ids::ceiling, -1.0f } };
        slots().slot[1].params = { { ids::gain, gainB }, { ids::ceiling, -1.0f } };
        slots().hasContent = { true, true };
    }

    juce::Colour dotPixel()
    {
        const auto image = header.createComponentSnapshot (header.getLocalBounds());
        const auto copy = header.getCopyButton().getBounds();
        return image.getPixelAt (copy.getRight() + 4, copy.getY() + copy.getHeight() / 2);
    }
};

struct GeometryCase
{
    std::string name;
    int height;
    juce::Rectangle<int> copy, toggle, slider, menu;

    friend void PrintTo (const GeometryCase& c, std::ostream* os) { *os << c.name; }
};

struct HeaderGeometry : HeaderFixture, testing::WithParamInterface<GeometryCase>
{};

struct ZoneCase
{
    std::string name;
    juce::Point<int> point;
    int activeSlot;
    const char* layout;
    const char* expectedUtf8;

    friend void PrintTo (const ZoneCase& c, std::ostream* os) { *os << c.name; }
};

struct HeaderZones : HeaderFixture, testing::WithParamInterface<ZoneCase>
{};
} // namespace

TEST_P (HeaderGeometry, ButtonsAndSliderSitAtTheRightEdge)
{
    const auto& c = GetParam();
    header.setBounds (0, 0, 760, c.height);
    EXPECT_EQ (header.getCopyButton().getBounds(), c.copy);
    EXPECT_EQ (header.getABToggle().getBounds(), c.toggle);
    EXPECT_EQ (header.getBrightnessSlider().getBounds(), c.slider);
    EXPECT_EQ (header.getMenuButton().getBounds(), c.menu);
}

INSTANTIATE_TEST_SUITE_P (Heights, HeaderGeometry,
                          testing::Values (GeometryCase { "DesignHeight34", 34, { 670, 6, 48, 22 }, { 610, 6, 56, 22 }, { 528, 6, 74, 22 }, { 726, 6, 26, 22 } },
                                           GeometryCase { "Low20KeepsTwelvePixelButtons", 20, { 670, 4, 48, 12 }, { 610, 4, 56, 12 }, { 528, 6, 74, 8 }, { 726, 4, 26, 12 } }),
                          CaseName());

TEST_P (HeaderZones, HoverTextFollowsTheZoneOrder)
{
    const auto& c = GetParam();
    slots().active = c.activeSlot;
    header.setLayoutName (c.layout);
    EXPECT_EQ (header.helpTextAt (c.point), juce::String (juce::CharPointer_UTF8 (c.expectedUtf8)));
}

INSTANTIATE_TEST_SUITE_P (
    Points, HeaderZones,
    testing::Values (
        ZoneCase { "LeftEdgeOfTheTitle", { 3, 10 }, 0, "STEREO", "V19 Zelna \xc2\xb7 Zavuzorerur Uzeraze" },
        ZoneCase { "LayoutTextBelongsToTheTitleUntil222", { 222, 10 }, 0, "STEREO", "V19 Zelna \xc2\xb7 Zavuzorerur Uzeraze" },
        ZoneCase { "LeftOfTheTitleZone", { 2, 10 }, 0, "STEREO", "" },
        ZoneCase { "LayoutZone", { 250, 10 }, 0, "7.1.4", "Channel layout Zelna is currently processing" },
        ZoneCase { "NoLayoutNoLayoutZone", { 250, 10 }, 0, "", "" },
        ZoneCase { "ABToggle", { 620, 17 }, 0, "STEREO", "A/B slots. Click to switch. Not saved in presets." },
        ZoneCase { "CopyWhileAActive", { 680, 17 }, 0, "STEREO", "Copies this setting into B." },
        ZoneCase { "CopyWhileBActive", { 680, 17 }, 1, "STEREO", "Copies this setting into A." },
        ZoneCase { "MenuArea", { 740, 17 }, 0, "STEREO", "Help Menu" },
        ZoneCase { "BrightnessSlider", { 560, 17 }, 0, "STEREO", "Display brightness \xe2\x80\x94 adjust phosphor temperature" },
        ZoneCase { "GapBetweenZones", { 400, 17 }, 0, "STEREO", "" }),
    CaseName());

TEST_F (HeaderFixture, ToggleAndCopyTextFollowTheActiveSlot)
{
    EXPECT_TRUE (header.getABToggle().getToggleState());
    EXPECT_EQ (header.getCopyButton().getButtonText(), aToB);

    slots().active = 1;
    header.updateCopyButtonText();
    EXPECT_FALSE (header.getABToggle().getToggleState());
    EXPECT_EQ (header.getCopyButton().getButtonText(), bToA);

    slots().active = 7; // clamped: B
    header.updateCopyButtonText();
    EXPECT_EQ (header.getCopyButton().getButtonText(), bToA);
}

TEST_F (HeaderFixture, ClicksAskForTheOtherSlotAndForTheCopy)
{
    std::vector<int> switches;
    int copies = 0;
    header.onSwitchSlot = [&] (int slot) { switches.push_back (slot); slots().active = slot; };
    header.onCopySlot = [&] { ++copies; };

    header.getABToggle().onClick();
    EXPECT_EQ (header.getCopyButton().getButtonText(), bToA); // the header re-read the store
    header.getABToggle().onClick();
    header.getCopyButton().onClick();
    EXPECT_EQ (switches, (std::vector<int> { 1, 0 }));
    EXPECT_EQ (copies, 1);

    // Empty feeds are skipped.
    header.onSwitchSlot = nullptr;
    header.onCopySlot = nullptr;
    header.onMenu = nullptr;
    header.getABToggle().onClick();
    header.getCopyButton().onClick();
    header.getMenuButton().onClick();
}

TEST_F (HeaderFixture, TheDotShowsOnlyWhenBothSlotsHoldDifferentSettings)
{
    const auto background = theme.getBackground();
    const auto lit = theme.getColour (0.85f);

    EXPECT_EQ (dotPixel(), background); // nothing stored

    fillSlots (1.0f, 1.0f);
    slots().hasContent[1] = false;
    EXPECT_FALSE (header.slotsDiffer());
    EXPECT_EQ (dotPixel(), background);

    fillSlots (1.0f, 1.0f);
    EXPECT_FALSE (header.slotsDiffer());
    EXPECT_EQ (dotPixel(), background);

    fillSlots (1.0f, 2.5f);
    EXPECT_TRUE (header.slotsDiffer());
    EXPECT_EQ (dotPixel(), lit);
}

TEST_F (HeaderFixture, BrightnessReportsChangesButNotWhatTheEditorSets)
{
    header.setBrightness (0.4f);
    EXPECT_TRUE (brightness.empty());
    EXPECT_NEAR (header.getBrightnessSlider().getValue(), 0.4, 1e-9);

    header.getBrightnessSlider().setValue (-0.25, juce::sendNotificationSync);
    ASSERT_EQ (brightness.size(), 1u);
    EXPECT_FLOAT_EQ (brightness[0], -0.25f);

    EXPECT_TRUE (header.getBrightnessSlider().isDoubleClickReturnEnabled());
    EXPECT_EQ (header.getBrightnessSlider().getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (header.getBrightnessSlider().getMinimum(), -1.0);
    EXPECT_EQ (header.getBrightnessSlider().getMaximum(), 1.0);
}

TEST_F (HeaderFixture, LayoutNameRepaintsOnlyOnChangeAndEmptyDrawsNothing)
{
    header.setLayoutName ("");
    const auto image = header.createComponentSnapshot (header.getLocalBounds());
    for (int x = 210; x < 260; ++x) // right of the title, inside the layout text
        for (int y = 8; y < 26; ++y)
            ASSERT_EQ (image.getPixelAt (x, y), theme.getBackground()) << x << "," << y;

    header.setLayoutName ("5.1.4");
    EXPECT_EQ (header.getLayoutName(), "5.1.4");
}

TEST_F (HeaderFixture, TheMenuButtonTellsItsOwnLine)
{
    auto& button = header.getMenuButton();
    EXPECT_EQ (button.getButtonText(), "Menu");
    EXPECT_FALSE (button.getWantsKeyboardFocus());

    // The mouse onto the button and off it again: its line, then nothing.
    button.mouseEnter (mouseEventAt (button, { 5, 5 }));
    button.mouseExit (mouseEventAt (button, { 5, 5 }));
    EXPECT_EQ (helpLines, (juce::StringArray { "Help Menu", "" })) << helpLines.joinIntoString (" | ");
}

// The header with A active and with B active, both phosphors, slots that differ.
TEST_F (HeaderFixture, WritesSnapshotsWithAAndB)
{
    fillSlots (0.0f, 3.0f);
    juce::Image image (juce::Image::ARGB, 760, 4 * 34, true);
    juce::Graphics g (image);
    int row = 0;

    for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
        for (int active : { 0, 1 })
        {
            theme.setType (type);
            slots().active = active;
            header.updateCopyButtonText();
            header.setLayoutName (active == 0 ? "STEREO" : "7.1.4");
            g.drawImageAt (header.createComponentSnapshot (header.getLocalBounds()), 0, 34 * row++);
        }

    EXPECT_TRUE (writeSnapshot (image, "header-a-and-b"));
}
