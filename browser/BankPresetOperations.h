#pragma once

#include "browser/BankOperationContext.h"

class BankFolderOperations;

// RENAME, the description and tags, and DELETE of one preset; with the folder list used last,
// RENAME and DELETE act on its folder (BankFolderOperations). A refused commit leaves the panel open
// and the disk as it was. Message thread.
class BankPresetOperations
{
public:
    BankPresetOperations (BankOperationContext context, BankFolderOperations& folderOperations)
        : c (context), folders (folderOperations)
    {
    }

    // RENAME: opens the panel for the selected preset (or the folder).
    void renameSelected();
    // Opens the panel for the selected preset's description and tags only.
    void editDescriptionAndTags();
    // DELETE: asks about the selected preset (or the folder).
    void deleteSelected();

    // What RENAME read when it opened, which its commit checks the disk against.
    struct RenameOpening
    {
        PresetSnapshot snapshot;
        juce::String path;
        juce::String oldName;     // the file's name, as stored
        juce::String shownName;   // ... as the NAME field showed it
        juce::int64 fileTime = 0; // ms since 1970; 0: unknown, never counted as a change
    };

    // The panels' OK for each.
    void commitRenamePreset (const RenameOpening& opening);
    void commitDescriptionAndTags (const juce::String& path);
    // Moves the preset to the Trash and forgets it everywhere.
    void deletePresetConfirmed (const juce::String& path);

private:
    // The folder a folder-list RENAME or DELETE (`verb`) acts on; empty, with the reason shown,
    // when the list shows a view or the bank itself.
    juce::String chosenFolderFor (const juce::String& verb);

    BankOperationContext c;
    BankFolderOperations& folders;
};
