#include "browser/QMBankBrowser.h"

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

juce::String QMBankBrowser::chosenFolderFor (const juce::String& verb)
{
    if (! view.isFolderView())
        showStatus (categoryTitle() + " is a view, not a folder. Click a preset to " + verb
                    + " it, or pick a folder on the left.");
    else if (view.currentFolderIndex() < 1 || view.currentFolderIndex() >= view.folderPaths().size())
        showStatus ("That is the preset bank itself, not a folder. Select a folder to " + verb + " it.");
    else
        return view.folderPaths()[view.currentFolderIndex()];
    return {};
}

void QMBankBrowser::renameSelected()
{
    const auto path = selectedPresetPath();

    if (view.foldersClickedLast() && path.isEmpty())
    {
        if (const auto folder = chosenFolderFor ("rename"); folder.isNotEmpty())
            openRenameFolderPanel (folder);
        return;
    }

    if (path.isEmpty())
    {
        showStatus ("Select a preset to rename, or pick a folder on the left.");
        return;
    }

    setSavePanelNameLabel();
    renamePresetMode = true;

    if (isStartupDefault (path))
    {
        showStatus ("\"Default\" is the startup preset and cannot be renamed. Every new instance looks for it by that name.");
        setSavePanelNameLabel();
        return;
    }

    RenameOpening opening;
    opening.path = path;
    opening.oldName = presetNameFromPath (path);
    opening.shownName = shownNameOf (path);
    opening.fileTime = fileModificationTimeMs (path);

    if (! PresetFile::read (path, opening.snapshot))
    {
        showStatus (loadFailureText (path, "nothing renamed"));
        return;
    }

    savePanel.setNameLabel ({});
    savePanel.nameEditor.setText (opening.shownName, false);
    fillFieldsFromFile (&opening.snapshot);

    savePanel.okButton.onClick = [this, opening] { commitRenamePreset (opening); };
    showSavePanelFocusing (savePanel.nameEditor);
}

void QMBankBrowser::commitRenamePreset (const RenameOpening& opening)
{
    const auto& path = opening.path;
    const auto oldName = inQuotes (sanitiseDisplayText (opening.oldName));

    // A NAME left as shown means the stored name, never its cleaned form.
    const auto field = savePanel.nameEditor.getText();
    const auto typedName = (field == opening.shownName ? opening.oldName : field).trim();

    if (const auto problem = validatePresetName (typedName); problem.isNotEmpty())
    {
        showStatus (capitaliseFirstLetter (problem));
        return;
    }

    if (! checkDescriptionOrReport (savePanel.descriptionEditor.getText())
        || ! checkTagsOrReport (savePanel.tagsEditor.getText()))
        return;

    const auto folder = parentOf (path);

    if (pathKind (path) != PathKind::file)
    {
        if (pathKind (folder) != PathKind::folder)
            showStatus ("The folder that held " + oldName
                        + " was renamed, moved or deleted outside V19. V19 does not guess which folder it became. "
                          "Nothing was renamed - close this, find the preset in the browser and rename it there.");
        else if (pathKind (path) == PathKind::folder)
            showStatus ("A folder now has the name " + oldName + ". The preset file is gone. Nothing was renamed.");
        else
            showStatus (oldName + " is gone (moved or deleted outside V19). Nothing was renamed.");
        return;
    }

    if (changedOnDiskSince (path, opening.fileTime))
    {
        showStatus (oldName + " changed on disk since you opened RENAME (another instance, or Explorer). Nothing was "
                              "renamed - close this and reopen RENAME to work from the current contents.");
        return;
    }

    auto record = opening.snapshot;
    record.name = withModeLabelSuffix (typedName, record.hasChannelMode, record.channelMode);
    record.note = describeSavedMode (descriptionToWrite(), record.hasChannelMode, record.channelMode);
    record.tags = splitTags (tagsTextToWrite());
    const auto& newName = record.name;
    const auto shownNewName = sanitiseDisplayText (newName);

    if (const auto problem = validatePresetName (newName); problem.isNotEmpty())
    {
        showStatus (capitaliseFirstLetter (problem));
        return;
    }

    const auto target = joinBankPath (folder, newName + ids::presetExtension);

    if (nameTakenByAnotherFile (target, path))
    {
        showStatus (inQuotes (shownNewName) + " already exists there. Nothing was renamed.");
        return;
    }

    const auto timeBefore = fileModificationTimeMs (path);
    const auto loadedBefore = loadedPreset();

    if (! renameFileSafely (path, target))
    {
        showStatus ("Could not rename that file to " + inQuotes (shownNewName)
                    + ". Something took that name just now, or the folder refused the write. Nothing was renamed.");
        return;
    }

    juce::String favouritesError;
    Favourites::rePoint (path, target, favouritesError);
    if (target != path)
        forgetFile (path);

    const bool rewriteOk = PresetFile::rewrite (target, PresetFile::setNameNoteAndTagsVisitor (record));

    const auto loaded = loadedPreset();
    const bool wasLoaded = loaded.path.isNotEmpty() && loaded.path == path;

    processor.presetPathGone (path);

    if (wasLoaded)
    {
        // A record older than the file keeps its time: a later SAVE still reports that change.
        if (loadedBefore.fileTime == timeBefore)
            processor.setLoadedPreset (target, newName);
        else
            processor.setLoadedPresetIdentity (target, newName, loadedBefore.fileTime);
    }

    processor.replaceSlotPresetPath (path, target, newName, timeBefore, fileModificationTimeMs (target));

    if (wasLoaded || (loaded.path.isEmpty() && view.headerName() == opening.oldName))
    {
        view.setHeaderName (newName);
        if (onNameChanged)
            onNameChanged (view.headerName());
    }

    closeSavePanel();
    refreshAll();
    revealPath (target);

    auto status = "Renamed to " + shownNewName;
    if (! rewriteOk)
        status << ", but could not update the file's contents - its description and tags are still the old ones.";
    if (favouritesError.isNotEmpty())
        status << " Its star DID NOT FOLLOW: the favorites list could not be saved.";
    showStatus (status);
}

