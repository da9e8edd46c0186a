/*
 * Wraps one QMBankBrowser and passes each call on to it or to its parts, such as view, form, feed
 * and walk, adding no checks and keeping no state of its own. What an accessor returns decides
 * what a test may do: a plain reference can be written, a const reference is a live read-only
 * look, and a value is a snapshot. Several wrappers around the same browser therefore all see the
 * same state.
 */
#pragma once

// The one seam through which tests reach inside a browser: its children and panels, the
// operations its buttons, menus, keys and lists call, its timer and the poll thread, and the
// state they check. `browser.showFolder (...)`.

#include "browser/QMBankBrowser.h"

#include <utility>

// An aggregate without a constructor, which is what lets inside() build it from braces.
struct QMBankBrowserTestAccess
{
    // Not owned, so the browser must outlive the wrapper. A const method here still reaches a
    // non-const browser through this reference: const on the wrapper's methods does not by itself
    // stop them changing it.
    QMBankBrowser& browser;

    // Children and panels
    CatListBox& folderList() { return browser.folderList(); }
    BrowserListBox& presetList() { return browser.presetList(); }
    QMBankBrowser::CatModel& catModel() { return browser.lists.folderModel(); }
    HoldToMenu& presetListHold() { return browser.lists.presetListHold(); }
    SearchEditor& searchBox() { return browser.searchBox(); }
    juce::TextButton& tagsButton() { return browser.tagsButton(); }
    juce::TextButton& starButton() { return browser.starButton(); }
    juce::Label& countLabel() { return browser.searchRow.countLabel(); }
    juce::TextButton& newFolderButton() { return browser.buttons.newFolderButton(); }
    juce::TextButton& saveButton() { return browser.buttons.saveButton(); }
    juce::TextButton& saveAsButton() { return browser.buttons.saveAsButton(); }
    juce::TextButton& renameButton() { return browser.buttons.renameButton(); }
    juce::TextButton& deleteButton() { return browser.buttons.deleteButton(); }
    juce::TextButton& closeButton() { return browser.buttons.closeButton(); }
    // The panels are handed out as the live objects, so what a test does to one happens in the
    // browser itself.
    QMBankBrowser::SavePanel& savePanel() { return browser.savePanel; }
    QMBankBrowser::WarningInlinePanel& warningPanel() { return browser.warningPanel; }
    QMBankBrowser::SaveScrim& saveScrim() { return browser.saveScrim; }
    QMBankBrowser::OutsideCatcher& outsideCatcher() { return browser.outsideCatcher; }
    BrowserLAF& browserLaf() { return browser.browserLaf; }

    // Look, hint line and status
    void applyThemeColours() { browser.applyThemeColours(); }
    juce::Rectangle<int> hintLineBox() const { return browser.hintLineBox(); }
    juce::String hintLineText() const { return browser.hintLineText(); }
    bool hitTestPresetName (juce::Point<int> position) const { return browser.hitTestPresetName (position); }
    void showStatus (const juce::String& text) { browser.showStatus (text); }
    juce::String statusHintText() const { return browser.statusHintText(); }
    void updateSavePanelHint() { browser.updateSavePanelHint(); }
    juce::String presetHoverText (const juce::String& path) { return browser.presetHoverText (path); }
    // The hint line's texts, which tests also set by hand.
    juce::String& statusText() { return browser.hintLine.statusText; }
    // Unsigned 32 bits: a value worked out below zero wraps round, so 100 - 200 stores 4294967196,
    // and a 64-bit time assigned here keeps only its lower half.
    juce::uint32& statusUntilMs() { return browser.hintLine.statusUntilMs; }
    // The hover text and the row text are separate strings; setting one by hand leaves the other
    // as it was.
    juce::String& hoverHint() { return browser.hintLine.hover; }
    juce::String& rowHint() { return browser.hintLine.rowHint; }

    // Lists and views
    void showFolder (int folderIndex) { browser.showFolder (folderIndex); }
    void showFavourites() { browser.showFavourites(); }
    void showSearchResults() { browser.showSearchResults(); }
    void clearSearch() { browser.clearSearch(); }
    void reloadFavourites() { browser.reloadFavourites(); }
    juce::String categoryTitle() const { return browser.categoryTitle(); }
    // Turns a path into the kind of index that showFolder(), folderDepth() and folderDisplayName()
    // take. Indices are passed on unchecked, here and in the other calls.
    int folderIndexOf (const juce::String& folderPath) const { return browser.folderIndexOf (folderPath); }
    int folderDepth (int folderIndex) const { return browser.folderDepth (folderIndex); }
    juce::String folderDisplayName (int folderIndex) const { return browser.folderDisplayName (folderIndex); }
    bool selectFolderOf (const juce::String& presetPath) { return browser.selectFolderOf (presetPath); }
    bool revealPath (const juce::String& presetPath) { return browser.revealPath (presetPath); }
    void describeRow (int row) { browser.describeRow (row); }
    juce::String selectedPresetPath() const { return browser.selectedPresetPath(); }
    void triggerAsyncRefresh() { browser.triggerAsyncRefresh(); }
    bool isRowStarred (int row) const { return browser.isRowStarred (row); }
    void toggleStarAtRow (int row) { browser.toggleStarAtRow (row); }
    // Static because the box depends on the row height alone, so a test can ask for it without a
    // browser.
    static juce::Rectangle<int> starBox (int rowHeight) { return BrowserLists::starBox (rowHeight); }

