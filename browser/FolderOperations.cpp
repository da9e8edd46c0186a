#include "browser/QMBankBrowser.h"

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
juce::String goneBeforeDeleteText (const juce::String& folderPath, const juce::String& ending)
{
    return "The folder " + inQuotes (shownFolderName (folderPath)) + " is gone (renamed, moved or deleted outside V19). "
           + ending;
}

juce::String counted (int count, const juce::String& word)
{
    return juce::String (count) + " " + word + (count == 1 ? "" : "s");
}
} // namespace

void QMBankBrowser::newFolder()
{
    if (! view.isFolderView())
    {
        showStatus ("Pick a folder on the left first; " + categoryTitle()
                    + " is a view, not a place a folder can go inside.");
        return;
    }

    setSavePanelNameLabel();
    folderPanelMode = true;

    // Unsigned, so a negative index counts as outside the list.
    newFolderParent = (unsigned) view.currentFolderIndex() < (unsigned) view.folderPaths().size() ? view.folderPaths()[view.currentFolderIndex()]
                                                                                                  : juce::String();

    const auto where = view.currentFolderIndex() == 0 ? juce::String ("the top of the bank")
                                                      : inQuotes (folderDisplayName (view.currentFolderIndex()));
    savePanel.setNameLabel ("The new folder goes inside " + where
                            + ". Right-click a folder to create one inside that folder instead.");

    for (auto* c : std::initializer_list<juce::Component*> { &savePanel.modeToggle, &savePanel.descriptionLabel,
                                                             &savePanel.descriptionEditor, &savePanel.descriptionCounter,
                                                             &savePanel.tagsLabel, &savePanel.tagsEditor,
                                                             &savePanel.tagCounter })
        c->setVisible (false);

    savePanel.nameLabel.setText ("FOLDER NAME", juce::dontSendNotification);
    savePanel.nameEditor.clear();

    savePanel.okButton.onClick = [this] { commitFolderName(); };
    savePanel.setVisible (true);
    savePanel.toFront (false);
    savePanel.nameEditor.grabKeyboardFocus();
}

void QMBankBrowser::openRenameFolderPanel (juce::String folderPath)
{
    newFolder();
    if (! savePanel.isVisible())
        return; // refused in the Favorites or Search view

    folderBeingRenamed = folderPath;
    // The name as it is on disk: the commit compares against it, so it is not cleaned.
    savePanel.nameEditor.setText (juce::File (folderPath).getFileName(), false);
    savePanel.setNameLabel ("Rename the folder. The presets inside keep their own names untouched.");
    savePanel.nameLabel.setText ("RENAME FOLDER", juce::dontSendNotification);
    savePanel.repaint();
}

