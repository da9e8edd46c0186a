/*
 * Creates, renames and trashes bank folders on behalf of the browser. Creating and renaming share
 * one panel and one commit, and whether the form holds a folder being renamed decides which of the
 * two the commit performs. Deleting runs in two stages, a question and then the confirmed move,
 * and the disk is checked again in the second because time passes between them. After a successful
 * change the records that name the old path are updated first, then the browser is refreshed, and
 * only then is a folder looked up or a status shown.
 */
#include "browser/BankFolderOperations.h"

#include "browser/BankIndexFeed.h"
#include "browser/BrowserViewState.h"
#include "browser/SavePanelForm.h"

#include "browser/OperationTexts.h"
#include "platform/FolderWalk.h"
#include "platform/Trash.h"
#include "presets/AtomicXmlFile.h"
#include "presets/Favourites.h"
#include "presets/NamingRules.h"
#include "presets/PresetBank.h"
#include "processor/StringIds.h"

// NEW FOLDER, RENAME FOLDER and deleting a folder to the Trash.

namespace
{
// Shared by both stages of a delete; `ending` says what was left undone at that stage.
juce::String goneBeforeDeleteText (const juce::String& folderPath, const juce::String& ending)
{
    return "The folder " + inQuotes (shownFolderName (folderPath)) + " is gone (renamed, moved or deleted outside V19). "
           + ending;
}

// Adds a plain "s" unless the count is exactly 1, so 0 gives "0 presets". `word` must be a
// singular that forms its plural that way.
juce::String counted (int count, const juce::String& word)
{
    return juce::String (count) + " " + word + (count == 1 ? "" : "s");
}
} // namespace

void BankFolderOperations::newFolder()
{
    if (! c.view.isFolderView())
    {
        c.browser.showStatus ("Pick a folder on the left first; " + c.view.categoryTitle()
                              + " is a view, not a place a folder can go inside.");
        return;
    }

    c.form.reset();
    c.form.setNamingFolder (true);
    // The parent is fixed when the panel opens. The commit reads it from the form, not from the
    // folder shown at that moment.
    c.form.setNewFolderParent (c.view.currentFolderPath());

    auto& panel = c.form.savePanel();
    const auto current = c.view.currentFolderIndex();
    // Folder index 0 stands for the bank's root, which is described in words instead of by its
    // name.
    const auto where = current == 0 ? juce::String ("the top of the bank") : inQuotes (c.view.folderDisplayName (current));
    panel.setNameLabel ("The new folder goes inside " + where
                        + ". Right-click a folder to create one inside that folder instead.");

    for (auto* child : std::initializer_list<juce::Component*> { &panel.modeToggle, &panel.descriptionLabel,
                                                                 &panel.descriptionEditor, &panel.descriptionCounter,
                                                                 &panel.tagsLabel, &panel.tagsEditor, &panel.tagCounter })
        child->setVisible (false);

    panel.nameLabel.setText ("FOLDER NAME", juce::dontSendNotification);
    panel.nameEditor.clear();

    panel.okButton.onClick = [this] { commitFolderName(); };
    panel.setVisible (true);
    panel.toFront (false);
    panel.nameEditor.grabKeyboardFocus();
}

void BankFolderOperations::openRenameFolderPanel (const juce::String& folderPath)
{
    // Has to run first: it resets the form and writes the new-folder texts, which the lines below
    // then replace.
    newFolder();
    auto& panel = c.form.savePanel();
    if (! panel.isVisible())
        return; // refused in the Favorites or Search view

    // A non-empty path here is what turns the panel's OK into a rename.
    c.form.setFolderBeingRenamed (folderPath);
    // The name as it is on disk: the commit compares against it, so it is not cleaned.
    panel.nameEditor.setText (juce::File (folderPath).getFileName(), false);
    panel.setNameLabel ("Rename the folder. The presets inside keep their own names untouched.");
    panel.nameLabel.setText ("RENAME FOLDER", juce::dontSendNotification);
    panel.repaint();
}

