#include "browser/QMBankBrowser.h"

#include "browser/OperationTexts.h"
#include "presets/NamingRules.h"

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
// The editor's feeds and the preset bars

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

QMBankBrowser* browserFromWeakReference (const juce::WeakReference<juce::Component>& reference)
{
    return dynamic_cast<QMBankBrowser*> (reference.get());
}
