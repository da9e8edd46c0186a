/*
 * Checks how the browser is drawn: font and star geometry, button and toggle painting, theme
 * colours and highlighted rows. The drawing tests paint into an in-memory image and read single
 * pixels at points chosen to miss text and outlines, then compare them with entries of the current
 * palette. That palette is shared state, so the fixture resets it after each test. The last test
 * compares nothing; it writes pictures of several views, themes and widths.
 */
#include "tests/browser/BrowserTestSupport.h"

#include "browser/BrowserPalette.h"
#include "editor/PhosphorPalette.h"
#include "editor/PhosphorTheme.h"
#include "tests/browser/SnapshotFiles.h"
#include "presets/Favourites.h"

// The browser's look: its look-and-feels, its colours in both phosphors, painted rows, and PNG
// snapshots of the open browser (written to the build folder for a look by eye).

namespace
{
// Blending rounds; a channel may land one step apart.
void expectNear (juce::Colour actual, juce::Colour expected)
{
    // Compares red, green and blue only; a difference in alpha goes unnoticed.
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2);
}

// Makes the palette of `type` the current one, as an editor in that theme would.

juce::Image snapshotOf (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); }


// The palette is global, so a theme chosen by one test would carry over to the next. Resetting it
// in a destructor also covers a test that ends early on a failed assertion.
struct PaletteReset
{
    ~PaletteReset() { getCurrentPalette() = PhosphorPalette(); }
};
} // namespace

class BrowserLookTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        browser->setBounds (0, 0, 755, 368);
    }

    PaletteReset resetPalette;
};

TEST_F (BrowserLookTest, TextGrowsWithTheWidgetWithoutTheStockLimits)
{
    BrowserLAF laf;
    juce::TextButton button;
    // Six tenths of the button height: 30 gives 18, which is above the cap in JUCE's own look.
    EXPECT_FLOAT_EQ (laf.getTextButtonFont (button, 30).getHeight(), 18.0f);

    EdgeButtonLAF filled (true), outline (false);
    EXPECT_TRUE (filled.filled);
    EXPECT_FALSE (outline.filled);

    // A box of 20 by 30 has its centre at (10, 15). With an outer radius of 7.2 the top point lies
    // at 7.8.
    const auto star = GlyphFitLAF::starPath (20.0f, 30.0f).getBounds();
    EXPECT_NEAR (star.getCentreX(), 10.0f, 0.01f);
    EXPECT_NEAR (star.getY(), 15.0f - 7.2f, 0.01f); // point 0 straight up at the outer radius
}

TEST_F (BrowserLookTest, AnOutlineButtonFillsOnlyUnderTheMouseAndWhilePressed)
{
    EdgeButtonLAF outline (false);
    juce::TextButton button ("CANCEL");
    button.setSize (60, 24);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);

    // Draws on a new transparent image each time, so any alpha at the centre comes from this one
    // call. The centre is well away from the outline.
    const auto centreAfter = [&] (bool highlighted, bool down)
    {
        juce::Image image (juce::Image::ARGB, 60, 24, true);
        juce::Graphics g (image);
        // The blue passed in differs from the button's own red, so the pressed case shows which of
        // the two colours is used.
        outline.drawButtonBackground (g, button, juce::Colours::blue, highlighted, down);
        return image.getPixelAt (30, 12);
    };

    EXPECT_EQ (centreAfter (false, false).getAlpha(), 0);
    // 64 of 255 is about a quarter: the hover fill lets the background show through.
    EXPECT_EQ (centreAfter (true, false).getAlpha(), 64);
    EXPECT_EQ (centreAfter (false, true), juce::Colours::red);
}

TEST_F (BrowserLookTest, ATickBoxAndItsTextScaleWithTheToggle)
{
    BrowserLAF laf;
    juce::ToggleButton toggle ("apply this instance's mode");
    toggle.setSize (240, 24);
    juce::Image image (juce::Image::ARGB, 240, 24, true);
    juce::Graphics g (image);
    laf.drawToggleButton (g, toggle, false, false);
    // A 19.8 px tick box at x = 4: its outline reaches x = 23, the text starts beyond x = 30.
    bool inkInGap = false;
    for (int y = 0; y < 24; ++y)
        inkInGap = inkInGap || image.getPixelAt (27, y).getAlpha() > 0;
    // Ink in column 27, at whatever height, would mean that the box grew too wide or the text
    // began too early.
    EXPECT_FALSE (inkInGap);
}

