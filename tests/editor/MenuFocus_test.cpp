/*
 * Opens the header's menu in a real desktop window and sends it key presses through the window's
 * peer, so focus routing is exercised and not just the menu's own key handling. One test goes
 * through two rounds on the same window: the first ends with a chosen item, the second with
 * Escape. In both rounds the keyboard has to pass from the window to the menu and back again.
 */
#include "editor/HeaderBar.h"
#include "editor/HelpMenu.h"
#include "editor/PhosphorTheme.h"
#include "editor/widgets/InlineMenu.h"
#include "processor/PluginProcessor.h"
#include "tests/support/RealDisplay.h"

#include <gtest/gtest.h>

#include <memory>

// Needs a real window and keyboard focus: run it with tests/run_under_xvfb.sh. Without a
// display it skips.
namespace
{
void pumpMessages (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// A window with the header and the menu, as the editor holds them.
struct MenuWindow : juce::Component
{
    explicit MenuWindow (PluginProcessor& processor) : header (theme, processor.abSlots(), {})
    {
        setWantsKeyboardFocus (true);
        addAndMakeVisible (header);
        setSize (780, 400);
        header.setBounds (10, 8, 760, 34);
        // The menu is placed in the window's coordinates, so the button's bottom left corner is
        // converted from the header's. With the header at (10, 8), a corner at (700, 30) becomes
        // (710, 38).
        header.onMenu = [this] {
            const auto& button = header.getMenuButton();
            const auto anchor = getLocalPoint (&header, juce::Point<int> (button.getX(), button.getBottom()));
            menu.show (*this, anchor, getLocalBounds(), helpmenu::buildPages (false, true), [this] (int id) { chosen = id; });
        };
    }

    PhosphorTheme theme;
    HeaderBar header;
    InlineMenu menu;
    int chosen = 0;
};
} // namespace

TEST (MenuFocus, AMenuFromTheHeaderTakesTheKeyboardAndGivesItBack)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    PluginProcessor processor;
    MenuWindow window (processor);
    window.addToDesktop (0);
    window.setVisible (true);
    pumpMessages (200);
    window.toFront (true);
    window.grabKeyboardFocus();
    // An assertion, because every focus check below depends on the window holding the keyboard
    // first.
    ASSERT_TRUE (settlesTo ([&] { return window.hasKeyboardFocus (false); })) << "the window did not get the keyboard";
    pumpMessages (200);

    window.header.getMenuButton().triggerClick();
    ASSERT_TRUE (settlesTo ([&] { return window.menu.isShowing(); }));
    EXPECT_TRUE (settlesTo ([&] { return window.menu.hasKeyboardFocus (false); }));
    // The window is 780 wide, so the menu may reach x = 776 at most.
    EXPECT_LE (window.menu.getRight(), window.getWidth() - 4);

    // Real key dispatch through the window's peer: to the focused menu.
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey)); // "Manuals": the second page
    EXPECT_EQ (window.menu.getLevelIndex(), 1);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey)); // "Quick Guides"
    EXPECT_EQ (window.menu.getHighlightedItem(), 2);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (50);

    EXPECT_EQ (window.chosen, helpmenu::quickGuides);
    EXPECT_FALSE (window.menu.isVisible());
    EXPECT_TRUE (window.hasKeyboardFocus (false)) << "focus did not come back";

    // Escape closes without a choice and gives the keyboard back too.
    window.chosen = 0;
    // The choice is back at 0 by now, so an id left from the first round cannot be mistaken for
    // one made here.
    window.header.getMenuButton().triggerClick();
    EXPECT_TRUE (settlesTo ([&] { return window.menu.hasKeyboardFocus (false); }));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (window.chosen, 0);
    EXPECT_TRUE (window.hasKeyboardFocus (false));

    // The peer goes away with the desktop window, so `peer` must not be used after this.
    window.removeFromDesktop();
}
