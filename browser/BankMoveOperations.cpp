/*
 * Turns a drop on the folder list into a new star or a move on disk, and answers a refused drop in
 * the status line. handleDrop works out what was dragged and passes rows of real folders to
 * moveFolder or movePreset. Both make their checks before the rename, so a refusal leaves the bank
 * as it was. Only after the rename has succeeded do the records of the old path follow; then the
 * lists are read again and the outcome is shown.
 */
#include "browser/BankMoveOperations.h"

#include "browser/BankIndexFeed.h"
#include "browser/BrowserViewState.h"
#include "browser/BankFolderOperations.h"
#include "browser/QMBankBrowser.h"

#include "browser/OperationTexts.h"
#include "presets/AtomicXmlFile.h"
#include "presets/Favourites.h"

// Drops on the folder list, and moving a preset or a folder into another folder.

namespace
{
const juce::String nothingMovedEnding { "Nothing was moved." };
const juce::String bankTopLabel { "the top of the bank" };
const juce::String destinationGoneText { "That folder is no longer in the bank. Nothing was moved." };
} // namespace

// Tests the position in the current list, not the disk: with four folders listed, 0 to 3 pass and
// 4 is refused. Both moves call it before they index folderPaths with destIndex.
bool BankMoveOperations::destinationStillListed (int destIndex)
{
    if (juce::isPositiveAndBelow (destIndex, c.view.folderPaths().size()))
        return true;

    c.browser.showStatus (destinationGoneText);
    c.browser.refreshAll();
    return false;
}

void BankMoveOperations::handleDrop (const juce::String& description, int row)
{
    // A dragged folder is its path behind folderDragPrefix, a dragged preset the bare path, so the
    // prefix must come off before the path is used.
    const bool isFolder = description.startsWith (QMBankBrowser::folderDragPrefix);
    const auto path = isFolder ? description.substring (QMBankBrowser::folderDragPrefix.length()) : description;

    if (row < 0)
    {
        c.browser.showStatus ("Drop it on a folder. " + nothingMovedEnding);
        return;
    }

    if (row == 1)
    {
        c.browser.showStatus ("Search is a view, not a place. Drop it on a folder, or on Favorites to star it.");
        return;
    }

    // The folders start below two fixed rows: row 2 is index 0, the top of the bank, and row 5 is
    // index 3. The upper end is checked later, in destinationStillListed.
    if (row >= 2)
    {
        if (isFolder)
            moveFolder (path, row - 2);
        else
            movePreset (path, row - 2);
        return;
    }

    if (isFolder)
    {
        c.browser.showStatus ("Folders cannot be favorites. Star the presets inside it instead.");
        return;
    }

    // The Favorites row stars the preset; the file stays where it is.
    const auto name = inQuotes (shownNameOf (path));
    if (path.isEmpty() || pathKind (path) != PathKind::file)
    {
        c.browser.showStatus (name + " is gone (deleted or moved outside V19). It was not starred.");
        c.index.forgetFile (path);
        c.browser.refreshAll();
        return;
    }

    // toggleStarred works both ways: without this test, dropping a starred preset would take its
    // star away.
    if (Favourites::isStarred (path))
    {
        c.browser.showStatus (name + " is already a favorite. Click its star to remove it.");
        return;
    }

    juce::String message;
    Favourites::toggleStarred (path, message);
    if (message.isNotEmpty())
    {
        c.browser.showStatus (message);
        return;
    }

    c.browser.reloadFavourites();
    // Favorites and a starred-only search list it on the next turn, keeping the selected row
    // and its description line.
    if (! c.view.isFolderView())
        c.browser.triggerAsyncRefresh();
    c.browser.repaintLists();
    c.browser.showStatus (name + " is now a favorite; the file did not move.");
}

