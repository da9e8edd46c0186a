/*
 * Renames a preset, edits its description and tags, or moves it to the Trash, each in two steps.
 * The first takes the selection, refuses what cannot be done and opens the panel or the question
 * with the path copied into its handler. The second runs when the user confirms, possibly much
 * later, so it asks the disk again before it changes anything. Once the file has changed, the
 * processor's records of its path are brought up to date, and the status line comes last. A folder
 * picked on the left goes to BankFolderOperations instead.
 */
#include "browser/BankPresetOperations.h"

#include "browser/BankIndexFeed.h"
#include "browser/BrowserViewState.h"
#include "browser/LoadingAndStepping.h"
#include "browser/BankFolderOperations.h"
#include "browser/SavePanelForm.h"

#include "browser/OperationTexts.h"
#include "platform/Trash.h"
#include "presets/AtomicXmlFile.h"
#include "presets/DisplayText.h"
#include "presets/Favourites.h"
#include "presets/NamingRules.h"
#include "presets/PresetFile.h"
#include "presets/PresetPaths.h"
#include "processor/StringIds.h"

// RENAME, the description and tags, and DELETE of one preset.

namespace
{
// Another file in the target's folder already has the target's name, ignoring case (so the
// bank stays usable where names ignore case). `self`, the file being renamed, does not count:
// a change of letter case only is refused just when a second file holds the new spelling.
bool nameTakenByAnotherFile (const juce::String& target, const juce::String& self)
{
    if (target.isEmpty())
        return false;

    // The folder is listed, not just asked for one path, because a file system that tells letter
    // case apart would not find PAD when asked for Pad. Subfolders are not searched.
    const juce::File wanted (target);
    for (const auto& entry : juce::RangedDirectoryIterator (wanted.getParentDirectory(), false, "*",
                                                            juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto candidate = entry.getFile().getFullPathName();
        if (candidate != self && entry.getFile().getFileName().equalsIgnoreCase (wanted.getFileName())
            && pathKind (candidate) == PathKind::file)
            return true;
    }
    return false;
}
} // namespace

// Reports the reason and returns an empty string when there is no folder to act on, so callers
// only test for emptiness. Index 0 is the bank root and is refused: with four paths listed, 1 to 3
// are accepted.
juce::String BankPresetOperations::chosenFolderFor (const juce::String& verb)
{
    if (! c.view.isFolderView())
        c.browser.showStatus (c.view.categoryTitle() + " is a view, not a folder. Click a preset to " + verb
                              + " it, or pick a folder on the left.");
    else if (c.view.currentFolderIndex() < 1 || c.view.currentFolderIndex() >= c.view.folderPaths().size())
        c.browser.showStatus ("That is the preset bank itself, not a folder. Select a folder to " + verb + " it.");
    else
        return c.view.folderPaths()[c.view.currentFolderIndex()];
    return {};
}

void BankPresetOperations::renameSelected()
{
    const auto path = c.browser.selectedPresetPath();

    // A selected preset wins over the last click on the folder list; the folder is renamed only
    // when no preset is selected.
    if (c.view.foldersClickedLast() && path.isEmpty())
    {
        if (const auto folder = chosenFolderFor ("rename"); folder.isNotEmpty())
            folders.openRenameFolderPanel (folder);
        return;
    }

    if (path.isEmpty())
    {
        c.browser.showStatus ("Select a preset to rename, or pick a folder on the left.");
        return;
    }

    c.form.reset();
    c.form.setRenamingPreset (true);

    if (isStartupDefault (path))
    {
        c.browser.showStatus ("\"Default\" is the startup preset and cannot be renamed. Every new instance looks for it by that name.");
        c.form.reset();
        return;
    }

    RenameOpening opening;
    opening.path = path;
    opening.oldName = presetNameFromPath (path);
    opening.shownName = shownNameOf (path);
    // Taken before the read: if the file is written between the two, its time no longer matches
    // and the commit refuses. The other way round, old contents could carry the new time.
    opening.fileTime = fileModificationTimeMs (path);

    if (! PresetFile::read (path, opening.snapshot))
    {
        c.browser.showStatus (loadFailureText (path, "nothing renamed"));
        return;
    }

    c.form.savePanel().setNameLabel ({});
    c.form.savePanel().nameEditor.setText (opening.shownName, false);
    c.form.fillFieldsFromFile (&opening.snapshot);

    c.form.savePanel().okButton.onClick = [this, opening] { commitRenamePreset (opening); };
    c.form.showFocusing (c.form.savePanel().nameEditor);
}

void BankPresetOperations::commitRenamePreset (const RenameOpening& opening)
{
    auto& panel = c.form.savePanel();
    const auto& path = opening.path;
    const auto oldName = inQuotes (sanitiseDisplayText (opening.oldName));

    // A NAME left as shown means the stored name, never its cleaned form.
    const auto field = panel.nameEditor.getText();
    const auto typedName = (field == opening.shownName ? opening.oldName : field).trim();

    if (const auto problem = validatePresetName (typedName); problem.isNotEmpty())
    {
        c.browser.showStatus (capitaliseFirstLetter (problem));
        return;
    }

    // The tags are checked only once the description has passed, so a single complaint reaches the
    // status line.
    if (! c.browser.checkDescriptionOrReport (panel.descriptionEditor.getText())
        || ! c.browser.checkTagsOrReport (panel.tagsEditor.getText()))
        return;

    const auto folder = parentOf (path);

    if (pathKind (path) != PathKind::file)
    {
        // The parent is asked first: when the folder has gone, the missing file is only a
        // consequence, and the text should name the real cause.
        if (pathKind (folder) != PathKind::folder)
            c.browser.showStatus ("The folder that held " + oldName
                                  + " was renamed, moved or deleted outside V19. V19 does not guess which folder it became. "
                                    "Nothing was renamed - close this, find the preset in the browser and rename it there.");
        else if (pathKind (path) == PathKind::folder)
            c.browser.showStatus ("A folder now has the name " + oldName + ". The preset file is gone. Nothing was renamed.");
        else
            c.browser.showStatus (oldName + " is gone (moved or deleted outside V19). Nothing was renamed.");
        return;
    }

    // The record below is built from the snapshot taken at opening, so going on would write old
    // tags or an old description over a newer edit.
    if (changedOnDiskSince (path, opening.fileTime))
    {
        c.browser.showStatus (oldName + " changed on disk since you opened RENAME (another instance, or Explorer). Nothing was "
                                        "renamed - close this and reopen RENAME to work from the current contents.");
        return;
    }

    auto record = opening.snapshot;
    record.name = withModeLabelSuffix (typedName, record.hasChannelMode, record.channelMode);
    record.note = describeSavedMode (c.form.descriptionToWrite(), record.hasChannelMode, record.channelMode);
    record.tags = splitTags (c.form.tagsTextToWrite());
    const auto& newName = record.name;
    const auto shownNewName = sanitiseDisplayText (newName);

    // Checked a second time because the mode label is now part of the name: a typed name that
    // passed alone can still fail with it.
    if (const auto problem = validatePresetName (newName); problem.isNotEmpty())
    {
        c.browser.showStatus (capitaliseFirstLetter (problem));
        return;
    }

    const auto target = joinBankPath (folder, newName + ids::presetExtension);

    if (nameTakenByAnotherFile (target, path))
    {
        c.browser.showStatus (inQuotes (shownNewName) + " already exists there. Nothing was renamed.");
        return;
    }

    // Both are read before the rename and the rewrite, which can change the file's time and the
    // record. Compared later, they tell whether the record matched the file.
    const auto timeBefore = fileModificationTimeMs (path);
    const auto loadedBefore = c.loadedPreset();

    // The rename goes first: if it fails, the contents are untouched. If the rewrite fails after
    // it, the file has its new name with the old description and tags, and the status says so.
    if (! renameFileSafely (path, target))
    {
        c.browser.showStatus ("Could not rename that file to " + inQuotes (shownNewName)
                              + ". Something took that name just now, or the folder refused the write. Nothing was renamed.");
        return;
    }

    juce::String favouritesError;
    Favourites::rePoint (path, target, favouritesError);
    // When only the description or tags were edited, target equals path, and forgetting it would
    // drop a file that is still there.
    if (target != path)
        c.index.forgetFile (path);

    const bool rewriteOk = PresetFile::rewrite (target, PresetFile::setNameNoteAndTagsVisitor (record));

    const auto loaded = c.loadedPreset();
    const bool wasLoaded = loaded.path.isNotEmpty() && loaded.path == path;

    c.processor.presetPathGone (path);

    // With a file time of 1500 before the rename, a record at 1500 is set afresh for the target,
    // while one at 1000 stays at 1000.
    if (wasLoaded)
    {
        // A record older than the file keeps its time: a later SAVE still reports that change.
        if (loadedBefore.fileTime == timeBefore)
            c.processor.setLoadedPreset (target, newName);
        else
            c.processor.setLoadedPresetIdentity (target, newName, loadedBefore.fileTime);
    }

    c.processor.replaceSlotPresetPath (path, target, newName, timeBefore, fileModificationTimeMs (target));

    // The header follows in two cases: this preset is the loaded one, or no path is recorded and
    // the header shows the old name. With another preset loaded it stays as it is.
    if (wasLoaded || (loaded.path.isEmpty() && c.view.headerName() == opening.oldName))
    {
        c.view.setHeaderName (newName);
        c.browser.tellEditorNameChanged();
    }

    // Nothing after the close reads opening, or the path inside it: both live in the OK button's
    // handler, and the remaining steps use locals.
    c.form.close();
    c.browser.refreshAll();
    c.browser.revealPath (target);

    // The file has its new name by now, so later failures are added to the success text and do not
    // replace it.
    auto status = "Renamed to " + shownNewName;
    if (! rewriteOk)
        status << ", but could not update the file's contents - its description and tags are still the old ones.";
    if (favouritesError.isNotEmpty())
        status << " Its star DID NOT FOLLOW: the favorites list could not be saved.";
    c.browser.showStatus (status);
}

// The startup preset is accepted here, unlike in rename and delete, since neither its name nor its
// place changes.
void BankPresetOperations::editDescriptionAndTags()
{
    const auto path = c.browser.selectedPresetPath();
    if (path.isEmpty())
    {
        c.browser.showStatus ("Select a preset first, then EDIT DESCRIPTION AND TAGS.");
        return;
    }

    PresetSnapshot stored;
    if (! PresetFile::read (path, stored))
    {
        c.browser.showStatus (loadFailureText (path, "nothing changed"));
        return;
    }

    c.form.reset();
    c.form.setEditingDescriptionOnly (true);
    c.form.fixNameField ("NAME (fixed - this edits the description and tags only)");
    c.form.savePanel().nameEditor.setText (shownNameOf (path), false);
    c.form.fillFieldsFromFile (&stored);
    c.form.savePanel().setNameLabel ({});

    c.form.savePanel().okButton.onClick = [this, path] { commitDescriptionAndTags (path); };
    c.form.showFocusing (c.form.savePanel().descriptionEditor);
}

void BankPresetOperations::commitDescriptionAndTags (const juce::String& path)
{
    auto& panel = c.form.savePanel();
    if (! c.browser.checkDescriptionOrReport (panel.descriptionEditor.getText())
        || ! c.browser.checkTagsOrReport (panel.tagsEditor.getText()))
        return;

    const auto name = inQuotes (shownNameOf (path));

    if (path.isEmpty() || pathKind (path) != PathKind::file)
    {
        c.browser.showStatus (name + " is gone (moved or deleted outside V19). Nothing was written.");
        return;
    }

    // Must be read before the rewrite, which changes it. Compared with the loaded record below, it
    // shows whether that record was up to date.
    const auto timeBefore = fileModificationTimeMs (path);

    if (! PresetFile::rewrite (path, PresetFile::setNoteAndTagsVisitor (c.form.descriptionToWrite(), splitTags (c.form.tagsTextToWrite()))))
    {
        const auto locked = checkWritableTarget (path);
        c.browser.showStatus (locked.isNotEmpty() ? sanitiseDisplayText (locked) : "Could not update that preset's description and tags.");
        return;
    }

    // The loaded preset's own rewrite is not a change behind its back.
    if (const auto loaded = c.loadedPreset(); loaded.path == path && loaded.fileTime == timeBefore)
        c.processor.setLoadedPreset (path, loaded.name);

    // Old and new path are the same; what changes is the file's time, read again here after the
    // rewrite.
    c.processor.replaceSlotPresetPath (path, path, {}, timeBefore, fileModificationTimeMs (path));

    c.form.close();
    c.browser.describeSelectedRow();
    if (! c.view.isFolderView())
        c.browser.triggerAsyncRefresh();

    c.browser.showStatus ("Description and tags updated for " + name + ".");
}

void BankPresetOperations::deleteSelected()
{
    // The last click decides alone: after a click on the folder list, a preset that is still
    // selected is not deleted.
    if (c.view.foldersClickedLast())
    {
        if (const auto folder = chosenFolderFor ("delete"); folder.isNotEmpty())
            folders.confirmDeleteFolder (folder);
        return;
    }

    const auto path = c.browser.selectedPresetPath();
    if (path.isEmpty())
    {
        c.browser.showStatus ("Select a preset to delete, or pick a folder on the left.");
        return;
    }

    if (isStartupDefault (path))
    {
        c.browser.showStatus ("\"Default\" is the startup preset and cannot be deleted here. Save over it to change what a new "
                              "instance starts with.");
        return;
    }

    // The path is copied into the handler, so a later change of selection cannot change which
    // preset goes.
    c.form.askToConfirm ("Delete " + inQuotes (shownNameOf (path)) + "?", [this, path] { deletePresetConfirmed (path); });
}

void BankPresetOperations::deletePresetConfirmed (const juce::String& path)
{
    if (path.isEmpty() || pathKind (path) != PathKind::file)
    {
        c.index.forgetFile (path);
        c.browser.refreshAll();
        c.browser.showStatus (inQuotes (shownNameOf (path)) + " is already gone (deleted or moved outside V19). It was NOT moved to the Trash.");
        return;
    }

    // A failed move to the Trash returns before the star, the loaded preset or the index is
    // touched, so they still match the file.
    if (! platform::moveToTrash (juce::File (path)).result)
    {
        c.browser.showStatus ("Could not move that preset to the Trash (permissions?). It was NOT deleted.");
        return;
    }

    if (const auto loaded = c.loadedPreset(); loaded.path.isNotEmpty() && loaded.path == path)
        c.browser.setLoadedPresetAndNotifyBars (path, loaded.name);

    c.processor.presetPathGone (path);

    juce::String favouritesError;
    // A failed save here does not undo the delete; it only changes the final text.
    Favourites::remove (path, favouritesError);
    c.index.forgetFile (path);
    c.browser.refreshAll();

    c.browser.showStatus (favouritesError.isEmpty()
                              ? juce::String ("Deleted (moved to the Trash).")
                              : juce::String ("Deleted (moved to the Trash). Its star is still listed: the favorites list could not be saved."));
}
