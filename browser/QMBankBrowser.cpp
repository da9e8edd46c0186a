#include "browser/QMBankBrowser.h"

#include <algorithm>

#include "browser/BrowserPalette.h"
#include "browser/OperationTexts.h"
#include "browser/RowTexts.h"
#include "editor/Deadline.h"
#include "presets/BankListing.h"
#include "presets/DisplayText.h"
#include "presets/Favourites.h"
#include "presets/NamingRules.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "presets/PresetPathOrder.h"
#include "presets/PresetPaths.h"
#include "presets/SearchKeys.h"
#include "platform/FileInfo.h"

const juce::String QMBankBrowser::folderDragPrefix { "V19FOLDER:" };

namespace
{
const juce::String bankChangedText { "The bank changed on disk; the list has been re-read." };
} // namespace

QMBankBrowser::QMBankBrowser (PresetHost& presetHost, Clock clock)
    : processor (presetHost),
      now (std::move (clock))
{
    browserLaf.applyPaletteColours();
    presetList().setModel (this);
    setLookAndFeel (&browserLaf);
    folderList().setModel (&lists.folderModel());

    folderList().onDropRowChanged = [this] (int row) {
        if (view.setDropHighlightRow (row))
            folderList().repaint();
    };
    folderList().onItemDropped = [this] (const juce::String& description, int row) { handleDrop (description, row); };
    folderList().onRowChangedByKey = [this] (int row) {
        view.setFoldersClickedLast (true);
        if (row == 0)
            showFavourites();
        else if (row >= 2)
        {
            showFolder (row - 2);
            clearSearch();
        }
    };
    // Moving through the preset list with the keys loads each preset.
    presetList().onRowChangedByKey = [this] (int row) {
        describeRow (row);
        loadRow (row, false);
    };

    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);

    lists.addTo (*this);
    for (auto* button : getActionButtons())
        addAndMakeVisible (button);
    searchRow.addTo (*this);

    searchBox().onTextChange = [this] { showSearchResults(); };
    starButton().onClick = [this] {
        view.setFavouritesOnly (starButton().getToggleState());
        if (view.isSearchView())
        {
            showSearchResults();
            presetList().updateContent();
        }
        repaint();
    };
    tagsButton().onClick = [this] { onTagsButton(); };

    buttons.newFolderButton().onClick = [this] { newFolder(); };
    buttons.saveButton().onClick = [this] { openSavePanel (false); };
    buttons.saveAsButton().onClick = [this] { openSavePanel (true); };
    buttons.renameButton().onClick = [this] { renameSelected(); };
    buttons.deleteButton().onClick = [this] { deleteSelected(); };
    buttons.closeButton().onClick = [this] { setOpen (false); };

    wireMenusKeysAndPanels();

    savePanel.cancelButton.onClick = [this] { closeSavePanel(); };
    addChildComponent (savePanel);
    addChildComponent (warningPanel);

    // mouseMove and mouseUp act only on the browser's own events; the rest keep the cursor right.
    for (auto* c : std::initializer_list<juce::Component*> { &folderList(), &presetList(), &buttons.newFolderButton(), &buttons.saveButton(),
                                                             &buttons.saveAsButton(), &buttons.renameButton(), &buttons.deleteButton(), &buttons.closeButton(),
                                                             &savePanel.nameEditor, &savePanel.descriptionEditor,
                                                             &savePanel.modeToggle, &searchBox(), &tagsButton(),
                                                             &starButton(), &savePanel.tagsEditor })
        c->addMouseListener (this, true);

    applyThemeColours();

    if (processor.browserShowsFavourites())
        view.startInFavourites();

    refreshAll();
}

QMBankBrowser::~QMBankBrowser()
{
    feed.stopAndWait();

    processor.setBrowserShowsFavourites (view.isFavouritesView());

    lists.detach();
    setLookAndFeel (nullptr);
}

//==============================================================================================
// Opening and closing

void QMBankBrowser::setOpen (bool open)
{
    if (! open)
    {
        setVisible (false);
        hintLine.clearStatus();
        stopTimer();
        feed.askToStop(); // no wait: a pass may finish later and posts nothing
        clearSearch();
        savePanel.setVisible (false);
        warningPanel.setVisible (false);
        if (hasKeyboardFocus (true))
            giveAwayKeyboardFocus();
        return;
    }

    setVisible (true);
    refreshAll();
    toFront (true);

    const auto loadedPath = processor.getLoadedPresetPath();

    if (loadedPath.isNotEmpty() && pathKind (loadedPath) == PathKind::file)
    {
        if (view.isFolderView())
            selectFolderOf (loadedPath);
        if (revealPath (loadedPath))
            updateNeighbours (presetList().getSelectedRow());
        else
            presetList().deselectAllRows();
    }
    else
    {
        presetList().deselectAllRows();
    }

    presetList().grabKeyboardFocus();
    view.setFoldersClickedLast (false);
    describeRow (presetList().getSelectedRow());

    startTimer (pollIntervalMs);
    feed.startPass (*this);
}

