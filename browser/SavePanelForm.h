#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "browser/BrowserPanels.h"
#include "processor/PresetSnapshot.h"

struct QMBankBrowserTestAccess;

// The save and warning panels as the bank operations fill them: which operation the save panel
// is open for, the folders RENAME FOLDER and NEW FOLDER act on, what DESCRIPTION and TAGS were
// filled with from a file, and the child of the browser that had the focus before a panel
// opened. The panels themselves lay out and paint (BrowserPanels.h); the browser lays them
// out and answers their keys. Message thread.
class SavePanelForm
{
public:
    // `browser` holds both panels; all three outlive the form.
    SavePanelForm (juce::Component& browser, BrowserSavePanel& savePanel, BrowserWarningPanel& warningPanel);

    BrowserSavePanel& savePanel() { return save; }
    BrowserWarningPanel& warningPanel() { return warning; }

    // The base form every opener starts from: the focused child remembered, both panels hidden,
    // no mode, NAME editable and titled "NAME", DESCRIPTION and TAGS shown (TAGS empty), the
    // mode toggle hidden with no action, no heading and no OK action. NAME and DESCRIPTION keep
    // their text.
    void reset();
    // Hides the save panel and clears its mode; the folders and the fields stay as they are.
    void close();

    // What the save panel is open for: RENAME of a preset, its description and tags only, or a
    // folder's name (NEW FOLDER, or RENAME FOLDER of folderBeingRenamed).
    bool isRenamingPreset() const { return renamePresetMode; }
    bool isEditingDescriptionOnly() const { return editDescriptionMode; }
    bool isNamingFolder() const { return folderPanelMode; }
    void setRenamingPreset (bool renaming) { renamePresetMode = renaming; }
    void setEditingDescriptionOnly (bool editing) { editDescriptionMode = editing; }
    void setNamingFolder (bool naming) { folderPanelMode = naming; }
    const juce::String& folderBeingRenamed() const { return renamedFolder; }
    const juce::String& newFolderParent() const { return parentOfNewFolder; }
    void setFolderBeingRenamed (const juce::String& folder) { renamedFolder = folder; }
    void setNewFolderParent (const juce::String& folder) { parentOfNewFolder = folder; }

    // Fills DESCRIPTION and TAGS from a preset read from disk (the note without its saved-mode
    // sentence), cleaned for display; empty ones when `preset` is null.
    void fillFieldsFromFile (const PresetSnapshot* preset);
    // The field texts to write: the stored ones while a field still shows them, so cleaning
    // for display never changes a file.
    juce::String descriptionToWrite() const;
    juce::String tagsTextToWrite() const;
    // NAME cannot be edited in this mode: read-only, dimmed, with this title.
    void fixNameField (const juce::String& title);
    // Updates both counters, shows the panel in front and focuses `field`.
    void showFocusing (juce::Component& field);

    // Shows `text` in the warning panel: OK hides it and runs onConfirm, CANCEL only hides it.
    void askToConfirm (const juce::String& text, std::function<void()> onConfirm);

    // Keeps the focused child (inside the browser, outside both panels), which gets the focus
    // back when a panel closes.
    void rememberFocusedChild();
    juce::Component* focusBeforePanel() const { return focusBefore.getComponent(); }

private:
    friend struct QMBankBrowserTestAccess; // tests/browser: the modes set by hand

    // What the DESCRIPTION and TAGS fields were filled with from a file: the stored texts and
    // the cleaned form the fields show.
    struct FieldsFromFile
    {
        juce::String note, shownNote;
        juce::StringArray tags;
        juce::String shownTags;
    };

    juce::Component& browser;
    BrowserSavePanel& save;
    BrowserWarningPanel& warning;

    bool renamePresetMode = false;
    bool editDescriptionMode = false;
    bool folderPanelMode = false;
    juce::String renamedFolder;
    juce::String parentOfNewFolder;
    FieldsFromFile fieldsFromFile;
    juce::Component::SafePointer<juce::Component> focusBefore;
};