TEST_F (BrowserLookTest, ThemeColoursFollowTheCurrentPaletteWithoutReopening)
{
    // The same browser goes through both themes, so a colour kept from the first pass would fail
    // in the second.
    for (const auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        useTheme (type);
        browser->applyThemeAndRepaint();
        const auto& p = getCurrentPalette();
        EXPECT_EQ (browser->findColour (juce::ListBox::backgroundColourId), p[5]);
        EXPECT_EQ (browser->saveButton.findColour (juce::TextButton::buttonColourId), p[7]);
        EXPECT_EQ (browser->starButton.findColour (juce::TextButton::textColourOnId), p[48]);
        EXPECT_EQ (browser->searchBox.findColour (juce::TextEditor::focusedOutlineColourId), p[48]);
        EXPECT_EQ (browser->browserLaf.findColour (juce::ScrollBar::thumbColourId), p[69].brighter (0.15f));
        EXPECT_EQ (browser->savePanel.cancelButton.findColour (juce::TextButton::buttonColourId), p[24]);

        // Painting fills the frame in entry 4 and the hint line in entry 8.
        const auto image = snapshotOf (*browser);
        const auto hint = browser->hintLineBox();
        // Near the lower left corner of the line, where the fill should show rather than the text.
        EXPECT_EQ (image.getPixelAt (hint.getX() + 2, hint.getBottom() - 3), p[8]);
        EXPECT_EQ (image.getPixelAt (browser->getWidth() / 2, 4), p[4]);
    }
}

TEST_F (BrowserLookTest, RowsPaintTheSelectionStarsAndDropHighlight)
{
    useTheme (PhosphorThemeType::amber);
    const auto& p = getCurrentPalette();
    browser->showFolder (browser->folderIndexOf (bank.folder ("Drums")));

    juce::Image row (juce::Image::ARGB, 300, 24, true);
    {
        // The inner scope ends the drawing before pixels are read from the image.
        juce::Graphics g (row);
        // The highlight is translucent, so the row is first filled with the list's background; the
        // expected colour is the blend of the two.
        g.fillAll (p[5]);
        browser->paintListBoxItem (0, g, 300, 24, true);
    }
    expectNear (row.getPixelAt (290, 1), p[5].overlaidWith (p[53]));

    browser->dropHighlightRow = 3;
    juce::Image folderRow (juce::Image::ARGB, 190, 24, true);
    {
        juce::Graphics g (folderRow);
        g.fillAll (p[5]);
        // Painted as not selected, so the tint can only come from the drop highlight on row 3.
        browser->catModel.paintListBoxItem (3, g, 190, 24, false);
    }
    expectNear (folderRow.getPixelAt (180, 12), p[5].overlaidWith (p[54]));
    EXPECT_EQ (folderRow.getPixelAt (0, 12), p[48]); // the outline

    // The box is the row height less a margin on both sides: 18 - 2 * 2 gives 14, and a row of 10
    // has a margin of 1 and gives 8.
    EXPECT_EQ (QMBankBrowser::starBox (18), juce::Rectangle<int> (2, 2, 14, 14));
    EXPECT_EQ (QMBankBrowser::starBox (10), juce::Rectangle<int> (1, 1, 8, 8));
}

TEST_F (BrowserLookTest, SnapshotsOfTheOpenBrowser)
{
    juce::String message;
    for (const auto& path : { bank.kick, bank.brush, bank.subGlue })
        Favourites::toggleStarred (path, message);
    for (int i = 0; i < 40; ++i)
        bank.preset ("Long List/Preset " + juce::String (i + 1).paddedLeft ('0', 2), "one of many");
    bank.preset ("Long List/" + juce::String (juce::CharPointer_UTF8 ("Odd \xe2\x80\xae" "name\x07")), "bidi and a bell");
    bank.preset ("Long List/LOUD CAPITALS", "upper-case name");

    for (const auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        useTheme (type);
        const juce::String theme = type == PhosphorThemeType::amber ? "amber" : "green";
        for (const auto width : { 755, 1100 })
        {
            // Keeps the proportions of 755 by 368, so a width of 1100 gets a height of 536.
            browser->setBounds (0, 0, width, juce::roundToInt (width * 368.0 / 755.0));
            browser->applyThemeAndRepaint();
            // Presets were written straight to disk, so the browser has to read the bank again to
            // show them.
            browser->refreshAll();

            browser->selectFolderOf (bank.kick);
            browser->revealPath (bank.kick);
            browser->describeRow (0);
            // View, theme and width all go into the name, so the twelve pictures do not overwrite
            // each other.
            writePng (snapshotOf (*browser), "browser-folder-" + theme + "-" + juce::String (width));

            browser->showFavourites();
            browser->folderList.selectRow (0);
            browser->presetList.selectRow (1);
            browser->describeRow (1);
            writePng (snapshotOf (*browser), "browser-favorites-" + theme + "-" + juce::String (width));

            browser->showFolder (browser->folderIndexOf (bank.folder ("Long List")));
            browser->folderList.selectRow (browser->currentFolderIndex + 2);
            writePng (snapshotOf (*browser), "browser-long-list-" + theme + "-" + juce::String (width));
        }
    }
}
