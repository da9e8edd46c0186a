/*
 * Fills the folder and preset lists from the disk, the favorites or the search index, and keeps
 * the selection and the hints in step with them. refreshAll rereads the whole bank and then
 * refills whichever view was showing; the show methods hand the new rows to the shared view object
 * first and then let the list boxes catch up. A refill can change row numbers, so a selection is
 * carried over as a path and looked up again. A refill that has to wait for the current callback
 * to finish goes through triggerAsyncRefresh.
 */
#include "browser/QMBankBrowser.h"

#include <algorithm>

#include "presets/BankListing.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "presets/PresetPathOrder.h"
#include "presets/PresetPaths.h"
#include "presets/SearchKeys.h"
#include "browser/OperationTexts.h"
#include "browser/RowTexts.h"

// The lists from disk and the views: the full refresh, the folder view, Favorites and Search,
// the selection by path, a row's description, and the refill on a later turn. Message thread.

void QMBankBrowser::refreshAll()
{
    const auto root = getPresetRoot();
    // Taken before the folders are listed: a change that lands during the listing leaves the feed
    // with the older fingerprint, so it still counts as a difference.
    const auto fingerprint = bankFingerprint (root);

    const auto rememberedFolder = view.currentFolderPath();
    const auto rememberedPreset = selectedPresetPath();

    hintLine.forgetHoverTexts();

    if (root.isNotEmpty() && pathKind (root) != PathKind::folder)
        PresetBank::createFolders (root); // a failure leaves the lists with the root row only

    juce::StringArray subFolders;
    listFoldersRecursive (root, subFolders);
    std::sort (subFolders.begin(), subFolders.end(), presetPathLess);
    // The root goes in after the sort so that it has index 0; chosenFolderFor relies on this to
    // tell the bank itself from its folders.
    subFolders.insert (0, root);
    view.setFolderPaths (std::move (subFolders));

    walk.foldersListed (view.folderPaths());
    // A remembered folder that has vanished gives -1, which becomes 0, the root.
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
    showNewRows();
}

void QMBankBrowser::showFavourites()
{
    view.showFavourites (Favourites::listExisting());
    showNewRows();
}

// The old selection is dropped because its row number could now point at another preset; callers
// that want it back reselect by path.
void QMBankBrowser::showNewRows()
{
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
            // The index can be older than a removal, so paths marked as gone are left out here.
            if (feed.isTombstoned (entry.path))
                continue;

            if (view.favouritesOnly() && ! view.isStarred (entry.path))
                continue;

            const bool matches = std::all_of (words.begin(), words.end(), [&entry] (const juce::String& word) { return matchesSearchWord (word, entry.searchText, entry.tagKeys); });
            if (! matches)
                continue;

            ++matchCount;
            // Matches past the cap are still counted: with a cap of 100 and 130 matches, 100 rows
            // would be listed and the count would say 130.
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
    // No change notification is sent, so emptying the box does not start another search.
    searchBox().setText ({}, false);
    view.clearSearchMatchCount();
    searchRow.clearCount();

    if (view.isSearchView())
    {
        showFolder (view.currentFolderIndex());
        // Two rows stand above the folders, so folder index 0 is row 2 and index 3 is row 5.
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

    // Showing a folder clears the preset selection, so the folder that is already current is left
    // alone.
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
    // From here RENAME and DELETE act on the preset, not on the folder list.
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

void QMBankBrowser::triggerAsyncRefresh()
{
    juce::WeakReference<juce::Component> self (this);
    // The browser may be deleted before the queued call runs; the weak reference then yields null
    // and nothing happens.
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
