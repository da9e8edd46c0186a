#include "editor/PhosphorPalette.h"
#include "editor/PhosphorTheme.h"
#include "editor/widgets/InlineMenu.h"
#include "tests/support/CaseName.h"
#include "tests/support/SnapshotFile.h"
#include "tests/support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
using Levels = std::vector<std::vector<InlineMenuItem>>;

InlineMenuItem row (int id, const char* text, bool enabled = true)
{
    return { id, text, enabled, false, juce::String ("help ") + text };
}

InlineMenuItem choicesRow()
{
    InlineMenuItem item (0, "Choices", true, false, {});
    item.choices = { { 0, "off", false, "never shown" }, { 7, "B", true, "help B" }, { 8, "C", false, "help C" } };
    return item;
}

// Level 0: About, a link to level 1, a separator, a disabled row, Last and a row of choices.
// Level 1: back, a header, Deep and a link to level 2. Level 2: one row. Level 3: nothing to pick.
Levels testLevels()
{
    Levels levels (4);
    levels[0].push_back (row (1, "About"));
    levels[0].push_back (row (InlineMenuItem::linkToPage (1), "Manuals"));
    levels[0].push_back (InlineMenuItem::separator());
    levels[0].push_back (row (3, "Greyed", false));
    levels[0].push_back (row (4, "Last"));
    levels[0].push_back (choicesRow());
    levels[1].push_back (row (InlineMenuItem::linkToPage (0), "Back"));
    levels[1].push_back (InlineMenuItem::header ("Manuals"));
    levels[1].push_back (row (10, "Deep"));
    levels[1].push_back (row (InlineMenuItem::linkToPage (2), "More"));
    levels[2].push_back (row (20, "Bottom"));
    levels[3].push_back (InlineMenuItem::header ("Nothing"));
    levels[3].push_back (InlineMenuItem::separator());
    levels[3].push_back (row (30, "Greyed", false));
    return levels;
}

void expectColourNear (juce::Colour actual, juce::Colour expected)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 2) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2) << actual.toDisplayString (true);
}

struct MenuFixture : testing::Test
{
    juce::Component parent;
    InlineMenu menu;
    std::vector<int> chosen;
    juce::StringArray helpLines;

    MenuFixture()
    {
        parent.setBounds (0, 0, 780, 600);
        menu.onHelpText = [this] (const juce::String& text) { helpLines.add (text); };
    }

    void open (Levels levels = testLevels(), juce::Point<int> anchor = { 100, 50 },
               juce::Rectangle<int> area = { 0, 0, 780, 600 })
    {
        menu.show (parent, anchor, area, std::move (levels), [this] (int id) { chosen.push_back (id); });
    }
};

enum class Key
{
    up,
    down,
    home,
    end,
    left,
    right,
    enter,
    escape,
    shiftEscape
};

juce::KeyPress press (Key key)
{
    switch (key)
    {
        case Key::up: return juce::KeyPress (juce::KeyPress::upKey);
        case Key::down: return juce::KeyPress (juce::KeyPress::downKey);
        case Key::home: return juce::KeyPress (juce::KeyPress::homeKey);
        case Key::end: return juce::KeyPress (juce::KeyPress::endKey);
        case Key::left: return juce::KeyPress (juce::KeyPress::leftKey);
        case Key::right: return juce::KeyPress (juce::KeyPress::rightKey);
        case Key::enter: return juce::KeyPress (juce::KeyPress::returnKey);
        case Key::escape: return juce::KeyPress (juce::KeyPress::escapeKey);
        case Key::shiftEscape: return juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0);
    }
    return {};
}

struct KeyCase
{
    std::string name;
    int startLevel;
    std::vector<Key> keys;
    int item, choice, level;
    bool lastConsumed;
    bool open;
    int chosenId; // 0: nothing chosen

    friend void PrintTo (const KeyCase& c, std::ostream* os) { *os << c.name; }
};

