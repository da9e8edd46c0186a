#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "browser/BankIndexFeed.h"
#include "browser/BrowserListBoxes.h"
#include "browser/BrowserLookAndFeels.h"
#include "browser/BrowserOutsideCatcher.h"
#include "browser/BrowserPanels.h"
#include "browser/BrowserViewState.h"
#include "browser/HoldToMenu.h"
#include "browser/PresetWalk.h"
#include "browser/PresetFileCheck.h"
#include "editor/widgets/InlineMenuItem.h"
#include "presets/BankIndex.h"
#include "processor/PresetHost.h"

// Folder operations, moves and tags: types ------------------------------------------------

// One distinct tag of the bank: its search key and how many tag entries of the index carry
// it (a preset that carries the same tag twice counts twice).
struct BankTagCount
{
    juce::String key;
    int count = 0;
};

// The in-editor browser of the preset bank: a folder list (Favorites, Search, then every
// folder of the bank) beside a preset list, a search box, and the state every bank operation
// works on. The editor builds it once, hidden, and opens and closes it with setOpen.
//
// While it is open, a 250 ms timer drives the bank index: every sixth tick it starts a pass of
// the poll thread when none is running, and each finished pass is handed back through the
// message queue (installIndex), which also notices changes made on disk behind the browser's
// back. The file work lives in presets/ (Favourites, BankIndex, BankListing); the methods here
// only keep the lists and views in step with it.
//
// Message thread only, except the poll thread's pass (BankIndexFeed says how its index arrives). Its public face is what the editor, the preset
// bar's feeds, the outside catcher and the index delivery use; the rest is its own, and tests
// reach it through one seam, QMBankBrowserTestAccess (tests/browser/QMBankBrowserTestAccess.h).
class QMBankBrowser : public juce::Component,
                      public juce::DragAndDropContainer,
                      public juce::Timer,
                      public juce::ListBoxModel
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
    static constexpr int statusShowMs = 4000;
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
    void closeSavePanel();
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
    void refreshAll();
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
    void showFolder (int folderIndex);
    void showFavourites();
    // The Search view for the search box's words over the installed index; no words: clearSearch.
    void showSearchResults();
    // Empties the search box and leaves the Search view for the folder view.
    void clearSearch();
    void reloadFavourites();
    // The view state's answers (BrowserViewState).
    juce::String categoryTitle() const { return view.categoryTitle(); }
    int folderIndexOf (const juce::String& folderPath) const { return view.folderIndexOf (folderPath); }
    int folderDepth (int folderIndex) const { return view.folderDepth (folderIndex); }
    juce::String folderDisplayName (int folderIndex) const { return view.folderDisplayName (folderIndex); }
    // Shows and selects the folder holding the preset; false when it is not listed.
    bool selectFolderOf (const juce::String& presetPath);
    // Selects the preset's row (ignoring case) when it is listed; never changes the view.
    bool revealPath (const juce::String& presetPath);
    // Sets rowHint from the preset of `row` (read from disk); a row outside the list empties it.
    void describeRow (int row);
    // The path of the first selected preset row; empty when none.
    juce::String selectedPresetPath() const;

    // Tombstones: paths and folders removed or renamed by the browser's own operations, hidden
    // from searches until an index arrives whose pass started after the last of them.
    void forgetFile (const juce::String& path);
    void forgetFolderPrefix (const juce::String& folderPath);

    // After a folder was renamed or moved: the loaded-preset record, the Back point and A/B
    // slots, the stars and the tombstones follow it. Returns what Favourites::rePoint returns.
    int followFolderMove (const juce::String& oldFolder, const juce::String& newFolder, juce::String& favouritesError);

    // Status and hints -----------------------------------------------------------------------

    // Visible: the status line shows `text` for 4000 ms (and the save panel's hint line too
    // while it is open). Hidden: `text` goes to onStatus. Never fails.
    void showStatus (const juce::String& text);
    // Poll-tick hint lines for the control or row under the mouse, and for the save panel.
    void updateHoverHint();
    void updateSavePanelHint();
    // A preset's hover text: from the index when its entry is current, otherwise read from
    // the file once per file time.
    juce::String presetHoverText (const juce::String& path);

    // Panels ---------------------------------------------------------------------------------

    // The save panel's base form, which every opener starts from: both panels hidden, no
    // panel mode, NAME editable and titled "NAME", DESCRIPTION and TAGS shown (TAGS empty), the
    // mode toggle hidden with no action, no heading and no OK action. NAME and DESCRIPTION keep
    // their text.
    void setSavePanelNameLabel();
    // Shows `text` in the warning panel: OK hides it and runs onConfirm, CANCEL only hides it.
    void askToConfirm (const juce::String& text, std::function<void()> onConfirm);
    // Keeps the focused child (outside both panels) so the focus returns to it when a panel closes.
    void rememberFocusedChild();
    // Validation that reports its refusal through showStatus; true when the text is accepted.
    bool checkTagsOrReport (const juce::String& tagsText);
    bool checkDescriptionOrReport (const juce::String& text);

    // Refills the Favorites or Search view on a later turn of the message loop, if the browser
    // still exists then.
    void triggerAsyncRefresh();
    void handleAsyncRefresh();

    // After the loaded preset was deleted: the processor forgets it (remembering the path and
    // name), and every preset bar in the window checks its file at once.
    void setLoadedPresetAndNotifyBars (const juce::String& path, const juce::String& name);

    // Saving ---------------------------------------------------------------------------------
    // SAVE, SAVE AS and the start-up Default. Each ends with at most one showStatus; a refused
    // or failed save changes nothing on disk and leaves the panel open.

    // SAVE (false: over the loaded preset) or SAVE AS (true: a new preset in the shown folder):
    // fills and shows the save panel, or shows why it cannot.
    void openSavePanel (bool isSaveAs);
    // NAME shows the loaded preset's name without its channel-mode label.
    void fillSaveNameFromLoaded();
    // The panel's OK for SAVE and SAVE AS: checks the name and the fields, then commitSave.
    void saveOverLoaded (bool isSaveAs);
    // Checks the disk again, writes the current settings and brings every record that names
    // the preset up to date. `tagsText` is comma separated, as typed.
    void commitSave (const juce::String& name, const juce::String& description, const juce::String& tagsText,
                     bool isSaveAs);
    // Writes the current settings over the bank root's Default, keeping its description and tags.
    void saveAsStartupDefault();

    // The loaded-preset record as the processor holds it now.
    PresetRef loadedPreset() const;
    // A preset's name for messages: its file name without the extension, cleaned for display.
    static juce::String shownNameOf (const juce::String& path);

    // What the DESCRIPTION and TAGS fields were filled with from a file: the stored texts and
    // the cleaned form the fields show. A field left as shown writes the stored text back, so
    // cleaning for display never changes a file.
    struct FieldsFromFile
    {
        juce::String note, shownNote;
        juce::StringArray tags;
        juce::String shownTags;
    };
    FieldsFromFile fieldsFromFile;
    // Fills DESCRIPTION and TAGS from a preset read from disk (the note without its saved-mode
    // sentence); empty ones when `preset` is null.
    void fillFieldsFromFile (const PresetSnapshot* preset);
    // The field texts to write: the stored ones while a field still shows them.
    juce::String descriptionToWrite() const;
    juce::String tagsTextToWrite() const;
    // NAME cannot be edited in this mode: read-only, dimmed, with this title.
    void fixNameField (const juce::String& title);
    // Updates both counters, shows the panel in front and focuses `field`.
    void showSavePanelFocusing (juce::Component& field);

    // Preset operations ----------------------------------------------------------------------
    // RENAME, the description and tags, and DELETE of one preset. A refused commit leaves the
    // panel open and the disk as it was.

    // What RENAME read when it opened, which its commit checks the disk against.
    struct RenameOpening
    {
        PresetSnapshot snapshot;
        juce::String path;
        juce::String oldName;     // the file's name, as stored
        juce::String shownName;   // ... as the NAME field showed it
        juce::int64 fileTime = 0; // ms since 1970; 0: unknown, never counted as a change
    };

    // RENAME: opens the panel for the selected preset (folders: the folder operations).
    void renameSelected();
    void commitRenamePreset (const RenameOpening& opening);
    // Opens the panel for the selected preset's description and tags only.
    void editDescriptionAndTags();
    void commitDescriptionAndTags (const juce::String& path);
    // DELETE: asks about the selected preset (folders: the folder operations).
    void deleteSelected();
    // Moves the preset to the Trash and forgets it everywhere.
    void deletePresetConfirmed (const juce::String& path);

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
    bool isOnStar (int row, const juce::MouseEvent& e) const;
    // The star box of a preset row `rowHeight` high.
    static juce::Rectangle<int> starBox (int rowHeight);

    // The 250 ms tick while open; tests call it directly.
    void timerCallback() override;

    // Folder operations, moves and tags ----------------------------------------------------
    // Each re-checks the disk, changes it with one operation, brings every record naming the
    // old path up to date and ends with at most one status line. Message thread.

    // NEW FOLDER: the save panel with the name field only, for a folder inside the one shown.
    // Refused (panel untouched) in the Favorites and Search views.
    void newFolder();
    // RENAME FOLDER of `folderPath`: the same panel holding its name.
    void openRenameFolderPanel (juce::String folderPath);
    // The panel's OK in both modes; a refusal leaves the panel open with the typed name.
    void commitFolderName();
    // Counts what the folder holds and asks in the warning panel before deleteFolderConfirmed.
    void confirmDeleteFolder (juce::String folderPath);
    // Moves the folder with everything in it to the Trash; its stars go, the parent is shown.
    void deleteFolderConfirmed (juce::String folderPath);

    // A drop on row `row` of the folder list: 0 Favorites (a preset is starred), 1 Search
    // (refused), 2 and up the folder folderPaths[row - 2]; a negative row is refused.
    void handleDrop (const juce::String& description, int row);
    // Move by one never-replacing rename into folderPaths[destIndex]; the destination is shown.
    void moveFolder (const juce::String& folderPath, int destIndex);
    void movePreset (const juce::String& presetPath, int destIndex);

    // The in-window menu of the editor this browser sits in; with no InlineMenuHost among its
    // parents the items and the callback are dropped. `position` is in the host's coordinates.
    void showEditorInlineMenu (juce::Point<int> position, std::vector<InlineMenuItem> items,
                               std::function<void (int)> onResult);
    // The TAGS button: the menu of the selected preset just below the button.
    void onTagsButton();
    // The TAGS menu of one preset at `position` (host coordinates; the origin when none).
    void showTagsMenu (const juce::String& presetPath, juce::Point<int> position);
    // The preset's own tags (ticked), then the bank's most used ones, "New tag..." and, when
    // the bank holds more, "More tags...". Both outputs are cleared first.
    void buildTagsMenu (const juce::String& presetPath, std::vector<InlineMenuItem>& items, juce::StringArray& menuTags);
    // One tag item of the menu buildTagsMenu is building.
    void addTagItems (const juce::String& tag, bool ticked);
    // Every tag of the installed index by key, most used first; empty without an index.
    void collectBankTags (std::vector<BankTagCount>& tags, juce::StringArray& displayTexts) const;
    // Id 1: the description-and-tags editor; 100 + i: toggle menuTags[i]; anything else: nothing.
    void tagsMenuResult (const juce::String& presetPath, const juce::StringArray& menuTags, int id);
    // Adds the tag (or removes it, ignoring case) and rewrites only the tags of the file.
    void toggleTag (const juce::String& presetPath, const juce::String& tag);

    static constexpr int maxTagMenuItems = std::clamp ((643 - 51) / 32 - 2, 1, 12); // 12

    struct TagsMenuBuild; // the menu being built, while buildTagsMenu runs
    TagsMenuBuild* tagsMenuBuild = nullptr;

    std::vector<juce::TextButton*> getActionButtons();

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

    // State, in the order it is built -------------------------------------------------------

    BrowserLAF browserLaf; // the browser's look, inherited by its children

    PresetHost& processor; // the preset session of the editor's processor
    Clock now;

    CatListBox folderList { "cats", nullptr };
    BrowserListBox presetList { "files", nullptr }; // its model, the browser, is set once built
    CatModel catModel { this };

    juce::TextButton newFolderButton { "NEW FOLDER" };
    juce::TextButton saveButton { "SAVE" };
    juce::TextButton saveAsButton { "SAVE AS" };
    juce::TextButton renameButton { "RENAME" };
    juce::TextButton deleteButton { "DELETE" };
    juce::TextButton closeButton { "CLOSE" };

    BrowserViewState view; // what the lists show, the view and the selection's last change

    PresetWalk walk; // what stepping remembers: the neighbours and the bank's order

    juce::String rowHint; // description line of the selected row
    juce::String statusText;
    juce::uint32 statusUntilMs = 0; // `now` value until which statusText shows; 0 = none
    juce::String hoverHint;

    struct HoverCacheEntry
    {
        juce::int64 fileTime = 0;
        juce::String text;
    };
    std::map<juce::String, HoverCacheEntry> hoverTextCache; // emptied by every full refresh


    SearchEditor searchBox;
    juce::TextButton tagsButton { "TAGS" };
    GlyphFitLAF glyphFitLaf;
    juce::TextButton starButton;
    juce::Label countLabel;

    SavePanel savePanel;
    juce::uint32 savePanelHintUntilMs = 0;

    bool renamePresetMode = false;    // the save panel is open for RENAME of a preset
    bool editDescriptionMode = false; // ... for the description and tags only
    bool folderPanelMode = false;     // ... for NEW FOLDER or RENAME FOLDER
    juce::String folderBeingRenamed;
    juce::String newFolderParent;

    WarningInlinePanel warningPanel;
    OutsideCatcher outsideCatcher { *this, now };
    juce::Component::SafePointer<juce::Component> focusBeforePanel;

    SaveScrim saveScrim;
    HoldToMenu presetListHold { now }, folderListHold { now };

    BankIndexFeed feed; // the installed index and the poll thread's hand-over; last: destroyed first

    // Stepping: the walk from the first target that loads the first readable preset or says why
    // none was.
    void walkAndReport (int target, int cur, int direction, const juce::StringArray& list,
                        const std::function<bool (int)>& load, const juce::String& noneReadable);


    // The folder a folder-list RENAME or DELETE (`verb`) acts on; empty, with the reason shown,
    // when the list shows a view or the bank itself.
    juce::String chosenFolderFor (const juce::String& verb);
    // False, reported and with the lists re-read, when a drop's folder row is gone meanwhile.
    bool destinationStillListed (int destIndex);
    // Shows a rule's refusal (if any) as a status line; true when the rule accepted.
    bool acceptedOrReported (const juce::String& refusal);
    // The preset list takes the focus with a row selected (the first when none was and asked).
    void focusPresetList (bool selectFirstIfNone);
    // The TAGS menu's result, for the preset and the tags the menu was built with.
    std::function<void (int)> tagsMenuCallback (const juce::String& presetPath, const juce::StringArray& menuTags);
    void selectPresetRowIgnoringCase (const juce::String& path, bool scrollIntoView);
    juce::String hoverHintForControls() const;
    juce::String savePanelFieldHint() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QMBankBrowser)
};