bool QMBankBrowser::isPanelOpen() const { return savePanel.isVisible() || warningPanel.isVisible(); }

//==============================================================================================
// Lists and views

void QMBankBrowser::refreshAll()
{
    const auto root = getPresetRoot();
    const auto fingerprint = bankFingerprint (root);

    const auto rememberedFolder = view.currentFolderPath();
    const auto rememberedPreset = selectedPresetPath();

    hintLine.forgetHoverTexts();

    if (root.isNotEmpty() && pathKind (root) != PathKind::folder)
        PresetBank::createFolders (root); // a failure leaves the lists with the root row only

    juce::StringArray subFolders;
    listFoldersRecursive (root, subFolders);
    std::sort (subFolders.begin(), subFolders.end(), presetPathLess);
    subFolders.insert (0, root);
    view.setFolderPaths (std::move (subFolders));

    walk.foldersListed (view.folderPaths());
    view.setCurrentFolderIndex (juce::jmax (0, view.folderIndexOf (rememberedFolder)));

    view.setBankRootPresent (folderHoldsVisibleEntry (root));
    Favourites::pruneMissing (view.bankRootPresent());
    reloadFavourites();

    if (view.isFavouritesView())
        showFavourites();
    else if (view.isSearchView())
        showSearchResults();
    else
        showFolder (view.currentFolderIndex());

    folderList().updateContent();
    folderList().selectRow (view.folderRowOfView());

    if (rememberedPreset.isNotEmpty())
        selectPresetRowIgnoringCase (rememberedPreset, true);

    feed.bankListed (fingerprint);
}

void QMBankBrowser::showFolder (int folderIndex)
{
    if (! juce::isPositiveAndBelow (folderIndex, view.folderPaths().size()))
        return;

    view.showFolder (folderIndex, listPresetsInFolder (view.folderPaths()[folderIndex]));
    presetList().updateContent();
    presetList().deselectAllRows();
    presetList().repaint();
    hintLine.clearRowHint();
    repaint();
}

void QMBankBrowser::showFavourites()
{
    view.showFavourites (Favourites::listExisting());
    presetList().updateContent();
    presetList().deselectAllRows();
    presetList().repaint();
    hintLine.clearRowHint();
    repaint();
}

void QMBankBrowser::showSearchResults()
{
    const auto words = splitSearchWords (searchBox().getText());
    if (words.isEmpty())
    {
        clearSearch();
        return;
    }

    juce::StringArray listed;
    int matchCount = 0;

    if (const auto* index = feed.index())
        for (const auto& entry : index->entries)
        {
            if (feed.isTombstoned (entry.path))
                continue;

            if (view.favouritesOnly() && ! view.isStarred (entry.path))
                continue;

            const bool matches = std::all_of (words.begin(), words.end(), [&entry] (const juce::String& word) { return matchesSearchWord (word, entry.searchText, entry.tagKeys); });
            if (! matches)
                continue;

            ++matchCount;
            if (listed.size() < maxSearchRows)
                listed.add (entry.path);
        }

    view.showSearch (std::move (listed), matchCount);
    searchRow.showCount (view.shownPresetPaths().size(), view.searchMatchCount());
    presetList().updateContent();
    presetList().deselectAllRows();
    hintLine.clearRowHint();
    folderList().repaint();
    repaint();
}

void QMBankBrowser::clearSearch()
{
    searchBox().setText ({}, false);
    view.clearSearchMatchCount();
    searchRow.clearCount();

    if (view.isSearchView())
    {
        showFolder (view.currentFolderIndex());
        folderList().selectRow (view.currentFolderIndex() + 2);
    }

    folderList().repaint();
    repaint();
}

void QMBankBrowser::reloadFavourites() { view.setFavouriteKeys (Favourites::load()); }

bool QMBankBrowser::selectFolderOf (const juce::String& presetPath)
{
    const auto folder = parentOf (presetPath);
    const auto i = folderIndexOf (folder);
    if (i < 0)
        return false;

    if (i != view.currentFolderIndex())
        showFolder (i);
    folderList().selectRow (i + 2);
    return true;
}

bool QMBankBrowser::revealPath (const juce::String& presetPath)
{
    const auto row = view.rowOf (presetPath);
    if (row < 0)
        return false;

    presetList().selectRow (row);
    view.setFoldersClickedLast (false);
    return true;
}

void QMBankBrowser::describeRow (int row)
{
    if (! view.isListedRow (row))
        hintLine.clearRowHint();
    else if (PresetSnapshot preset; PresetFile::read (view.shownPath (row), preset))
        hintLine.setRowHint (rowDescriptionLine (preset));
    else
        hintLine.setRowHint (unreadableRowText());

    repaint();
}

