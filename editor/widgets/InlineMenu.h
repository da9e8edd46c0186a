#pragma once

#include "editor/widgets/InlineMenuItem.h"
#include "editor/widgets/OverlayBackdrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The editor's own pop-up menu, drawn inside the window over a transparent backdrop that
// catches presses beside it. A menu has one or more pages ("levels") of items; an item whose
// id is InlineMenuItem::linkToPage (n) shows page n instead of closing. Mouse and keyboard
// drive it; the highlighted item's help text goes to onHelpText, and the chosen id reaches the
// callback given to show() after the menu has closed. Paints with the current palette of its
// editor. Message thread only.
class InlineMenu : public juce::Component
{
public:
    using Backdrop = OverlayBackdrop;

    InlineMenu();
    ~InlineMenu() override;

    // Opens the menu on `parent` at `anchor`, kept inside `area` (both in the parent's
    // coordinates); the backdrop covers `area`. Empty `levels` show nothing. An open menu is
    // replaced: its callback is dropped uncalled.
    void show (juce::Component& parent, juce::Point<int> anchor, juce::Rectangle<int> area,
               std::vector<std::vector<InlineMenuItem>> levels, std::function<void (int)> onSelect);

    // Closes without a choice; the callback is dropped uncalled. Keyboard focus goes back to
    // the component that had it when the menu opened, when it is still showing.
    void dismiss();

    // Shows page `level` (ignored when there is no such page), nothing highlighted.
    void showLevel (int level);

    // Closes the menu, then calls the callback with `id`: the callback may open another menu.
    void selectItem (int id);

    bool isOpen() const noexcept { return ! levels.empty(); }
    juce::Point<int> getLastSelectionPoint() const noexcept { return lastSelectionPoint; }
    int getLevelIndex() const noexcept { return levelIndex; }
    int getHighlightedItem() const noexcept { return highlightedItem; }
    int getHighlightedChoice() const noexcept { return highlightedChoice; }
    Backdrop& getBackdrop() noexcept { return backdrop; }

    // Row heights in pixels: separator 7, header 18, any other row 22; rows start at y 4.
    static int rowHeight (const InlineMenuItem&) noexcept;
    static constexpr int firstRowY = 4;
    static constexpr float itemFontHeight = 14.4f;
    static constexpr float headerFontHeight = 12.0f;
    static constexpr int minimumWidth = 150;
    static constexpr int maximumWidth = 380;

    // The selectable row under `point` (menu coordinates), -1 for none.
    int itemAtY (juce::Point<int> point) const;
    // The selectable choice of `item` under x, -1 for none.
    int choiceAtX (const InlineMenuItem& item, int x) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // The hover-help feed: the highlighted entry's help text, empty when none.
    std::function<void (const juce::String&)> onHelpText;

private:
    const std::vector<InlineMenuItem>& currentLevel() const { return levels[(size_t) levelIndex]; }
    int rowTop (int row) const;
    juce::Rectangle<int> choiceCell (int choice, int choiceCount) const;
    static bool isSelectable (const InlineMenuItem&);
    static int firstSelectableChoice (const InlineMenuItem&);

    bool moveHighlight (int step);
    bool moveChoice (int step);
    bool goBackToFirstLevel();
    bool chooseWithKeyboard();
    void setHighlight (int item, int choice);
    void postHelpText();
    void layoutLevel();
    void restoreFocus();

    void paintRow (juce::Graphics&, const InlineMenuItem&, int row, int top);
    void paintChoices (juce::Graphics&, const InlineMenuItem&, int row, int top);

    Backdrop backdrop;
    std::vector<std::vector<InlineMenuItem>> levels;
    int levelIndex = 0;
    int highlightedItem = -1;
    int highlightedChoice = -1;
    juce::Point<int> anchor;
    juce::Rectangle<int> area;
    juce::Point<int> lastSelectionPoint;
    std::function<void (int)> onSelect;
    juce::WeakReference<juce::Component> focusBeforeShow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineMenu)
};