void BankFolderOperations::commitFolderName()
{
    // Read before anything changes, because the rename branch needs the old path after the refresh
    // to find the same preset again.
    const auto selectedBefore = c.browser.selectedPresetPath();
    const auto name = c.form.savePanel().nameEditor.getText().trim();

    if (const auto refusal = validatePresetName (name); refusal.isNotEmpty())
    {
        c.browser.showStatus (capitaliseFirstLetter (refusal));
        return;
    }

    const auto newFolderParent = c.form.newFolderParent();
    const bool renaming = c.form.folderBeingRenamed().isNotEmpty();
    // A renamed folder stays beside its old self whatever folder is shown: renaming Bass/Old to
    // New gives Bass/New.
    const auto parent = renaming ? parentOf (c.form.folderBeingRenamed()) : newFolderParent;
    const auto target = juce::File (parent).getChildFile (name).getFullPathName();

    // Works on the view's current folder list, so it must follow refreshAll, or a folder just
    // created or renamed would not be found. Letter case is ignored, and a path that is not listed
    // selects nothing. List rows run two ahead of folder indices: folder 3 is row 5.
    const auto selectFolder = [this] (const juce::String& folder) {
        for (int i = 0; i < c.view.folderPaths().size(); ++i)
            if (c.view.folderPaths()[i].equalsIgnoreCase (folder))
            {
                c.browser.showFolder (i);
                c.browser.selectFolderListRow (i + 2);
            }
    };

    if (! renaming)
    {
        // The folder may have vanished while the panel was open. The bank's root is exempt, so its
        // absence does not refuse the new folder here.
        if (newFolderParent != getPresetRoot() && pathKind (newFolderParent) != PathKind::folder)
        {
            c.browser.showStatus (inQuotes (shownFolderName (newFolderParent)) + " is no longer in the bank. Nothing was created.");
            return;
        }
        if (pathKind (target) == PathKind::folder)
        {
            c.browser.showStatus ("Folder " + inQuotes (name) + " already exists.");
            return;
        }
        if (target.isNotEmpty() && juce::File (target).existsAsFile())
        {
            c.browser.showStatus ("A file named " + inQuotes (name) + " is in the way. Pick another name.");
            return;
        }
        // createFolders returns an error text, empty on success. The empty parent is tested first,
        // so nothing is attempted on disk without one.
        if (parent.isEmpty() || PresetBank::createFolders (target).isNotEmpty())
        {
            c.browser.showStatus ("Could not create that folder (permissions?)");
            return;
        }

        c.form.savePanel().setVisible (false);
        c.form.setNamingFolder (false);
        c.browser.refreshAll();
        selectFolder (target);
        c.browser.showStatus ("Folder " + inQuotes (name) + " ready; Save will put presets in it.");
        return;
    }

    const auto oldFolder = c.form.folderBeingRenamed();

    // An unchanged name closes the panel without touching the disk or showing a status. The
    // comparison is exact, so "bass" to "Bass" does not end here.
    if (name == juce::File (oldFolder).getFileName())
    {
        c.form.savePanel().setVisible (false);
        c.form.setNamingFolder (false);
        return;
    }
    if (pathKind (oldFolder) != PathKind::folder)
    {
        c.browser.showStatus (inQuotes (shownFolderName (oldFolder)) + " is no longer in the bank. Nothing was renamed.");
        return;
    }
    // A change of letter case alone is an ordinary rename; the rename itself never replaces.
    if (target != oldFolder && target.isNotEmpty() && juce::File (target).exists())
    {
        c.browser.showStatus (inQuotes (name) + " already exists.");
        return;
    }
    // The checks above can be out of date by now, so this result alone decides whether the records
    // may follow.
    if (! renameFileSafely (oldFolder, target))
    {
        c.browser.showStatus ("Could not rename that folder to " + inQuotes (name)
                              + ". Something took that name just now, or the bank refused the write.");
        return;
    }

    // A favourites list that cannot be saved does not undo the rename; the error only lengthens
    // the final status line.
    juce::String saveError;
    followFolderMove (oldFolder, target, saveError);

    c.form.setFolderBeingRenamed ({});
    c.form.savePanel().setVisible (false);
    c.form.setNamingFolder (false);
    c.browser.refreshAll();
    selectFolder (target);

    // Comes after selectFolder so that the preset selected before is shown again, under its new
    // path.
    if (liesInside (selectedBefore, oldFolder))
        c.browser.revealPath (repointedPath (selectedBefore, oldFolder, target));

    c.browser.showStatus ("Folder renamed to " + inQuotes (name) + "."
                          + (saveError.isNotEmpty() ? " The stars inside DID NOT FOLLOW: the favorites list could not be saved."
                                                    : ""));
}

