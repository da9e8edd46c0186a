#pragma once

#include "browser/BankOperationContext.h"

class BankFolderOperations;

// Drops on the folder list, and a preset or a folder moved into another folder by one
// never-replacing rename; the stars, the loaded-preset record and the A/B slots follow it.
// Message thread.
class BankMoveOperations
{
public:
    BankMoveOperations (BankOperationContext context, BankFolderOperations& folderOperations)
        : c (context), folders (folderOperations)
    {
    }

    // A drop on row `row` of the folder list: 0 Favorites (a preset is starred), 1 Search
    // (refused), 2 and up the folder folderPaths[row - 2]; a negative row is refused.
    void handleDrop (const juce::String& description, int row);
    // Into folderPaths[destIndex]; the destination is shown.
    void moveFolder (const juce::String& folderPath, int destIndex);
    void movePreset (const juce::String& presetPath, int destIndex);

private:
    // False, reported and with the lists re-read, when a drop's folder row is gone meanwhile.
    bool destinationStillListed (int destIndex);

    BankOperationContext c;
    BankFolderOperations& folders;
};