void QMBankBrowser::commitFolderName()
{
    const auto selectedBefore = selectedPresetPath();
    const auto name = savePanel.nameEditor.getText().trim();

    if (const auto refusal = validatePresetName (name); refusal.isNotEmpty())
    {
        showStatus (capitaliseFirstLetter (refusal));
        return;
    }

    const bool renaming = folderBeingRenamed.isNotEmpty();
    const auto parent = renaming ? parentOf (folderBeingRenamed) : newFolderParent;
    const auto target = juce::File (parent).getChildFile (name).getFullPathName();

    const auto selectFolder = [this] (const juce::String& folder) {
        for (int i = 0; i < view.folderPaths().size(); ++i)
            if (view.folderPaths()[i].equalsIgnoreCase (folder))
            {
                showFolder (i);
                folderList.selectRow (i + 2);
            }
    };

    if (! renaming)
    {
        if (newFolderParent != getPresetRoot() && pathKind (newFolderParent) != PathKind::folder)
        {
            showStatus (inQuotes (shownFolderName (newFolderParent)) + " is no longer in the bank. Nothing was created.");
            return;
        }
        if (pathKind (target) == PathKind::folder)
        {
            showStatus ("Folder " + inQuotes (name) + " already exists.");
            return;
        }
        if (target.isNotEmpty() && juce::File (target).existsAsFile())
        {
            showStatus ("A file named " + inQuotes (name) + " is in the way. Pick another name.");
            return;
        }
        if (parent.isEmpty() || PresetBank::createFolders (target).isNotEmpty())
        {
            showStatus ("Could not create that folder (permissions?)");
            return;
        }

        savePanel.setVisible (false);
        folderPanelMode = false;
        refreshAll();
        selectFolder (target);
        showStatus ("Folder " + inQuotes (name) + " ready; Save will put presets in it.");
        return;
    }

    const auto oldFolder = folderBeingRenamed;

    if (name == juce::File (oldFolder).getFileName())
    {
        savePanel.setVisible (false);
        folderPanelMode = false;
        return;
    }
    if (pathKind (oldFolder) != PathKind::folder)
    {
        showStatus (inQuotes (shownFolderName (oldFolder)) + " is no longer in the bank. Nothing was renamed.");
        return;
    }
    // A change of letter case alone is an ordinary rename; the rename itself never replaces.
    if (target != oldFolder && target.isNotEmpty() && juce::File (target).exists())
    {
        showStatus (inQuotes (name) + " already exists.");
        return;
    }
    if (! renameFileSafely (oldFolder, target))
    {
        showStatus ("Could not rename that folder to " + inQuotes (name)
                    + ". Something took that name just now, or the bank refused the write.");
        return;
    }

    juce::String saveError;
    followFolderMove (oldFolder, target, saveError);

    folderBeingRenamed.clear();
    savePanel.setVisible (false);
    folderPanelMode = false;
    refreshAll();
    selectFolder (target);

    if (liesInside (selectedBefore, oldFolder))
        revealPath (repointedPath (selectedBefore, oldFolder, target));

    showStatus ("Folder renamed to " + inQuotes (name) + "."
                + (saveError.isNotEmpty() ? " The stars inside DID NOT FOLLOW: the favorites list could not be saved."
                                          : ""));
}

void countFolderContents (const juce::String& folder, int& presetCount, int& otherFileCount)
{
    presetCount = otherFileCount = 0;
    if (pathKind (folder) != PathKind::folder)
        return;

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

void QMBankBrowser::confirmDeleteFolder (juce::String folderPath)
{
    if (pathKind (folderPath) != PathKind::folder)
    {
        showStatus (goneBeforeDeleteText (folderPath, "Nothing was deleted."));
        forgetFolderPrefix (folderPath);
        refreshAll();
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
        question << (presets + others == 1 ? ", which goes with it." : ", which go with it.");
        question << " You can put them back from the Trash.";
    }

    askToConfirm (question, [this, folderPath] { deleteFolderConfirmed (folderPath); });
}

void QMBankBrowser::deleteFolderConfirmed (juce::String folderPath)
{
    const auto showParent = [this, &folderPath] {
        const auto parentIndex = folderIndexOf (parentOf (folderPath));
        view.setCurrentFolderIndex (parentIndex > 0 ? parentIndex : 0);
        view.setFoldersClickedLast (false);
        refreshAll();
    };

    if (pathKind (folderPath) != PathKind::folder)
    {
        showStatus (goneBeforeDeleteText (folderPath, "It was NOT moved to the Trash, and no stars were changed."));
        forgetFolderPrefix (folderPath);
        showParent();
        return;
    }

    if (! platform::moveToTrash (juce::File (folderPath)).result)
    {
        showStatus ("Could not move that folder to the Trash.");
        return;
    }

    if (const auto loaded = loadedPreset(); liesInside (loaded.path, folderPath))
        setLoadedPresetAndNotifyBars (loaded.path, loaded.name);
    processor.presetPathGone (folderPath);

    juce::String saveError;
    Favourites::remove (folderPath, saveError);
    forgetFolderPrefix (folderPath);
    showParent();

    showStatus ("Folder " + inQuotes (shownFolderName (folderPath)) + " moved to the Trash."
                + (saveError.isNotEmpty() ? " Its stars are still listed: the favorites list could not be saved." : ""));
}