// The longest start of `text` that `fits`: whole sentences when at least the first fits, else
// whole words (without a trailing ",", ";" or ":"), else the first word. Unchanged when it fits
// or there is no `fits`.
juce::String fitTextToSentence (const juce::String& text, const std::function<bool (const juce::String&)>& fits);

// "Could not read that file." when a file is at `path`; else "Moved or vanished; <what>.".
juce::String loadFailureText (const juce::String& path, const juce::String& what);

// The notice for a preset that stepping skipped: its name in double quotes and why nothing
// was loaded from it.
juce::String skipNotice (const juce::String& path);

// A file's last-write time in milliseconds since 1970; 0 when its attributes cannot be read.
juce::int64 fileModificationTimeMs (const juce::String& path);

// Folder operations, moves and tags: free functions -------------------------------------

// Files below `folder` at any depth (hidden files and folders left out, links to folders not
// followed): presets (names ending ".V19Preset", any case) and the rest. Both 0 when
// `folder` is not an existing folder.
void countFolderContents (const juce::String& folder, int& presetCount, int& otherFileCount);

// The order of the bank's tags: higher count first, equal counts by key ignoring case.
bool tagCountGreater (const BankTagCount& a, const BankTagCount& b);

// The browser a weak reference still points at; null when it is gone or no browser. Message
// thread.
QMBankBrowser* browserFromWeakReference (const juce::WeakReference<juce::Component>& reference);