const KeyCase keyCases[] = {
    { "DownWithNothingHighlightedTakesTheFirstRow", 0, { Key::down }, 0, -1, 0, true, true, 0 },
    { "UpWithNothingHighlightedDoesNothing", 0, { Key::up }, -1, -1, 0, true, true, 0 },
    { "DownSkipsSeparatorAndDisabledRows", 0, { Key::down, Key::down, Key::down }, 4, -1, 0, true, true, 0 },
    { "EndLandsOnTheFirstLiveChoice", 0, { Key::end }, 5, 1, 0, true, true, 0 },
    { "HomeReturnsToTheFirstRow", 0, { Key::end, Key::home }, 0, -1, 0, true, true, 0 },
    { "DownPastTheLastRowKeepsIt", 0, { Key::end, Key::down }, 5, 1, 0, true, true, 0 },
    { "RightMovesToTheNextChoice", 0, { Key::end, Key::right }, 5, 2, 0, true, true, 0 },
    { "RightAtTheLastChoiceIsNotConsumed", 0, { Key::end, Key::right, Key::right }, 5, 2, 0, false, true, 0 },
    { "LeftSkipsTheHiddenChoiceAndFallsThroughOnLevelZero", 0, { Key::end, Key::left }, 5, 1, 0, false, true, 0 },
    { "LeftOnAPlainRowOfLevelZeroIsNotConsumed", 0, { Key::down, Key::left }, 0, -1, 0, false, true, 0 },
    { "RightOnAPlainRowIsNotConsumed", 0, { Key::down, Key::right }, 0, -1, 0, false, true, 0 },
    { "RightOnALinkOpensItsLevel", 0, { Key::down, Key::down, Key::right }, -1, -1, 1, true, true, 0 },
    { "ReturnOnALinkOpensItsLevel", 0, { Key::down, Key::down, Key::enter }, -1, -1, 1, true, true, 0 },
    { "DownSkipsTheHeaderOnLevelOne", 1, { Key::down, Key::down }, 2, -1, 1, true, true, 0 },
    { "LeftOnLevelTwoGoesBackToLevelZero", 2, { Key::left }, -1, -1, 0, true, true, 0 },
    { "BackLinkReturnsToLevelZero", 1, { Key::down, Key::enter }, -1, -1, 0, true, true, 0 },
    { "ReturnWithNothingHighlightedIsNotConsumed", 0, { Key::enter }, -1, -1, 0, false, true, 0 },
    { "ReturnChoosesTheRowAndCloses", 0, { Key::down, Key::enter }, -1, -1, 0, true, false, 1 },
    { "ReturnChoosesTheHighlightedChoice", 0, { Key::end, Key::right, Key::enter }, -1, -1, 0, true, false, 8 },
    { "EscapeCloses", 0, { Key::down, Key::escape }, -1, -1, 0, true, false, 0 },
    { "ShiftEscapeFallsThrough", 0, { Key::down, Key::shiftEscape }, 0, -1, 0, false, true, 0 },
    { "NothingToPickKeepsUpDownConsumed", 3, { Key::down }, -1, -1, 3, true, true, 0 },
    { "NothingToPickKeepsEndConsumed", 3, { Key::end }, -1, -1, 3, true, true, 0 },
    { "NothingToPickKeepsHomeConsumed", 3, { Key::home }, -1, -1, 3, true, true, 0 },
};

struct InlineMenuKeys : MenuFixture, testing::WithParamInterface<KeyCase>
{};
} // namespace

TEST_P (InlineMenuKeys, FollowTheKeyTable)
{
    const auto& c = GetParam();
    open();
    menu.showLevel (c.startLevel);

    bool consumed = false;
    for (auto key : c.keys)
        consumed = menu.keyPressed (press (key));

    EXPECT_EQ (consumed, c.lastConsumed);
    EXPECT_EQ (menu.isOpen(), c.open);
    EXPECT_EQ (menu.isVisible(), c.open);
    EXPECT_EQ (menu.getBackdrop().isVisible(), c.open);
    EXPECT_EQ (menu.getHighlightedItem(), c.item);
    EXPECT_EQ (menu.getHighlightedChoice(), c.choice);
    EXPECT_EQ (menu.getLevelIndex(), c.level);
    EXPECT_EQ (chosen, c.chosenId == 0 ? std::vector<int> {} : std::vector<int> { c.chosenId });
}

INSTANTIATE_TEST_SUITE_P (Table, InlineMenuKeys, testing::ValuesIn (keyCases), CaseName());

TEST_F (MenuFixture, ShowWithNoLevelsShowsNothingAndNeverCalls)
{
    menu.show (parent, { 10, 10 }, parent.getLocalBounds(), {}, [this] (int id) { chosen.push_back (id); });
    EXPECT_FALSE (menu.isOpen());
    EXPECT_FALSE (menu.isVisible());
    EXPECT_EQ (menu.getParentComponent(), nullptr);
    menu.selectItem (5);
    EXPECT_TRUE (chosen.empty());
}

