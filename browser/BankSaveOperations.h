#pragma once

#include "browser/BankOperationContext.h"

// SAVE, SAVE AS and the start-up Default. Each ends with at most one status line; a refused or
// failed save changes nothing on disk and leaves the panel open. Message thread.
class BankSaveOperations
{
public:
    explicit BankSaveOperations (BankOperationContext context) : c (context) {}

    // SAVE (false: over the loaded preset) or SAVE AS (true: a new preset in the shown folder):
    // fills and shows the save panel, or shows why it cannot.
    void openSavePanel (bool isSaveAs);
    // NAME shows the loaded preset's name without its channel-mode label.
    void fillSaveNameFromLoaded();
    // The panel's OK for SAVE and SAVE AS: checks the name and the fields, then commitSave.
    void saveOverLoaded (bool isSaveAs);
    // Writes the current settings over the bank root's Default, keeping its description and tags.
    void saveAsStartupDefault();

private:
    // Checks the disk again, writes the current settings and brings every record that names
    // the preset up to date. `tagsText` is comma separated, as typed.
    void commitSave (const juce::String& name, const juce::String& description, const juce::String& tagsText,
                     bool isSaveAs);

    BankOperationContext c;
};