juce::String QMBankBrowser::selectedPresetPath() const
{
    return view.shownPath (presetList().getSelectedRow (0));
}

void QMBankBrowser::selectPresetRowIgnoringCase (const juce::String& path, bool scrollIntoView)
{
    const auto row = view.rowOf (path);
    if (row >= 0)
        presetList().selectRow (row, ! scrollIntoView, true);
}

void QMBankBrowser::repaintLists()
{
    folderList().repaint();
    presetList().repaint();
}

//==============================================================================================
// Status and hints

void QMBankBrowser::showStatus (const juce::String& text)
{
    if (! isVisible())
    {
        if (onStatus)
            onStatus (text);
        return;
    }

    hintLine.showStatus (text);
    repaint();

    if (savePanel.isVisible())
    {
        hintLine.holdPanelHint();
        if (savePanel.setHint (text))
            savePanel.repaint();
    }
}

juce::String QMBankBrowser::presetHoverText (const juce::String& path)
{
    return hintLine.presetHoverText (path, feed.index());
}

void QMBankBrowser::updateHoverHint()
{
    juce::String hint;

    auto row = -1;
    if (presetList().isMouseOver (true))
    {
        const auto mouse = presetList().getMouseXYRelative();
        row = presetList().getRowContainingPosition (mouse.x, mouse.y);
    }

    if (row >= 0 && row < getNumRows())
        hint = sanitiseDisplayText (presetNameFromPath (view.shownPath (row))) + presetHoverText (view.shownPath (row));
    else if (! tooltipsEnabled || tooltipsEnabled())
        hint = hoverHintForControls();

    if (hintLine.setHoverHint (hint))
        repaint();
}

juce::String QMBankBrowser::hoverHintForControls()
{
    const auto over = [] (const juce::Component& c) { return c.isVisible() && c.isMouseOver (true); };

    if (over (folderList()))
        return "Click a folder to show its presets. Drag a preset onto a folder to move it. Right-click to add, "
               "rename, or delete.";
    if (over (presetList()))
    {
        if (view.isFavouritesView())
            return "Starred presets from across the bank. Click a preset's star to unstar it.";
        if (view.isSearchView())
            return "Presets matching every word you typed. Click to load; double-click to load and close.";
        return "Click to load; double-click to load and close. Click the star to add a favorite. Right-click for "
               "more.";
    }
    if (over (buttons.newFolderButton()))
        return "Creates a folder inside the selected folder.";
    if (over (buttons.saveButton()))
        return "Overwrites the preset you loaded, in its own folder, keeping its name and description. Nothing "
               "loaded? Use SAVE AS.";
    if (over (buttons.saveAsButton()))
        return "Names a new preset.";
    if (over (buttons.renameButton()))
        return view.foldersClickedLast() ? "Renames the FOLDER highlighted on the left, because that is what you clicked "
                                           "last. The presets inside keep their own names untouched."
                                         : "Renames the selected preset and re-edits its description. Click a folder on "
                                           "the left first if you mean to rename the folder.";
    if (over (buttons.deleteButton()))
        return view.foldersClickedLast() ? "Moves the selected folder and everything in it to the Trash."
                                         : "Moves the selected preset to the Trash.";
    if (over (buttons.closeButton()))
        return "Closes the browser. Nothing is saved or discarded by closing.";
    if (over (searchBox()))
        return "Search names, folders, descriptions, and tags. Start a word with # to search tags only.";
    if (over (tagsButton()))
        return "Add or remove tags for this preset. Choose New tag... to create one.";
    if (over (starButton()))
        return "While lit, search results are restricted to favorites. It stacks with the search box; nothing else "
               "does.";
    return {};
}

void QMBankBrowser::updateSavePanelHint()
{
    if (hintLine.panelHintHeld())
        return;

    const auto hint = (! tooltipsEnabled || tooltipsEnabled()) ? savePanelFieldHint() : juce::String();

    if (savePanel.setHint (hint))
        savePanel.repaint();
}

juce::String QMBankBrowser::savePanelFieldHint() const
{
    const auto over = [] (const juce::Component& c) { return c.isVisible() && c.isMouseOver (true); };

    if (over (savePanel.nameEditor))
    {
        if (form.isNamingFolder())
            return form.folderBeingRenamed().isEmpty() ? "The folder is created inside whichever folder is selected on the left."
                                                       : "The new name of this folder. Its presets and stars move with it.";
        if (form.isEditingDescriptionOnly())
            return "Edit the description and tags here. Use Rename to change the name.";
        if (form.isRenamingPreset())
            return "The new name of this preset. It is also its file name.";
        if (savePanel.nameEditor.isReadOnly() || ! savePanel.nameEditor.isEnabled())
            return "SAVE writes over the loaded preset. Use SAVE AS for a new name.";
        return "The name of the new preset. It is also its file name.";
    }
    if (over (savePanel.descriptionEditor))
        return "Up to " + juce::String (200) + " characters, read in the browser before loading.";
    if (over (savePanel.tagsEditor))
        return "Up to " + juce::String (12) + " tags, " + juce::String (24)
               + " characters each, comma separated. Search #warm to find them.";
    return {};
}

