#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "editor/widgets/InlineMenuItem.h"
#include "processor/PresetHost.h"

class BankIndexFeed;
class BrowserViewState;
class SavePanelForm;

// What a bank operation asks of the browser it runs in: the status line it reports through,
// the lists after it changed the disk, the editor's feeds and the editor's in-window menu. The
// browser implements it (QMBankBrowser); each method is the browser's own of that name, or
// says which of its steps it is. Message thread.
class BankOperationHost
{
public:
    // The status line: an operation ends with at most one.
    virtual void showStatus (const juce::String& text) = 0;
    // Validation reported through the status line; true when the text is accepted.
    virtual bool checkTagsOrReport (const juce::String& tagsText) = 0;
    virtual bool checkDescriptionOrReport (const juce::String& text) = 0;

    // The lists: read again from disk, a folder shown, the search left, the stars reloaded, the
    // current view refilled later, a row selected or described, both lists repainted.
    virtual void refreshAll() = 0;
    virtual void showFolder (int folderIndex) = 0;
    virtual void selectFolderListRow (int row) = 0;
    virtual void clearSearch() = 0;
    virtual void reloadFavourites() = 0;
    virtual void triggerAsyncRefresh() = 0;
    virtual bool revealPath (const juce::String& presetPath) = 0;
    virtual juce::String selectedPresetPath() const = 0;
    virtual void selectPresetRow (int row) = 0;
    virtual void describeSelectedRow() = 0;
    virtual void repaintLists() = 0;

    // The editor: the header name (the view state's) after a save or load, after a rename of the
    // loaded preset; the loaded preset deleted; a menu shown at `position` in its coordinates.
    virtual void tellEditorPresetLoaded() = 0;
    virtual void tellEditorNameChanged() = 0;
    virtual void setLoadedPresetAndNotifyBars (const juce::String& path, const juce::String& name) = 0;
    virtual void showEditorInlineMenu (juce::Point<int> position, std::vector<InlineMenuItem> items,
                                       std::function<void (int)> onResult) = 0;

protected:
    ~BankOperationHost() = default;
};

// What every bank operation works on: the browser as above, the view state (what is shown and
// selected), the bank through the processor's preset session, the save and warning panels as
// the operations fill them, and the installed index with its tombstones. The browser owns all
// of them and outlives the operations.
struct BankOperationContext
{
    BankOperationHost& browser;
    BrowserViewState& view;
    PresetHost& processor;
    SavePanelForm& form;
    BankIndexFeed& index;

    // The loaded-preset record as the processor holds it now.
    PresetRef loadedPreset() const
    {
        PresetRef loaded;
        loaded.path = processor.getLoadedPresetPath();
        loaded.name = processor.getLoadedPresetName();
        loaded.fileTime = processor.getLoadedPresetTime();
        return loaded;
    }
};