int BankFolderOperations::followFolderMove (const juce::String& oldFolder, const juce::String& newFolder,
                                            juce::String& favouritesError)
{
    // Only the path changes; the name and file time are handed back as they were.
    if (const auto loaded = c.loadedPreset(); liesInside (loaded.path, oldFolder))
        c.processor.setLoadedPresetIdentity (repointedPath (loaded.path, oldFolder, newFolder), loaded.name, loaded.fileTime);
    c.processor.presetPathMoved (oldFolder, newFolder);

    const auto followed = Favourites::rePoint (oldFolder, newFolder, favouritesError);
    // The installed index still lists presets under the old path. The tombstone hides them from
    // searches until an index arrives from a pass started after it, and it is set even when the
    // favourites could not be saved.
    c.index.forgetFolderPrefix (oldFolder);
    return followed;
}

void countFolderContents (const juce::String& folder, int& presetCount, int& otherFileCount)
{
    // Cleared before the check, so the early return leaves zeros and not the caller's old values.
    presetCount = otherFileCount = 0;
    if (pathKind (folder) != PathKind::folder)
        return;

    // Counts every visible file, presets included; 5 files of which 3 are presets give 2 others.
    // Folders are not counted, so one holding nothing but empty subfolders counts as empty.
    int all = 0;
    platform::walkFolder (juce::File (folder), [&] (const platform::FolderEntry& entry) {
        if (entry.name.startsWithChar ('.'))
            return platform::WalkStep::skipFolder; // hidden: left out with everything inside
        if (entry.isFolder)
            return platform::WalkStep::carryOn; // links to folders are listed, never entered

        ++all;
        if (entry.name.endsWithIgnoreCase (ids::presetExtension))
            ++presetCount;
        return platform::WalkStep::carryOn;
    });

    otherFileCount = juce::jmax (0, all - presetCount);
}

void BankFolderOperations::confirmDeleteFolder (const juce::String& folderPath)
{
    if (pathKind (folderPath) != PathKind::folder)
    {
        c.browser.showStatus (goneBeforeDeleteText (folderPath, "Nothing was deleted."));
        c.index.forgetFolderPrefix (folderPath);
        c.browser.refreshAll();
        return;
    }

    int presets = 0, others = 0;
    countFolderContents (folderPath, presets, others);

    auto question = "Move the folder " + inQuotes (shownFolderName (folderPath)) + " to the Trash?";
    if (presets == 0 && others == 0)
        question << "\n\nIt is empty.";
    else
    {
        question << "\n\nIt contains " << counted (presets, "preset");
        if (others > 0)
            question << " and " << counted (others, "other file");
        // The verb follows the total: one preset alone "goes", one preset and one other file "go".
        question << (presets + others == 1 ? ", which goes with it." : ", which go with it.");
        question << " You can put them back from the Trash.";
    }

    // The path is captured by value because the answer can come after this call has returned.
    c.form.askToConfirm (question, [this, folderPath] { deleteFolderConfirmed (folderPath); });
}

void BankFolderOperations::deleteFolderConfirmed (const juce::String& folderPath)
{
    const auto showParent = [this, &folderPath] {
        const auto parentIndex = c.view.folderIndexOf (parentOf (folderPath));
        // Index 0, the top of the bank, serves when the parent is not found. The index is set
        // before the refresh so that the refresh already works with the parent.
        c.view.setCurrentFolderIndex (parentIndex > 0 ? parentIndex : 0);
        c.view.setFoldersClickedLast (false);
        c.browser.refreshAll();
    };

    if (pathKind (folderPath) != PathKind::folder)
    {
        c.browser.showStatus (goneBeforeDeleteText (folderPath, "It was NOT moved to the Trash, and no stars were changed."));
        c.index.forgetFolderPrefix (folderPath);
        showParent();
        return;
    }

    // On failure nothing has been updated yet, so the stars, the index and the loaded preset's
    // record stay as they were.
    if (! platform::moveToTrash (juce::File (folderPath)).result)
    {
        c.browser.showStatus ("Could not move that folder to the Trash.");
        return;
    }

    if (const auto loaded = c.loadedPreset(); liesInside (loaded.path, folderPath))
        c.browser.setLoadedPresetAndNotifyBars (loaded.path, loaded.name);
    c.processor.presetPathGone (folderPath);

    juce::String saveError;
    // The folder is already in the Trash, so a failed save here is only reported in the status
    // below.
    Favourites::remove (folderPath, saveError);
    c.index.forgetFolderPrefix (folderPath);
    showParent();

    c.browser.showStatus ("Folder " + inQuotes (shownFolderName (folderPath)) + " moved to the Trash."
                          + (saveError.isNotEmpty() ? " Its stars are still listed: the favorites list could not be saved." : ""));
}