void QMBankBrowser::triggerAsyncRefresh()
{
    juce::WeakReference<juce::Component> self (this);
    juce::MessageManager::callAsync ([self] {
        if (auto* browser = browserFromWeakReference (self))
            browser->handleAsyncRefresh();
    });
}

void QMBankBrowser::handleAsyncRefresh()
{
    const auto remembered = selectedPresetPath();

    if (view.isFavouritesView())
        showFavourites();
    else
        showSearchResults();

    presetList().updateContent();

    if (remembered.isNotEmpty())
    {
        const auto row = view.rowOf (remembered);
        if (row >= 0)
        {
            presetList().selectRow (row, true, true);
            describeRow (row);
        }
    }

    folderList().repaint();
}

void QMBankBrowser::setLoadedPresetAndNotifyBars (const juce::String& path, const juce::String& name)
{
    processor.clearLoadedPreset();
    processor.setRememberedPreset (path, name);

    std::function<void (juce::Component&)> visit = [&visit] (juce::Component& c) {
        if (auto* bar = dynamic_cast<PresetFileCheck*> (&c))
            bar->checkPresetFileNow();
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (*getTopLevelComponent());
}

void QMBankBrowser::tellEditorPresetLoaded()
{
    if (onPresetLoaded)
        onPresetLoaded (view.headerName());
}

void QMBankBrowser::tellEditorNameChanged()
{
    if (onNameChanged)
        onNameChanged (view.headerName());
}

bool QMBankBrowser::acceptedOrReported (const juce::String& refusal)
{
    if (refusal.isNotEmpty())
        showStatus (capitaliseFirstLetter (refusal));
    return refusal.isEmpty();
}

bool QMBankBrowser::checkTagsOrReport (const juce::String& tagsText)
{
    return acceptedOrReported (validateTagList (tagsText));
}

bool QMBankBrowser::checkDescriptionOrReport (const juce::String& text)
{
    return acceptedOrReported (validateDescriptionLength (text));
}

//==============================================================================================
// Bank index

void QMBankBrowser::timerCallback()
{
    if (savePanel.isVisible())
        updateSavePanelHint();
    else
    {
        updateHoverHint();
        hintLine.releasePanelHint();
        savePanel.setHint ({});
    }

    if (hintLine.expireStatus())
        repaint();

    if (! feed.tickIsPassDue() || savePanel.isVisible())
        return;

    if (view.isFavouritesView())
    {
        const auto before = view.favouriteKeys();
        reloadFavourites();

        if (view.favouriteKeys() != before) // StringArray's == compares case-sensitively
        {
            const auto remembered = selectedPresetPath();
            showFavourites();
            presetList().updateContent();
            selectPresetRowIgnoringCase (remembered, true);
            repaint();
        }
    }

    feed.startPass (*this);
}

void QMBankBrowser::installIndex (std::uint64_t fingerprint, std::shared_ptr<const BankIndex> index,
                                  int passTombstoneGeneration)
{
    if (feed.install (std::move (index), passTombstoneGeneration) && isVisible())
    {
        if (view.isSearchView() && ! savePanel.isVisible())
        {
            const auto remembered = selectedPresetPath();
            const auto description = hintLine.rowHintText();
            showSearchResults();
            presetList().updateContent();
            selectPresetRowIgnoringCase (remembered, true);
            hintLine.setRowHint (description);
        }
        repaint();
    }

    if (feed.passSawAChange (fingerprint) && isVisible() && ! isPanelOpen())
    {
        refreshAll();
        showStatus (bankChangedText);
    }
}


//==============================================================================================
// The preset list's model

int QMBankBrowser::getNumRows() { return view.shownPresetPaths().size(); }

void QMBankBrowser::selectedRowsChanged (int)
{
    juce::int64 pressTime = 0;
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging() || source.getCurrentModifiers().isAnyMouseButtonDown())
        {
            pressTime = source.getLastMouseDownTime().toMilliseconds();
            break;
        }

    view.selectionChanged (presetList().getSelectedRow (0), juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(),
                           pressTime);
}

juce::var QMBankBrowser::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    if (rows.size() == 1 && view.isListedRow (rows[0]))
        return view.shownPath (rows[0]);
    return {};
}

QMBankBrowser* browserFromWeakReference (const juce::WeakReference<juce::Component>& reference)
{
    return dynamic_cast<QMBankBrowser*> (reference.get());
}