    // The view state, which tests also set by hand.
    int& viewMode() { return browser.view.mode; }
    // To compare before and after, take a copy: `const auto before = inside (b).folderPaths()`
    // keeps the old list, while `const auto& before` changes along with the browser.
    const juce::StringArray& folderPaths() const { return browser.view.folderPaths(); }
    const juce::StringArray& shownPresetPaths() const { return browser.view.shownPresetPaths(); }
    int currentFolderIndex() const { return browser.view.currentFolderIndex(); }
    const juce::StringArray& favouriteKeys() const { return browser.view.favouriteKeys(); }
    bool bankRootPresent() const { return browser.view.bankRootPresent(); }
    int searchMatchCount() const { return browser.view.searchMatchCount(); }
    // Assigning through this or the other writable references changes just that field; no browser
    // code runs, so nothing is repainted or reloaded by the assignment.
    bool& foldersClickedLast() { return browser.view.folderListLast; }
    int& dropHighlightRow() { return browser.view.dropRow; }
    bool& selectedWithMouseDown() { return browser.view.selectedWithMouseDown; }
    juce::int64& selectionPressTime() { return browser.view.selectionPressTime; }

    // The preset list's model
    int getNumRows() { return browser.getNumRows(); }
    // The caller supplies the Graphics, so a row can be painted into a test's own image and its
    // pixels read back.
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
    {
        browser.paintListBoxItem (row, g, width, height, selected);
    }
    // The row is given separately from the event, with no list box working it out from the mouse
    // position, so a test has to make the two agree.
    void listBoxItemClicked (int row, const juce::MouseEvent& e) { browser.listBoxItemClicked (row, e); }
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) { browser.listBoxItemDoubleClicked (row, e); }
    void backgroundClicked (const juce::MouseEvent& e) { browser.backgroundClicked (e); }
    // Together with handleDrop(), which takes a description and a row, this lets both ends of a
    // drag be tested without moving a mouse.
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) { return browser.getDragSourceDescription (rows); }

    // Loading and stepping
    void loadRow (int row, bool closeAfter) { browser.loadRow (row, closeAfter); }
    juce::String noSelectionText() const { return browser.noSelectionText(); }
    juce::StringArray allPresetsInOrder() { return browser.allPresetsInOrder(); }
    // Reads and writes view.loadedName directly; an assignment here does not go through
    // setLoadedPresetAndNotifyBars().
    juce::String& headerName() { return browser.view.loadedName; }
    const juce::String& walkKey() const { return browser.walk.walkKey(); }
    const juce::String& previousPresetPath() const { return browser.walk.previousPresetPath(); }
    const juce::String& nextPresetPath() const { return browser.walk.nextPresetPath(); }

    // The panels
    void setSavePanelNameLabel() { browser.form.reset(); }
    void askToConfirm (const juce::String& text, std::function<void()> onConfirm)
    {
        // The callback is moved on rather than called here; it runs only if the browser calls it.
        browser.askToConfirm (text, std::move (onConfirm));
    }
    bool checkTagsOrReport (const juce::String& tagsText) { return browser.checkTagsOrReport (tagsText); }
    bool checkDescriptionOrReport (const juce::String& text) { return browser.checkDescriptionOrReport (text); }
    // The save panel's mode, which tests also set by hand.
    bool& renamePresetMode() { return browser.form.renamePresetMode; }
    // The modes are independent bools, so setting one does not clear the others; a test that
    // switches mode by hand must write each flag it relies on.
    bool& editDescriptionMode() { return browser.form.editDescriptionMode; }
    bool& folderPanelMode() { return browser.form.folderPanelMode; }
    juce::String& folderBeingRenamed() { return browser.form.renamedFolder; }
    juce::String& newFolderParent() { return browser.form.parentOfNewFolder; }

    // The bank operations
    void openSavePanel (bool isSaveAs) { browser.openSavePanel (isSaveAs); }
    void saveAsStartupDefault() { browser.saveAsStartupDefault(); }
    void renameSelected() { browser.renameSelected(); }
    void editDescriptionAndTags() { browser.editDescriptionAndTags(); }
    void deleteSelected() { browser.deleteSelected(); }
    // Takes its target as a path, whereas deleteSelected() has no argument and must find it in the
    // browser's state.
    void deletePresetConfirmed (const juce::String& path) { browser.deletePresetConfirmed (path); }
    void newFolder() { browser.newFolder(); }
    void openRenameFolderPanel (const juce::String& folderPath) { browser.openRenameFolderPanel (folderPath); }
    void confirmDeleteFolder (const juce::String& folderPath) { browser.confirmDeleteFolder (folderPath); }
    void deleteFolderConfirmed (const juce::String& folderPath) { browser.deleteFolderConfirmed (folderPath); }
    void handleDrop (const juce::String& description, int row) { browser.handleDrop (description, row); }
    // The destination is an index while the source is a path. Adding or removing folders can shift
    // indices, so look the index up just before the call.
    void moveFolder (const juce::String& folderPath, int destIndex) { browser.moveFolder (folderPath, destIndex); }
    void movePreset (const juce::String& presetPath, int destIndex) { browser.movePreset (presetPath, destIndex); }
    void setLoadedPresetAndNotifyBars (const juce::String& path, const juce::String& name)
    {
        browser.setLoadedPresetAndNotifyBars (path, name);
    }
    void forgetFile (const juce::String& path) { browser.forgetFile (path); }
    void forgetFolderPrefix (const juce::String& folderPath) { browser.forgetFolderPrefix (folderPath); }

    // Tags and menus
    void onTagsButton() { browser.onTagsButton(); }
    void showTagsMenu (const juce::String& presetPath, juce::Point<int> position)
    {
        browser.showTagsMenu (presetPath, position);
    }
    // Fills both lists for the caller. Passing the same menuTags to tagsMenuResult() with an
    // item's id plays out a menu choice without opening the menu.
    void buildTagsMenu (const juce::String& presetPath, std::vector<InlineMenuItem>& items, juce::StringArray& menuTags)
    {
        browser.buildTagsMenu (presetPath, items, menuTags);
    }
    void collectBankTags (std::vector<BankTagCount>& tags, juce::StringArray& displayTexts) const
    {
        // Both results come back through the parameters, and this wrapper does not clear them
        // first.
        browser.tagOps.collectBankTags (tags, displayTexts);
    }
    void tagsMenuResult (const juce::String& presetPath, const juce::StringArray& menuTags, int id)
    {
        browser.tagsMenuResult (presetPath, menuTags, id);
    }
    void toggleTag (const juce::String& presetPath, const juce::String& tag) { browser.tagOps.toggleTag (presetPath, tag); }
    void showEditorInlineMenu (juce::Point<int> position, std::vector<InlineMenuItem> items,
                               std::function<void (int)> onResult)
    {
        // Items and callback are moved into the browser, so anything the callback captures by
        // reference must live until it has run.
        browser.showEditorInlineMenu (position, std::move (items), std::move (onResult));
    }

    // Keys
    bool handleKey (const juce::KeyPress& key, juce::Component* source) { return browser.handleKey (key, source); }

    // The timer, the poll thread and the installed index
    void timerCallback() { browser.timerCallback(); }
    // The thread object itself, not a copy, so whatever a test does with it affects the browser's
    // own polling.
    QMBankBrowser::FingerprintThread& pollThread() { return browser.feed.thread(); }
    // Copying the shared_ptr keeps that index alive, so a test can later compare pointers to see
    // whether another one was installed; a held reference would simply follow the change.
    const std::shared_ptr<const BankIndex>& bankIndex() const { return browser.feed.bankIndex; }
    const std::unordered_set<juce::String>& removedFiles() const { return browser.feed.removedFiles; }
    const std::vector<juce::String>& removedFolderPrefixes() const { return browser.feed.removedFolderPrefixes; }
    // This and the counters below are returned by value: a number read before an action stays put
    // and can be compared with a second read after it.
    int tombstoneGeneration() const { return browser.feed.tombstones; }
    int refreshGeneration() const { return browser.feed.refreshGeneration; }
    int unreadCount() const { return browser.feed.unreadCount; }
    int pendingRefreshGeneration() const { return browser.feed.pendingRefreshGeneration; }
};

// The wrapper may be a temporary: references obtained through it point into the browser and stay
// valid after it is gone. The parameter is a non-const reference, so a temporary browser does not
// compile.
inline QMBankBrowserTestAccess inside (QMBankBrowser& browser) { return { browser }; }