void BankMoveOperations::moveFolder (const juce::String& folderPath, int destIndex)
{
    // The raw name builds the new path; shownName is for texts only.
    const auto name = juce::File (folderPath).getFileName();
    const auto shownName = inQuotes (shownFolderName (folderPath));

    if (pathKind (folderPath) != PathKind::folder)
    {
        c.browser.showStatus ("The folder " + shownName + " is gone (renamed, moved or deleted outside V19). " + nothingMovedEnding);
        c.index.forgetFolderPrefix (folderPath);
        c.browser.refreshAll();
        return;
    }

    if (! destinationStillListed (destIndex))
        return;

    const auto destination = c.view.folderPaths()[destIndex];
    const auto label = destIndex == 0 ? bankTopLabel : inQuotes (c.view.folderDisplayName (destIndex));

    // Stops a folder from landing on or below itself: Bass cannot go into Bass/Sub, because that
    // destination would have to move along with it.
    if (isSameOrInside (destination, folderPath))
    {
        c.browser.showStatus ("Cannot move " + shownName + " inside itself.");
        return;
    }
    // Must come before the name check: a folder dropped on its own parent joins back to the path
    // it already has and would be reported as clashing with itself.
    if (parentOf (folderPath) == destination)
    {
        c.browser.showStatus (shownName + " is already in " + label + ".");
        return;
    }

    const auto newPath = joinBankPath (destination, name);
    // A file of that name blocks the move just as a folder does. Testing here gives an exact
    // message; the rename below still has to cope with a name taken in between.
    if (newPath.isNotEmpty() && pathKind (newPath) != PathKind::nothing)
    {
        c.browser.showStatus (label + " already has a folder called " + shownName + ". Rename one of them first; nothing was moved.");
        return;
    }
    if (newPath.isEmpty() || ! renameFileSafely (folderPath, newPath))
    {
        c.browser.showStatus ("Could not move folder " + shownName + " to " + label
                              + ". Something took that name just now, or the folder refused the write. " + nothingMovedEnding);
        return;
    }

    juce::String saveError;
    // A negative result carries the number of stars that could not follow: -3 is reported as 3
    // star(s). A failed save comes back separately, in saveError.
    const auto followed = folders.followFolderMove (folderPath, newPath, saveError);

    c.view.setCurrentFolderIndex (destIndex);
    c.browser.refreshAll();

    auto status = "Moved folder " + shownName + " to " + label + ", with everything in it.";
    if (followed < 0)
        status << " " << juce::String (-followed)
               << " star(s) inside DID NOT FOLLOW: the destination folder's name holds a character the favorites list "
                  "cannot store. Rename it and star them again.";
    if (saveError.isNotEmpty())
        status << " The stars inside DID NOT FOLLOW: the favorites list could not be saved.";
    c.browser.showStatus (status);
}

void BankMoveOperations::movePreset (const juce::String& presetPath, int destIndex)
{
    const auto shownName = inQuotes (shownNameOf (presetPath));

    if (presetPath.isEmpty() || pathKind (presetPath) != PathKind::file)
    {
        c.browser.showStatus (shownName + " is gone (deleted or moved outside V19). " + nothingMovedEnding);
        c.index.forgetFile (presetPath);
        c.browser.refreshAll();
        return;
    }

    if (isStartupDefault (presetPath))
    {
        c.browser.showStatus ("\"Default\" is the startup preset and stays in the bank root. " + nothingMovedEnding);
        return;
    }

    if (! destinationStillListed (destIndex))
        return;

    const auto destination = c.view.folderPaths()[destIndex];
    const auto label = destIndex == 0 ? bankTopLabel : inQuotes (shownFolderName (destination));

    if (parentOf (presetPath) == destination)
    {
        c.browser.showStatus (shownName + " is already in " + label + ".");
        return;
    }

    const auto newPath = joinBankPath (destination, juce::File (presetPath).getFileName());
    if (newPath.isNotEmpty() && pathKind (newPath) == PathKind::file)
    {
        c.browser.showStatus (label + " already has a " + shownName + ". Rename one of them first; nothing was moved.");
        return;
    }
    // A folder of that name in the way makes the rename fail: it never replaces anything.
    if (newPath.isEmpty() || ! renameFileSafely (presetPath, newPath))
    {
        c.browser.showStatus ("Could not move " + shownName + " to " + label
                              + ". Something took that name just now, or the folder refused the write. " + nothingMovedEnding);
        return;
    }

    // The loaded record gets the new path but keeps its recorded time. If it says 1000 while the
    // file on disk says 1500, it still says 1000 after the move, so the outside change stays
    // detectable.
    if (const auto loaded = c.loadedPreset(); loaded.path == presetPath)
        c.processor.setLoadedPresetIdentity (newPath, presetNameFromPath (newPath), loaded.fileTime);
    c.processor.presetPathMoved (presetPath, newPath);

    juce::String saveError;
    // Below zero means the new path could not be stored as a star. The move stands all the same,
    // and the loss is added to the status.
    const auto followed = Favourites::rePoint (presetPath, newPath, saveError);
    c.index.forgetFile (presetPath);

    // The destination becomes the current folder before the lists are read again; revealPath comes
    // after that, when the preset can be found at its new path.
    c.view.setCurrentFolderIndex (destIndex);
    c.browser.refreshAll();
    c.browser.revealPath (newPath);

    auto status = "Moved " + shownName + " to " + label + ".";
    if (followed < 0)
        status << " ITS STAR DID NOT FOLLOW: that folder's name holds a character the favorites list cannot store. "
                  "Rename the folder and star it again.";
    if (saveError.isNotEmpty())
        status << " ITS STAR DID NOT FOLLOW: the favorites list could not be saved.";
    c.browser.showStatus (status);
}