TEST_F (MenuFixture, TheCallbackRunsAfterTheMenuClosedAndMayOpenAnother)
{
    bool wasOpenInCallback = true;
    menu.show (parent, { 100, 50 }, parent.getLocalBounds(), testLevels(), [this, &wasOpenInCallback] (int id) {
        wasOpenInCallback = menu.isOpen();
        Levels next (1);
        next[0].push_back (row (99, "Next"));
        menu.show (parent, { 10, 10 }, parent.getLocalBounds(), std::move (next), [this, id] (int second) { chosen = { id, second }; });
    });

    menu.keyPressed (press (Key::down));
    menu.keyPressed (press (Key::enter));
    EXPECT_FALSE (wasOpenInCallback);
    ASSERT_TRUE (menu.isOpen());
    EXPECT_TRUE (menu.isVisible());

    menu.keyPressed (press (Key::down));
    menu.keyPressed (press (Key::enter));
    EXPECT_EQ (chosen, (std::vector<int> { 1, 99 }));
}

TEST_F (MenuFixture, ShowingOverAnOpenMenuDropsTheOldCallbackUncalled)
{
    int oldCalls = 0;
    menu.show (parent, { 100, 50 }, parent.getLocalBounds(), testLevels(), [&oldCalls] (int) { ++oldCalls; });
    open();
    menu.keyPressed (press (Key::down));
    menu.keyPressed (press (Key::enter));
    EXPECT_EQ (oldCalls, 0);
    EXPECT_EQ (chosen, std::vector<int> { 1 });

    open();
    menu.dismiss();
    menu.selectItem (4); // closed: nothing left to call
    EXPECT_EQ (chosen, std::vector<int> { 1 });
}

TEST_F (MenuFixture, AReturnChoiceReportsTheRowTextStartInParentCoordinates)
{
    open();
    const auto menuPos = menu.getPosition();
    menu.keyPressed (press (Key::end));
    menu.keyPressed (press (Key::up)); // "Last", the fifth row: top 4 + 22 + 22 + 7 + 22 = 77
    menu.keyPressed (press (Key::enter));
    EXPECT_EQ (chosen, std::vector<int> { 4 });
    EXPECT_EQ (menu.getLastSelectionPoint(), menuPos + juce::Point<int> (22, 77 + 11));
}

TEST_F (MenuFixture, HelpLinesFollowTheHighlightAndClearOnLevelChangeAndExit)
{
    open();
    helpLines.clear();
    menu.keyPressed (press (Key::down));
    menu.keyPressed (press (Key::down));
    menu.keyPressed (press (Key::end));
    menu.keyPressed (press (Key::right));
    menu.mouseExit (mouseEventAt (menu, { -5, -5 }));
    menu.keyPressed (press (Key::home));
    menu.keyPressed (press (Key::down));
    menu.keyPressed (press (Key::right));
    EXPECT_EQ (helpLines, (juce::StringArray { "help About", "help Manuals", "help B", "help C", "", "help About",
                                               "help Manuals", "" }));
}

TEST_F (MenuFixture, MouseChoosesOnReleaseAndIgnoresRowsThatCannotBePicked)
{
    open();
    const int separatorY = 4 + 22 + 22 + 3;
    const int disabledY = 4 + 22 + 22 + 7 + 11;
    menu.mouseUp (mouseEventAt (menu, { 30, separatorY }));
    menu.mouseUp (mouseEventAt (menu, { 30, disabledY }));
    menu.mouseUp (mouseEventAt (menu, { 30, 2 })); // above the first row
    EXPECT_TRUE (menu.isOpen());
    EXPECT_TRUE (chosen.empty());

    menu.mouseMove (mouseEventAt (menu, { 30, 4 + 22 + 11 }));
    EXPECT_EQ (menu.getHighlightedItem(), 1);
    menu.mouseUp (mouseEventAt (menu, { 30, 4 + 22 + 11 })); // the link
    EXPECT_EQ (menu.getLevelIndex(), 1);
    EXPECT_EQ (menu.getHighlightedItem(), -1);

    menu.mouseUp (mouseEventAt (menu, { 30, 4 + 22 + 18 + 11 })); // "Deep"
    EXPECT_EQ (chosen, std::vector<int> { 10 });
    EXPECT_FALSE (menu.isOpen());
    EXPECT_EQ (menu.getLastSelectionPoint(), menu.getPosition() + juce::Point<int> (30, 4 + 22 + 18 + 11));
}