void QMBankBrowser::editDescriptionAndTags()
{
    const auto path = selectedPresetPath();
    if (path.isEmpty())
    {
        showStatus ("Select a preset first, then EDIT DESCRIPTION AND TAGS.");
        return;
    }

    PresetSnapshot stored;
    if (! PresetFile::read (path, stored))
    {
        showStatus (loadFailureText (path, "nothing changed"));
        return;
    }

    setSavePanelNameLabel();
    editDescriptionMode = true;
    fixNameField ("NAME (fixed - this edits the description and tags only)");
    savePanel.nameEditor.setText (shownNameOf (path), false);
    fillFieldsFromFile (&stored);
    savePanel.setNameLabel ({});

    savePanel.okButton.onClick = [this, path] { commitDescriptionAndTags (path); };
    showSavePanelFocusing (savePanel.descriptionEditor);
}

void QMBankBrowser::commitDescriptionAndTags (const juce::String& path)
{
    if (! checkDescriptionOrReport (savePanel.descriptionEditor.getText())
        || ! checkTagsOrReport (savePanel.tagsEditor.getText()))
        return;

    const auto name = inQuotes (shownNameOf (path));

    if (path.isEmpty() || pathKind (path) != PathKind::file)
    {
        showStatus (name + " is gone (moved or deleted outside V19). Nothing was written.");
        return;
    }

    const auto timeBefore = fileModificationTimeMs (path);

    if (! PresetFile::rewrite (path, PresetFile::setNoteAndTagsVisitor (descriptionToWrite(), splitTags (tagsTextToWrite()))))
    {
        const auto locked = checkWritableTarget (path);
        showStatus (locked.isNotEmpty() ? sanitiseDisplayText (locked) : "Could not update that preset's description and tags.");
        return;
    }

    // The loaded preset's own rewrite is not a change behind its back.
    if (const auto loaded = loadedPreset(); loaded.path == path && loaded.fileTime == timeBefore)
        processor.setLoadedPreset (path, loaded.name);

    processor.replaceSlotPresetPath (path, path, {}, timeBefore, fileModificationTimeMs (path));

    closeSavePanel();
    describeRow (presetList.getSelectedRow());
    if (! view.isFolderView())
        triggerAsyncRefresh();

    showStatus ("Description and tags updated for " + name + ".");
}

void QMBankBrowser::deleteSelected()
{
    if (view.foldersClickedLast())
    {
        if (const auto folder = chosenFolderFor ("delete"); folder.isNotEmpty())
            confirmDeleteFolder (folder);
        return;
    }

    const auto path = selectedPresetPath();
    if (path.isEmpty())
    {
        showStatus ("Select a preset to delete, or pick a folder on the left.");
        return;
    }

    if (isStartupDefault (path))
    {
        showStatus ("\"Default\" is the startup preset and cannot be deleted here. Save over it to change what a new "
                    "instance starts with.");
        return;
    }

    askToConfirm ("Delete " + inQuotes (shownNameOf (path)) + "?", [this, path] { deletePresetConfirmed (path); });
}

void QMBankBrowser::deletePresetConfirmed (const juce::String& path)
{
    if (path.isEmpty() || pathKind (path) != PathKind::file)
    {
        forgetFile (path);
        refreshAll();
        showStatus (inQuotes (shownNameOf (path)) + " is already gone (deleted or moved outside V19). It was NOT moved to the Trash.");
        return;
    }

    if (! platform::moveToTrash (juce::File (path)).result)
    {
        showStatus ("Could not move that preset to the Trash (permissions?). It was NOT deleted.");
        return;
    }

    if (const auto loaded = loadedPreset(); loaded.path.isNotEmpty() && loaded.path == path)
        setLoadedPresetAndNotifyBars (path, loaded.name);

    processor.presetPathGone (path);

    juce::String favouritesError;
    Favourites::remove (path, favouritesError);
    forgetFile (path);
    refreshAll();

    showStatus (favouritesError.isEmpty()
                    ? juce::String ("Deleted (moved to the Trash).")
                    : juce::String ("Deleted (moved to the Trash). Its star is still listed: the favorites list could not be saved."));
}
