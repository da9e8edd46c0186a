/*
 * Paints look-and-feels, single rows and the whole browser into images in memory, then samples
 * pixels and compares them with entries of the current palette. That palette is shared state:
 * useTheme replaces it, applyThemeAndRepaint carries it into the browser, and the fixture puts the
 * default back when a test ends. Flat fills are compared exactly, blended colours with a small
 * tolerance. Sample points are chosen away from text and edges, so a change to the layout can move
 * them onto something else.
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
    // Allows two steps on each colour channel. Alpha is not compared; the callers paint over an
    // opaque fill.
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2);
}

// Makes the palette of `type` the current one, as an editor in that theme would.

juce::Image snapshotOf (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f); }

// Pixels of `area` within two steps of `colour` on every channel.
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // Counts in the image's own coordinates, so an area from a child component must first be
    // converted to those of the painted component. The right and bottom edges are exclusive.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            count += std::abs (c.getRed() - colour.getRed()) <= 2 && std::abs (c.getGreen() - colour.getGreen()) <= 2
                     && std::abs (c.getBlue() - colour.getBlue()) <= 2;
        }
    return count;
}


// Restores the default palette from its destructor, which also runs when an ASSERT ends a test
// early, so a theme set in one test does not reach the next.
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
    ProductFonts fonts; // before the browser's own fonts are made
};

TEST_F (BrowserLookTest, TextGrowsWithTheWidgetWithoutTheStockLimits)
{
    BrowserLAF laf;
    juce::TextButton button;
    // 18 is 0.6 of the height of 30. JUCE's stock font stops growing at 16, so a smaller button
    // would not show that the limit is gone.
    EXPECT_FLOAT_EQ (laf.getTextButtonFont (button, 30).getHeight(), 18.0f);

    EdgeButtonLAF filled (true), outline (false);
    EXPECT_TRUE (filled.filled);
    EXPECT_FALSE (outline.filled);

    // In a box of 20 by 30 the star is centred at (10, 15). With an outer radius of 7.2 its top
    // point lies at 7.8.
    const auto star = GlyphFitLAF::starPath (20.0f, 30.0f).getBounds();
    EXPECT_NEAR (star.getCentreX(), 10.0f, 0.01f);
    EXPECT_NEAR (star.getY(), 15.0f - 7.2f, 0.01f); // point 0 straight up at the outer radius
}

TEST_F (BrowserLookTest, AnOutlineButtonFillsOnlyUnderTheMouseAndWhilePressed)
{
    EdgeButtonLAF outline (false);
    juce::TextButton button ("CANCEL");
    button.setSize (60, 24);
    // The button's own colour is red while blue is passed in as the background, so the red pixel
    // of the pressed state shows which of the two is used.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);

    const auto centreAfter = [&] (bool highlighted, bool down) {
        // A fresh, cleared image for each state: alpha 0 then means that nothing was painted at
        // the centre, and one state cannot show through in the next.
        juce::Image image (juce::Image::ARGB, 60, 24, true);
        juce::Graphics g (image);
        outline.drawButtonBackground (g, button, juce::Colours::blue, highlighted, down);
        return image.getPixelAt (30, 12);
    };

    EXPECT_EQ (centreAfter (false, false).getAlpha(), 0);
    // 64 is a quarter of full alpha, 255 / 4 rounded.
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
    // Column 27 lies in the gap between box and text. The whole height is scanned because text
    // that starts too far left could leave ink at any y.
    for (int y = 0; y < 24; ++y)
        inkInGap = inkInGap || image.getPixelAt (27, y).getAlpha() > 0;
    EXPECT_FALSE (inkInGap);
}

TEST_F (BrowserLookTest, ThemeColoursFollowTheCurrentPaletteWithoutReopening)
{
    // The same browser goes through both themes, so the second round fails if a colour from the
    // first is kept.
    for (const auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        useTheme (type);
        browser->applyThemeAndRepaint();
        const auto& p = getCurrentPalette();
        EXPECT_EQ (browser->findColour (juce::ListBox::backgroundColourId), p[5]);
        EXPECT_EQ (inside (*browser).saveButton().findColour (juce::TextButton::buttonColourId), p[7]);
        EXPECT_EQ (inside (*browser).starButton().findColour (juce::TextButton::textColourOnId), p[48]);
        EXPECT_EQ (inside (*browser).searchBox().findColour (juce::TextEditor::focusedOutlineColourId), p[48]);
        EXPECT_EQ (inside (*browser).browserLaf().findColour (juce::ScrollBar::thumbColourId), p[69].brighter (0.15f));
        EXPECT_EQ (inside (*browser).savePanel().cancelButton.findColour (juce::TextButton::buttonColourId), p[24]);

        // Painting fills the frame in entry 4 and the hint line in entry 8.
        const auto image = snapshotOf (*browser);
        const auto hint = inside (*browser).hintLineBox();
        // Close to the lower left corner of the line, clear of its text.
        EXPECT_EQ (image.getPixelAt (hint.getX() + 2, hint.getBottom() - 3), p[8]);
        EXPECT_EQ (image.getPixelAt (browser->getWidth() / 2, 4), p[4]);
    }
}

TEST_F (BrowserLookTest, RowsPaintTheSelectionStarsAndDropHighlight)
{
    useTheme (PhosphorThemeType::amber);
    const auto& p = getCurrentPalette();
    inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Drums")));

    juce::Image row (juce::Image::ARGB, 300, 24, true);
    {
        juce::Graphics g (row);
        // The selection colour is translucent, so the list's background has to be there first. The
        // expected pixel is entry 53 laid over entry 5.
        g.fillAll (p[5]);
        inside (*browser).paintListBoxItem (0, g, 300, 24, true);
    }
    // Read after the inner scope has ended the Graphics object, so that all drawing has reached
    // the image. The point is at the far right, beyond the name.
    expectNear (row.getPixelAt (290, 1), p[5].overlaidWith (p[53]));

    // Row 3 is painted below with selected set to false, so the highlight can come only from this
    // value.
    inside (*browser).dropHighlightRow() = 3;
    juce::Image folderRow (juce::Image::ARGB, 190, 24, true);
    {
        juce::Graphics g (folderRow);
        g.fillAll (p[5]);
        inside (*browser).catModel().paintListBoxItem (3, g, 190, 24, false);
    }
    expectNear (folderRow.getPixelAt (180, 12), p[5].overlaidWith (p[54]));
    EXPECT_EQ (folderRow.getPixelAt (0, 12), p[48]); // the outline

    // The margin follows the row height: 18 gives 2 on each side and leaves 14, while 10 gives 1
    // and leaves 8.
    EXPECT_EQ (QMBankBrowserTestAccess::starBox (18), juce::Rectangle<int> (2, 2, 14, 14));
    EXPECT_EQ (QMBankBrowserTestAccess::starBox (10), juce::Rectangle<int> (1, 1, 8, 8));
}

// A PNG of each view, at both widths in both phosphors, for a look by eye; each asserts what a
// user looks for in it: the selected preset highlighted with its description below, the lit
// stars of the favourites, and the scroll bar's thumb at the top of a long list.
TEST_F (BrowserLookTest, SnapshotsOfTheOpenBrowser)
{
    juce::String message;
    for (const auto& path : { bank.kick, bank.brush, bank.subGlue })
        Favourites::toggleStarred (path, message);
    // With the two odd names below this makes 42 rows, far more than fit, so the scroll bar shows.
    // The padding to two digits keeps 02 ahead of 10 under plain text order too.
    for (int i = 0; i < 40; ++i)
        bank.preset ("Long List/Preset " + juce::String (i + 1).paddedLeft ('0', 2), "one of many");
    bank.preset ("Long List/" + juce::String (juce::CharPointer_UTF8 ("Odd \xe2\x80\xae"
                                                                      "name\x07")),
                 "bidi and a bell");
    bank.preset ("Long List/LOUD CAPITALS", "upper-case name");

    // Converts a child's area to browser coordinates, which are also the snapshot's, since
    // snapshots are taken at scale 1.
    const auto inBrowser = [this] (juce::Component& c, juce::Rectangle<int> area) { return browser->getLocalArea (&c, area); };
    const auto rowArea = [&] (int row) { return inBrowser (inside (*browser).presetList(), inside (*browser).presetList().getRowPosition (row, true)); };

    for (const auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        useTheme (type);
        const auto& p = getCurrentPalette();
        const juce::String theme = type == PhosphorThemeType::amber ? "amber" : "green";
        for (const auto width : { 755, 1100 })
        {
            SCOPED_TRACE ((theme + " " + juce::String (width)).toStdString());
            // Keeps the proportions of 755 by 368: a width of 1100 gives 536.16, rounded to 536.
            browser->setBounds (0, 0, width, juce::roundToInt (width * 368.0 / 755.0));
            browser->applyThemeAndRepaint();
            // The presets and stars above were made without the browser, so it has to read them
            // again.
            browser->refreshAll();

            inside (*browser).selectFolderOf (bank.kick);
            inside (*browser).revealPath (bank.kick);
            inside (*browser).describeRow (0);
            const auto folder = snapshotOf (*browser);
            writePng (folder, "browser-folder-" + theme + "-" + juce::String (width));
            const auto selected = rowArea (0);
            // Four pixels in from the right edge, past the end of the name, where only the
            // selection over the background is painted.
            expectNear (folder.getPixelAt (selected.getRight() - 4, selected.getCentreY()), p[5].overlaidWith (p[53]));
            EXPECT_EQ (inside (*browser).hintLineText(), "drums, punchy" + juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")) + "tight kick");

            inside (*browser).showFavourites();
            inside (*browser).folderList().selectRow (0);
            inside (*browser).presetList().selectRow (1);
            inside (*browser).describeRow (1);
            const auto favourites = snapshotOf (*browser);
            writePng (favourites, "browser-favorites-" + theme + "-" + juce::String (width));
            ASSERT_EQ (inside (*browser).shownPresetPaths().size(), 3);
            for (int row = 0; row < 3; ++row)
            {
                const auto star = QMBankBrowserTestAccess::starBox (inside (*browser).presetList().getRowHeight()) + rowArea (row).getPosition();
                // Smoothed edges blend with the background, so only a few pixels have the pure
                // colour and three are enough. Row 1 is selected, so its star is checked on top of
                // the highlight.
                EXPECT_GE (pixelsNear (favourites, star, p[48]), 3) << "the star of row " << row << " is lit";
            }

            inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Long List")));
            // Folder rows begin at 2 in this list, so a folder index needs that offset; row 0 was
            // the one selected for the favourites.
            inside (*browser).folderList().selectRow (inside (*browser).currentFolderIndex() + 2);
            const auto longList = snapshotOf (*browser);
            writePng (longList, "browser-long-list-" + theme + "-" + juce::String (width));
            auto& bar = inside (*browser).presetList().getVerticalScrollBar();
            ASSERT_TRUE (bar.isVisible());
            const auto track = inBrowser (bar, bar.getLocalBounds());
            const auto thumb = browser->findColour (juce::ScrollBar::thumbColourId);
            // Thumb colour in the top eighth and none in the lower half means that the list is
            // scrolled to the top and that the thumb is shorter than half the track.
            EXPECT_GE (pixelsNear (longList, track.withHeight (track.getHeight() / 8), thumb), 10) << "the thumb is at the top";
            EXPECT_EQ (pixelsNear (longList, track.withTrimmedTop (track.getHeight() / 2), thumb), 0);
        }
    }
}
