#pragma once

#include <juce_core/juce_core.h>

struct QMBankBrowserTestAccess;

// What the browser shows, as data: the view (the folder view, Favorites or Search), the folder
// list's folders (the bank root, then every sub-folder), the preset list's rows, the folder the
// folder view shows, the stars as last loaded, the search's match count and star filter, which
// list was used last, the folder row under a drag, how the preset list's selection last changed
// and the loaded preset's name as the browser reports it. No components and no disk: the
// browser fills it from the bank, and the lists and the bank operations read it. Message thread.
class BrowserViewState
{
public:
    // The views, as viewMode counts them.
    static constexpr int folderView = 0, favouritesView = 1, searchView = 2;

    bool isFolderView() const { return mode == folderView; }
    bool isFavouritesView() const { return mode == favouritesView; }
    bool isSearchView() const { return mode == searchView; }
    // "Favorites" or "Search", the view's name in messages.
    juce::String categoryTitle() const { return mode == favouritesView ? "Favorites" : "Search"; }
    // A browser closed in Favorites reopens there.
    void startInFavourites() { mode = favouritesView; }

    // The folder list's folders: the bank root first.
    const juce::StringArray& folderPaths() const { return folders; }
    void setFolderPaths (juce::StringArray rootThenSubFolders) { folders = std::move (rootThenSubFolders); }
    // Index of the folder (ignoring case); -1 for an empty path or no match.
    int folderIndexOf (const juce::String& folderPath) const;
    // 0 for the root and indexes outside the list; else the folder's depth below the root.
    int folderDepth (int folderIndex) const;
    // "All / root" for the root and indexes outside the list; else "Drums · Soft".
    juce::String folderDisplayName (int folderIndex) const;

    // The folder the folder view shows (an index into folderPaths, not always inside it).
    int currentFolderIndex() const { return currentFolder; }
    void setCurrentFolderIndex (int folderIndex) { currentFolder = folderIndex; }
    // Its path; empty when the index lies outside the list.
    juce::String currentFolderPath() const;
    // The folder list's row of the view: 0 Favorites, 1 Search, else the current folder's.
    int folderRowOfView() const;

    // The preset list's rows, and the view they belong to.
    const juce::StringArray& shownPresetPaths() const { return shown; }
    bool isListedRow (int row) const { return juce::isPositiveAndBelow (row, shown.size()); }
    // The path of `row`; empty outside the list.
    juce::String shownPath (int row) const { return isListedRow (row) ? shown[row] : juce::String(); }
    // The first row listing `path`, ignoring case; -1 for an empty path or none.
    int rowOf (const juce::String& path) const;
    void showFolder (int folderIndex, juce::StringArray presets);
    void showFavourites (juce::StringArray presets);
    // The first matches (`listed`) of `matchCount` in all.
    void showSearch (juce::StringArray listed, int matches);

    // The stars as last loaded (bank keys), and whether `presetPath` has one.
    const juce::StringArray& favouriteKeys() const { return stars; }
    void setFavouriteKeys (juce::StringArray keys) { stars = std::move (keys); }
    bool isStarred (const juce::String& presetPath) const;

    // The search's star filter and the number of its matches (all of them, not only those listed).
    bool favouritesOnly() const { return starFilter; }
    void setFavouritesOnly (bool on) { starFilter = on; }
    int searchMatchCount() const { return matchCount; }
    void clearSearchMatchCount() { matchCount = 0; }

    // The bank root held something at the last full refresh.
    bool bankRootPresent() const { return rootHeldSomething; }
    void setBankRootPresent (bool present) { rootHeldSomething = present; }

    // The folder list was the list used last: RENAME and DELETE then act on the folder.
    bool foldersClickedLast() const { return folderListLast; }
    void setFoldersClickedLast (bool foldersUsedLast) { folderListLast = foldersUsedLast; }

    // The folder-list row under a drag, -1 when none; the setter tells whether it changed.
    int dropHighlightRow() const { return dropRow; }
    bool setDropHighlightRow (int row);

    // Every change of the preset list's selection: its first selected row, whether a mouse
    // button was down, and the mouse-down time (ms) of that press, 0 when none.
    void selectionChanged (int firstSelectedRow, bool mouseButtonDown, juce::int64 pressTimeMs);
    // The click that ends a press on `row`: whether that very press (its mouse-down time) moved
    // the selection there, and the row selected before. The press is forgotten.
    struct PressOnRow
    {
        bool movedSelection = false;
        int rowBefore = -1;
    };
    PressOnRow takePress (int row, juce::int64 mouseDownTimeMs);

    // The loaded preset's name as the browser reports it to the editor.
    const juce::String& headerName() const { return loadedName; }
    void setHeaderName (const juce::String& name) { loadedName = name; }

private:
    friend struct QMBankBrowserTestAccess; // tests/browser: the view and a press set by hand

    int mode = folderView;
    juce::StringArray folders; // the bank root, then every sub-folder in natural order
    juce::StringArray shown;   // the preset list's rows
    int currentFolder = 0;
    juce::StringArray stars;
    bool starFilter = false;
    int matchCount = 0;
    bool rootHeldSomething = false;
    bool folderListLast = false;
    int dropRow = -1;

    int previousSelectedRow = -1, currentSelectedRow = -1;
    bool selectedWithMouseDown = false;
    juce::int64 selectionPressTime = 0;

    juce::String loadedName { "INIT" };
};
