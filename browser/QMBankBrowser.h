#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "browser/BankFolderOperations.h"
#include "browser/BankIndexFeed.h"
#include "browser/BankMoveOperations.h"
#include "browser/BankOperationContext.h"
#include "browser/BankPresetOperations.h"
#include "browser/BankSaveOperations.h"
#include "browser/BankTagOperations.h"
#include "browser/BrowserButtonRow.h"
#include "browser/BrowserHintLine.h"
#include "browser/BrowserListBoxes.h"
#include "browser/BrowserLists.h"
#include "browser/BrowserLookAndFeels.h"
#include "browser/BrowserOutsideCatcher.h"
#include "browser/BrowserPanels.h"
#include "browser/BrowserSearchRow.h"
#include "browser/BrowserViewState.h"
#include "browser/LoadingAndStepping.h"
#include "browser/PresetFileCheck.h"
#include "browser/PresetWalk.h"
#include "browser/SavePanelForm.h"
#include "editor/widgets/InlineMenuItem.h"
#include "presets/BankIndex.h"
#include "processor/PresetHost.h"

// The in-editor browser of the preset bank: a folder list (Favorites, Search, then every
// folder of the bank) beside a preset list, a search box, and the bank operations started from
// its buttons, menus, keys and drops. The editor builds it once, hidden, and opens and closes it
// with setOpen.
//
// It is the component and the glue between its parts, each with its state private:
//  - what it shows: the view state (BrowserViewState) and what stepping remembers (PresetWalk);
//  - the views: the two lists (BrowserLists), the search row and the button row
//    (BrowserSearchRow, BrowserButtonRow), the hint line (BrowserHintLine), the save and warning
//    panels with their backdrop (BrowserPanels.h) and the panels' form (SavePanelForm);
//  - the bank operations (BankSaveOperations, BankPresetOperations, BankFolderOperations,
//    BankMoveOperations, BankTagOperations), which reach the browser through BankOperationHost;
//  - the bank index and the poll thread's hand-over (BankIndexFeed, whose opening comment is
//    the whole path).
// Its operations keep their names here, many as one-line forwarders to the part that does them.
//
// Message thread only, except the poll thread's pass. Its public face is what the editor, the
// outside catcher and the index delivery use; tests reach the rest through one seam,
// QMBankBrowserTestAccess (tests/browser/QMBankBrowserTestAccess.h).
class QMBankBrowser : public juce::Component,
                      public juce::DragAndDropContainer,
                      public juce::Timer,
                      public juce::ListBoxModel,
                      private BankOperationHost
{
public:
    using Clock = std::function<juce::uint32()>; // milliseconds on a wrapping 32-bit counter
    using CatModel = FolderListModel;
    using SavePanel = BrowserSavePanel;
    using WarningInlinePanel = BrowserWarningPanel;
    using FingerprintThread = BankPollThread;
    using OutsideCatcher = BrowserOutsideCatcher;
    using SaveScrim = BrowserPanelScrim;

    static constexpr int pollIntervalMs = 250;
    static constexpr int ticksPerPass = BankIndexFeed::ticksPerPass; // a pass at most every 1.5 s
    static constexpr int statusShowMs = BrowserHintLine::statusShowMs;
    static constexpr int maxSearchRows = 500;   // matches beyond it are counted, not listed
    static const juce::String folderDragPrefix; // "V19FOLDER:" + path describes a dragged folder

    // Builds the browser hidden, with both lists filled, on the processor's preset session (which
    // must outlive it). `clock` serves every deadline (status texts, hint holds); tests pass
    // their own.
    explicit QMBankBrowser (PresetHost& presetHost, Clock clock = juce::Time::getMillisecondCounter);
    // Tells the poll thread to exit and waits for it, with no time limit, before anything else.
    ~QMBankBrowser() override;

    // Opening and closing ------------------------------------------------------------------

    // Open: shows, refreshes everything, reveals the loaded preset, starts the 250 ms timer and,
    // when the poll thread is idle, a pass. Closed: hides, clears the status, stops the timer,
    // signals the poll thread without waiting, clears the search and hides both panels.
    void setOpen (bool open);
    void closeSavePanel() { form.close(); }
    bool isPanelOpen() const;
    // Puts the outside catcher behind the open browser, or takes it away (after its guard).
    void updateOutsideCatcher();

    // Look and layout ------------------------------------------------------------------------
    // Every length scales with the width: u = width / 720.

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void parentSizeChanged() override;

    // What the editor runs on the browser after a theme change.
    void applyThemeAndRepaint();

    // Re-reads the folders, the favourites and the current view from disk, keeping the view,
    // the folder (by path; the root when it is gone) and the selected preset (by path).
    void refreshAll() override;
    // The preset bar's arrows (-1 previous, +1 next): the whole bank in the folder view, the
    // listed presets in Favorites and Search; unreadable presets are skipped and named.
    void step (int direction);
    // The loaded preset's name as the browser reports it; the editor's A/B switch sets it.
    void setHeaderName (const juce::String& name) { view.setHeaderName (name); }
    // Installs a finished pass (message thread; IndexDeliveryMessage calls it).
    void installIndex (std::uint64_t fingerprint, std::shared_ptr<const BankIndex> index, int passTombstoneGeneration);

    // The keys (handleKey with no source) and, while a panel is open, the key-state changes,
    // which stop here.
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;

    // Editor feeds (called only when set).
    std::function<void (const juce::String&)> onPresetLoaded; // loading, SAVE and SAVE AS: headerName
    std::function<void (const juce::String&)> onNameChanged;  // RENAME of the loaded preset: headerName
    std::function<void (const juce::String&)> onStatus;       // showStatus while hidden
    std::function<bool (const juce::String&)> fitsStatusLine;
    std::function<bool()> tooltipsEnabled; // help texts on; empty counts as on

private:
    friend struct QMBankBrowserTestAccess; // tests/browser: the one seam tests reach inside through
    friend class FolderListModel;          // the folder list's model (QMBankBrowser::CatModel)
    friend void deliverIndex (const BankIndexMessage&);

    // Pushes the current palette into the look-and-feels and the children's colours.
    void applyThemeColours();
    // The box of the hint line, in browser coordinates.
    juce::Rectangle<int> hintLineBox() const;
    // The text the hint line shows: the status, else the hover hint, else the row's
    // description, else statusHintText.
    juce::String hintLineText() const;
    // True where a click opens RENAME for the selected preset (its description line).
    bool hitTestPresetName (juce::Point<int> position) const;

    // Lists and views ------------------------------------------------------------------------

    // Folder view of folderPaths[index]; nothing for an index outside the list.
    void showFolder (int folderIndex) override;
    void showFavourites();
    // The Search view for the search box's words over the installed index; no words: clearSearch.
    void showSearchResults();
    // Empties the search box and leaves the Search view for the folder view.
    void clearSearch() override;
    void reloadFavourites() override;
    // The view state's answers (BrowserViewState).
    juce::String categoryTitle() const { return view.categoryTitle(); }
    int folderIndexOf (const juce::String& folderPath) const { return view.folderIndexOf (folderPath); }
    int folderDepth (int folderIndex) const { return view.folderDepth (folderIndex); }
    juce::String folderDisplayName (int folderIndex) const { return view.folderDisplayName (folderIndex); }
    // Shows and selects the folder holding the preset; false when it is not listed.
    bool selectFolderOf (const juce::String& presetPath);
    // Selects the preset's row (ignoring case) when it is listed; never changes the view.
    bool revealPath (const juce::String& presetPath) override;
    // Sets rowHint from the preset of `row` (read from disk); a row outside the list empties it.
    void describeRow (int row);
    // The path of the first selected preset row; empty when none.
    juce::String selectedPresetPath() const override;
    // What else the bank operations ask of the lists (BankOperationHost).
    void selectFolderListRow (int row) override { folderList().selectRow (row); }
    void selectPresetRow (int row) override { presetList().selectRow (row); }
    void describeSelectedRow() override { describeRow (presetList().getSelectedRow()); }
    void repaintLists() override;

    // Tombstones (BankIndexFeed): paths and folders removed or renamed by the browser's own
    // operations, hidden from searches until an index arrives whose pass started after them.
    void forgetFile (const juce::String& path) { feed.forgetFile (path); }
    void forgetFolderPrefix (const juce::String& folderPath) { feed.forgetFolderPrefix (folderPath); }

    // Status and hints -----------------------------------------------------------------------

    // Visible: the status line shows `text` for 4000 ms (and the save panel's hint line too
    // while it is open). Hidden: `text` goes to onStatus. Never fails.
    void showStatus (const juce::String& text) override;
    // Poll-tick hint lines for the control or row under the mouse, and for the save panel.
    void updateHoverHint();
    void updateSavePanelHint();
    // A preset's hover text: from the index when its entry is current, otherwise read from
    // the file once per file time.
    juce::String presetHoverText (const juce::String& path);

    // Panels (SavePanelForm) ------------------------------------------------------------------

    // Shows `text` in the warning panel: OK hides it and runs onConfirm, CANCEL only hides it.
    void askToConfirm (const juce::String& text, std::function<void()> onConfirm)
    {
        form.askToConfirm (text, std::move (onConfirm));
    }
    // Keeps the focused child (outside both panels) so the focus returns to it when a panel closes.
    void rememberFocusedChild() { form.rememberFocusedChild(); }
    // Validation that reports its refusal through showStatus; true when the text is accepted.
    bool checkTagsOrReport (const juce::String& tagsText) override;
    bool checkDescriptionOrReport (const juce::String& text) override;

    // Refills the Favorites or Search view on a later turn of the message loop, if the browser
    // still exists then.
    void triggerAsyncRefresh() override;
    void handleAsyncRefresh();

    // The editor's feeds with the header name, after a save or load and after a rename of the
    // loaded preset.
    void tellEditorPresetLoaded() override;
    void tellEditorNameChanged() override;
    // After the loaded preset was deleted: the processor forgets it (remembering the path and
    // name), and every preset bar in the window checks its file at once.
    void setLoadedPresetAndNotifyBars (const juce::String& path, const juce::String& name) override;

    // Loading and stepping -------------------------------------------------------------------

    // Loads preset row `row` (nothing outside the list): Back point, values, the loaded
    // identity with the file time taken before reading, neighbours, the editor's name and
    // status; closes the browser afterwards when asked.
    void loadRow (int row, bool closeAfter);
    // "Select a preset first." or, with an empty list, "No preset here to load.".
    juce::String noSelectionText() const;
    void stepWholeBank (int direction);
    // Every preset of the bank in folder order, rebuilt only when the folder fingerprint moved.
    juce::StringArray allPresetsInOrder();
    void updateNeighbours (int row);
    // "walk", "*" or "?" + the search text: the list the neighbours belong to.
    juce::String walkContextKey() const;
    bool isDefaultPresetPath (const juce::String& path) const;

    // Stars and the hint line's resting text.
    bool isRowStarred (int row) const;
    void toggleStarAtRow (int row);
    juce::String statusHintText() const;
    // True when the press of `e` (relative to the preset list) lies on the star of `row`.
    bool isOnStar (int row, const juce::MouseEvent& e) const { return lists.isOnStar (row, e); }

    // The 250 ms tick while open; tests call it directly.
    void timerCallback() override;

    // The bank operations, by the names the browser's buttons, menus, keys and drops know them.
    void openSavePanel (bool isSaveAs) { saveOps.openSavePanel (isSaveAs); }
    void fillSaveNameFromLoaded() { saveOps.fillSaveNameFromLoaded(); }
    void saveOverLoaded (bool isSaveAs) { saveOps.saveOverLoaded (isSaveAs); }
    void saveAsStartupDefault() { saveOps.saveAsStartupDefault(); }
    void renameSelected() { presetOps.renameSelected(); }
    void commitRenamePreset (const BankPresetOperations::RenameOpening& opening) { presetOps.commitRenamePreset (opening); }
    void editDescriptionAndTags() { presetOps.editDescriptionAndTags(); }
    void commitDescriptionAndTags (const juce::String& path) { presetOps.commitDescriptionAndTags (path); }
    void deleteSelected() { presetOps.deleteSelected(); }
    void deletePresetConfirmed (const juce::String& path) { presetOps.deletePresetConfirmed (path); }
    void newFolder() { folderOps.newFolder(); }
    void openRenameFolderPanel (const juce::String& folderPath) { folderOps.openRenameFolderPanel (folderPath); }
    void commitFolderName() { folderOps.commitFolderName(); }
    void confirmDeleteFolder (const juce::String& folderPath) { folderOps.confirmDeleteFolder (folderPath); }
    void deleteFolderConfirmed (const juce::String& folderPath) { folderOps.deleteFolderConfirmed (folderPath); }
    void handleDrop (const juce::String& description, int row) { moveOps.handleDrop (description, row); }
    void moveFolder (const juce::String& folderPath, int destIndex) { moveOps.moveFolder (folderPath, destIndex); }
    void movePreset (const juce::String& presetPath, int destIndex) { moveOps.movePreset (presetPath, destIndex); }
    void showTagsMenu (const juce::String& presetPath, juce::Point<int> position) { tagOps.showTagsMenu (presetPath, position); }
    void buildTagsMenu (const juce::String& presetPath, std::vector<InlineMenuItem>& items, juce::StringArray& menuTags)
    {
        tagOps.buildTagsMenu (presetPath, items, menuTags);
    }
    void tagsMenuResult (const juce::String& presetPath, const juce::StringArray& menuTags, int id)
    {
        tagOps.tagsMenuResult (presetPath, menuTags, id);
    }

    // The in-window menu of the editor this browser sits in; with no InlineMenuHost among its
    // parents the items and the callback are dropped. `position` is in the host's coordinates;
    // the callback runs only while the browser still exists.
    void showEditorInlineMenu (juce::Point<int> position, std::vector<InlineMenuItem> items,
                               std::function<void (int)> onResult) override;
    // The TAGS button: the menu of the selected preset just below the button.
    void onTagsButton();

    // The six action buttons in their order from the left (BrowserButtonRow).
    std::vector<juce::TextButton*> getActionButtons() { return buttons.buttons(); }

    // The preset list's model.
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

    // Context menus, keys and focus, the panels' backdrop -----------------------------------
    // (BrowserContextMenus.cpp, BrowserKeyboard.cpp, BrowserPanelHooks.cpp). Message thread.

    // The preset list's menu for `row` (-1: the empty area), at the event's position.
    void showFileMenu (int row, const juce::MouseEvent& e);
    std::vector<InlineMenuItem> buildFileMenu (int row) const;
    // `path` and `folder` as the menu was built: the row's preset and the view's folder.
    void fileMenuResult (int id, const juce::String& path, const juce::String& folder, bool hasRow);
    // The folder list's menu for its `row` (0 Favorites, 1 Search, 2 the root; -1 below the rows).
    void showFolderMenu (int row, const juce::MouseEvent& e);
    std::vector<InlineMenuItem> buildFolderMenu (int row) const;
    void folderMenuResult (int id, const juce::String& folderPath);
    void backgroundClicked (const juce::MouseEvent&) override;
    // `items` on the editor's in-window menu at the event's position; dropped without an editor.
    void showContextMenuAt (const juce::MouseEvent& e, std::vector<InlineMenuItem> items, std::function<void (int)> onSelect);
    // Opens the folder of a preset (or the folder itself) in the file manager.
    void revealInFileManager (const juce::String& path);

    // The key tables; `source` is searchBox, folderList or presetList, null for the browser.
    bool handleKey (const juce::KeyPress& key, juce::Component* source);
    // Tab order inside the open panel; null when none is open or nothing can take the focus.
    juce::Component* nextFocusInPanel (juce::Component* current, bool forward);
    // Gives the focus back to the child that had it before a panel opened (else the presets).
    void restoreFocus();

    // Shows the blurred backdrop behind the open panel, or hides it.
    void updateScrim (bool show);
    // Hooks of the holds, the keys and the panels; the constructor calls it once.
    void wireMenusKeysAndPanels();

    // Stepping: the walk from the first target that loads the first readable preset or says why
    // none was.
    void walkAndReport (int target, int cur, int direction, const juce::StringArray& list,
                        const std::function<bool (int)>& load, const juce::String& noneReadable);

    // Shows a rule's refusal (if any) as a status line; true when the rule accepted.
    bool acceptedOrReported (const juce::String& refusal);
    // The preset list takes the focus with a row selected (the first when none was and asked).
    void focusPresetList (bool selectFirstIfNone);
    void selectPresetRowIgnoringCase (const juce::String& path, bool scrollIntoView);
    // The preset list shows the view state's new rows, none selected and no row described.
    void showNewRows();
    juce::String hoverHintForControls();
    juce::String savePanelFieldHint() const;

    // What every bank operation works on (the index `feed` is bound before it is built).
    BankOperationContext operationContext() { return { *this, view, processor, form, feed }; }

    // The children as the browser's own code names them, from the views that hold them.
    CatListBox& folderList() { return lists.folderList(); }
    BrowserListBox& presetList() { return lists.presetList(); }
    const BrowserListBox& presetList() const { return lists.presetList(); }
    SearchEditor& searchBox() { return searchRow.searchBox(); }
    const SearchEditor& searchBox() const { return searchRow.searchBox(); }
    juce::TextButton& tagsButton() { return searchRow.tagsButton(); }
    juce::TextButton& starButton() { return searchRow.starButton(); }

    // State, in the order it is built -------------------------------------------------------

    BrowserLAF browserLaf; // the browser's look, inherited by its children

    PresetHost& processor; // the preset session of the editor's processor
    Clock now;

    BrowserViewState view; // what the lists show, the view and the selection's last change
    BrowserLists lists { *this, view, now };
    BrowserButtonRow buttons;
    PresetWalk walk; // what stepping remembers: the neighbours and the bank's order
    BrowserHintLine hintLine { now };
    BrowserSearchRow searchRow;

    SavePanel savePanel;
    WarningInlinePanel warningPanel;
    SavePanelForm form { *this, savePanel, warningPanel }; // the panels' mode and fields, as the operations fill them
    OutsideCatcher outsideCatcher { *this, now };

    SaveScrim saveScrim;

    // The bank operations, on what the browser holds; the index they reach is `feed`, built
    // after them and unused until the constructor's body.
    BankFolderOperations folderOps { operationContext() };
    BankSaveOperations saveOps { operationContext() };
    BankPresetOperations presetOps { operationContext(), folderOps };
    BankMoveOperations moveOps { operationContext(), folderOps };
    BankTagOperations tagOps { operationContext(), presetOps };

    BankIndexFeed feed; // the installed index and the poll thread's hand-over; last: destroyed first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QMBankBrowser)
};

// The browser a weak reference still points at; null when it is gone or no browser. Message
// thread.
QMBankBrowser* browserFromWeakReference (const juce::WeakReference<juce::Component>& reference);