TEST_F (MenuFixture, AChoiceRowIsPickedCellByCell)
{
    open();
    const int y = 4 + 22 + 22 + 7 + 22 + 22 + 11;
    const int cell = (menu.getWidth() - 4) / 3;
    menu.mouseUp (mouseEventAt (menu, { 2 + cell / 2, y })); // the hidden choice
    EXPECT_TRUE (chosen.empty());
    menu.mouseMove (mouseEventAt (menu, { 2 + cell * 2 + 5, y }));
    EXPECT_EQ (menu.getHighlightedChoice(), 2);
    menu.mouseUp (mouseEventAt (menu, { 2 + cell * 2 + 5, y }));
    EXPECT_EQ (chosen, std::vector<int> { 8 });
}

TEST_F (MenuFixture, APressOnTheBackdropClosesWithoutAChoice)
{
    open();
    EXPECT_EQ (menu.getBackdrop().getBounds(), parent.getLocalBounds());
    menu.getBackdrop().mouseDown (mouseEventAt (menu.getBackdrop(), { 700, 500 }));
    EXPECT_FALSE (menu.isOpen());
    EXPECT_FALSE (menu.getBackdrop().isVisible());
    EXPECT_TRUE (chosen.empty());
}

//==============================================================================================
namespace
{
Levels oneLevel (std::vector<InlineMenuItem> items)
{
    Levels levels;
    levels.push_back (std::move (items));
    return levels;
}

std::vector<InlineMenuItem> rows (int count, const juce::String& text = "Row")
{
    std::vector<InlineMenuItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back ({ i + 1, text, true, false, {} });
    return items;
}
} // namespace

TEST_F (MenuFixture, SizeFollowsTheRowsWithinItsLimits)
{
    open (oneLevel (rows (3)));
    EXPECT_EQ (menu.getBounds(), juce::Rectangle<int> (100, 50, InlineMenu::minimumWidth, 8 + 3 * 22));

    open (oneLevel (rows (1, juce::String::repeatedString ("Wide ", 40))));
    EXPECT_EQ (menu.getWidth(), InlineMenu::maximumWidth);

    open (oneLevel (rows (1, juce::String::repeatedString ("Wide ", 40))), { 10, 10 }, { 0, 0, 300, 600 });
    EXPECT_EQ (menu.getWidth(), 292);
}

TEST_F (MenuFixture, StaysInsideItsAreaOpeningUpwardsOrBesideTheAnchor)
{
    // Near the right edge: moved left to end 4 inside.
    open (oneLevel (rows (2)), { 760, 50 });
    EXPECT_EQ (menu.getRight(), 776);

    // Near the bottom: opens upwards from the anchor.
    open (oneLevel (rows (4)), { 100, 560 });
    EXPECT_EQ (menu.getBottom(), 560);

    // Fits neither below nor above: bottom-aligned, right of the anchor.
    open (oneLevel (rows (10)), { 100, 120 }, { 0, 0, 780, 240 });
    EXPECT_EQ (menu.getBottom(), 236);
    EXPECT_EQ (menu.getX(), 104);
}

TEST_F (MenuFixture, PaintsBodyAndHighlightFromItsPalette)
{
    auto& palette = getCurrentPalette();
    const auto saved = palette;
    PhosphorTheme theme;
    palette = PhosphorPalette::fromTheme (theme);

    open();
    menu.keyPressed (press (Key::down));
    const auto image = menu.createComponentSnapshot (menu.getLocalBounds());
    const int w = menu.getWidth();

    expectColourNear (image.getPixelAt (w / 2, 2), palette[6]);
    expectColourNear (image.getPixelAt (w - 4, 4 + 11), palette[6].overlaidWith (palette[56]));
    expectColourNear (image.getPixelAt (w - 4, 4 + 22 + 11), palette[6]); // not highlighted
    palette = saved;
}

// The help menu's first page open over a dark editor in both phosphors, for people to look at.
TEST_F (MenuFixture, WritesSnapshotsInBothPhosphors)
{
    auto& palette = getCurrentPalette();
    const auto saved = palette;

    for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        PhosphorTheme theme;
        theme.setType (type);
        palette = PhosphorPalette::fromTheme (theme);

        auto levels = testLevels();
        levels[0][0].ticked = true;
        open (std::move (levels), { 20, 20 }, { 0, 0, 300, 240 });
        menu.keyPressed (press (Key::down));
        menu.keyPressed (press (Key::down));

        juce::Image image (juce::Image::ARGB, 300, 240, true);
        {
            juce::Graphics g (image);
            g.fillAll (theme.getBackground());
            g.setOrigin (menu.getPosition());
            menu.paintEntireComponent (g, false);
        }
        EXPECT_TRUE (writeSnapshot (image, juce::String ("inline-menu-") + (type == PhosphorThemeType::amber ? "amber" : "green")));
    }

    palette = saved;
}
