#pragma once

#include "browser/BankOperationContext.h"

// NEW FOLDER, RENAME FOLDER and a folder moved to the Trash. Each re-checks the disk, changes it
// with one operation, brings every record naming the old path up to date and ends with at most
// one status line. Message thread.
class BankFolderOperations
{
public:
    explicit BankFolderOperations (BankOperationContext context) : c (context) {}

    // NEW FOLDER: the save panel with the name field only, for a folder inside the one shown.
    // Refused (panel untouched) in the Favorites and Search views.
    void newFolder();
    // RENAME FOLDER of `folderPath`: the same panel holding its name.
    void openRenameFolderPanel (const juce::String& folderPath);
    // The panel's OK in both modes; a refusal leaves the panel open with the typed name.
    void commitFolderName();
    // Counts what the folder holds and asks in the warning panel before deleteFolderConfirmed.
    void confirmDeleteFolder (const juce::String& folderPath);
    // Moves the folder with everything in it to the Trash; its stars go, the parent is shown.
    void deleteFolderConfirmed (const juce::String& folderPath);

    // After a folder was renamed or moved: the loaded-preset record, the Back point and A/B
    // slots, the stars and the tombstones follow it. Returns what Favourites::rePoint returns.
    int followFolderMove (const juce::String& oldFolder, const juce::String& newFolder, juce::String& favouritesError);

private:
    BankOperationContext c;
};

// Files below `folder` at any depth (hidden files and folders left out, links to folders not
// followed): presets (names ending ".V19Preset", any case) and the rest. Both 0 when
// `folder` is not an existing folder.
void countFolderContents (const juce::String& folder, int& presetCount, int& otherFileCount);
