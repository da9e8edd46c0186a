#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser/BrowserListBoxes.h"
#include "browser/HoldToMenu.h"

class BrowserViewState;
class QMBankBrowser;

// The browser's two lists side by side: the folder list "cats" (Favorites, Search, then the
// bank's folders, painted by its model FolderListModel) and the preset list "files", whose model
// is the browser; press-and-hold on each; how a preset row paints from the view state; and the
// lists' layout and colours. The list boxes are the browser's children (addTo). Lengths scale
// with u = browser width / 720. Message thread.
class BrowserLists
{
public:
    BrowserLists (QMBankBrowser& browser, const BrowserViewState& viewState, HoldToMenu::Clock clock);

    // Both lists with a 1-pixel outline, the folder list first; then the holds listen to them.
    void addTo (juce::Component& browser);
    // Before the browser goes: the holds stop listening and the lists drop their models.
    void detach();

    // The folder list at the left of `area`, at most 190 u wide, and the preset list 8 u to its
    // right; rows 24 u high, at least 1 pixel.
    void layout (juce::Rectangle<int> area, int browserWidth);
    void applyColours();

    // A preset row: its star (lit when starred), the folder it lives in outside the folder view,
    // its name. Nothing for a row outside the list; the caller has made the palette current.
    void paintPresetRow (int row, juce::Graphics&, int width, int height, bool selected) const;
    // The star box of a preset row `rowHeight` high.
    static juce::Rectangle<int> starBox (int rowHeight);
    // True when the press of `e` (a row's component or the list) lies on the star of `row`.
    bool isOnStar (int row, const juce::MouseEvent& e) const;

    CatListBox& folderList() { return folders; }
    BrowserListBox& presetList() { return presets; }
    const BrowserListBox& presetList() const { return presets; }
    FolderListModel& folderModel() { return folderRows; }
    HoldToMenu& presetListHold() { return presetHold; }
    HoldToMenu& folderListHold() { return folderHold; }

private:
    const BrowserViewState& view;
    CatListBox folders { "cats", nullptr };
    BrowserListBox presets { "files", nullptr }; // its model, the browser, is set once built
    FolderListModel folderRows;
    HoldToMenu presetHold, folderHold;
};
