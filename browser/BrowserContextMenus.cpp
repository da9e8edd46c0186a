#include "browser/QMBankBrowser.h"

#include "browser/OperationTexts.h"
#include "editor/widgets/InlineMenu.h"
#include "editor/widgets/InlineMenuHost.h"
#include "platform/DesktopOpener.h"
#include "presets/DisplayText.h"
#include "presets/PresetBank.h"

// The context menus of the preset list and the folder list on the editor's in-window menu.
// Each menu's callback holds what it needs by value and a safe pointer to the browser: the
// callback runs after the menu closed, when the lists may have changed or the browser gone.

namespace
{
enum FileMenuId
{
    loadId = 1,
    saveHereId = 2,
    renameId = 3,
    deleteId = 4,
    revealId = 5,
    startupDefaultId = 6,
    describeId = 7,
    tagsId = 8
};

enum FolderMenuId
{
    newFolderId = 1,
    renameFolderId = 2,
    deleteFolderId = 3,
    revealFolderId = 4
};

const juce::String revealText { "Show in Explorer" };

// The text after the last separator: a folder's own name.
juce::String lastComponent (const juce::String& path)
{
    return sanitiseDisplayText (juce::File (path).getFileName());
}

juce::String deleteFolderText (int presetCount)
{
    if (presetCount <= 0)
        return "Delete folder...";
    return "Delete folder (" + juce::String (presetCount) + (presetCount == 1 ? " preset)..." : " presets)...");
}

// The in-window menu of the editor the browser sits in, when it has one.
InlineMenu* editorMenu (juce::Component& browser)
{
    auto* host = dynamic_cast<juce::Component*> (browser.findParentComponentOfClass<InlineMenuHost>());
    if (host == nullptr)
        return nullptr;
    for (auto* child : host->getChildren())
        if (auto* menu = dynamic_cast<InlineMenu*> (child))
            return menu;
    return nullptr;
}
} // namespace

void QMBankBrowser::showContextMenuAt (const juce::MouseEvent& e, std::vector<InlineMenuItem> items,
                                       std::function<void (int)> onSelect)
{
    auto* host = findParentComponentOfClass<InlineMenuHost>();
    auto* hostComponent = dynamic_cast<juce::Component*> (host);
    if (host == nullptr || hostComponent == nullptr)
        return;

    const auto position = e.eventComponent != nullptr ? hostComponent->getLocalPoint (e.eventComponent, e.getPosition())
                                                      : e.getPosition();
    host->showInlineMenu (position, std::move (items), std::move (onSelect));
}

void QMBankBrowser::showEditorInlineMenu (juce::Point<int> position, std::vector<InlineMenuItem> items,
                                          std::function<void (int)> onResult)
{
    // The menu answers after it closed, when the browser may be gone.
    juce::Component::SafePointer<QMBankBrowser> self (this);
    if (auto* host = findParentComponentOfClass<InlineMenuHost>())
        host->showInlineMenu (position, std::move (items), [self, result = std::move (onResult)] (int id) {
            if (self != nullptr && result)
                result (id);
        });
}

void QMBankBrowser::onTagsButton()
{
    const auto presetPath = selectedPresetPath();
    if (presetPath.isEmpty())
    {
        showStatus ("Select a preset first; TAGS edits the tags of one preset.");
        return;
    }

    // Just below the button, in the host's coordinates.
    juce::Point<int> position;
    if (auto* host = dynamic_cast<juce::Component*> (findParentComponentOfClass<InlineMenuHost>()))
        position = host->getLocalPoint (&tagsButton(), juce::Point<int> (0, tagsButton().getHeight()));

    showTagsMenu (presetPath, position);
}

void QMBankBrowser::revealInFileManager (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return;

    const juce::File target (path);
    const auto folder = target.isDirectory() ? target : target.getParentDirectory();
    if (! platform::openInDesktop (folder))
        showStatus ("Could not open " + inQuotes (sanitiseDisplayText (folder.getFileName())) + " in the file manager.");
}

//==============================================================================================
// The preset list

std::vector<InlineMenuItem> QMBankBrowser::buildFileMenu (int row) const
{
    const bool hasRow = view.isListedRow (row);

    juce::String title;
    if (hasRow)
        title = shownNameOf (view.shownPath (row));
    else if (view.isFavouritesView())
        title = "Favorites";
    else if (view.isSearchView())
        title = "Search";
    else if (juce::isPositiveAndBelow (view.currentFolderIndex(), view.folderPaths().size()))
        title = lastComponent (view.folderPaths()[view.currentFolderIndex()]);

    return { InlineMenuItem::header (title),
             { loadId, "Load preset", hasRow, false, {} },
             InlineMenuItem::separator(),
             { saveHereId, "Save here...", view.isFolderView(), false, {} },
             { renameId, "Rename...", hasRow, false, {} },
             { describeId, "Edit description and tags...", hasRow, false, {} },
             { tagsId, "Tags", hasRow, false, {} },
             { deleteId, "Delete", hasRow, false, {} },
             InlineMenuItem::separator(),
             { startupDefaultId, "Save these settings as the startup default", true, false, {} },
             InlineMenuItem::separator(),
             { revealId, revealText, true, false, {} } };
}

void QMBankBrowser::showFileMenu (int row, const juce::MouseEvent& e)
{
    const bool hasRow = view.isListedRow (row);
    const auto path = hasRow ? view.shownPath (row) : juce::String();
    juce::String folder;
    if (! view.isFolderView())
        folder = getPresetRoot();
    else if (juce::isPositiveAndBelow (view.currentFolderIndex(), view.folderPaths().size()))
        folder = view.folderPaths()[view.currentFolderIndex()];

    juce::Component::SafePointer<QMBankBrowser> self (this);
    showContextMenuAt (e, buildFileMenu (row), [self, path, folder, hasRow] (int id) {
        if (auto* browser = self.getComponent())
            browser->fileMenuResult (id, path, folder, hasRow);
    });
}

void QMBankBrowser::fileMenuResult (int id, const juce::String& path, const juce::String& folder, bool hasRow)
{
    switch (id)
    {
        case loadId:
            if (hasRow)
            {
                // The list may have changed while the menu was open: load this preset or say so.
                if (const auto i = view.rowOf (path); i >= 0)
                    loadRow (i, true);
                else
                    showStatus (loadFailureText (path, "nothing loaded"));
            }
            break;
        case saveHereId: openSavePanel (true); break;
        case renameId:
            if (hasRow)
                renameSelected();
            break;
        case deleteId:
            if (hasRow)
                deleteSelected();
            break;
        case revealId: revealInFileManager (hasRow ? path : folder); break;
        case startupDefaultId: saveAsStartupDefault(); break;
        case describeId:
            if (hasRow)
                editDescriptionAndTags();
            break;
        case tagsId:
            if (hasRow)
            {
                // Where the file menu's item was chosen.
                const auto* menu = editorMenu (*this);
                showTagsMenu (path, menu != nullptr ? menu->getLastSelectionPoint() : juce::Point<int>());
            }
            break;
        default: break;
    }
}

void QMBankBrowser::backgroundClicked (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        showFileMenu (-1, e);
}

//==============================================================================================
// The folder list

std::vector<InlineMenuItem> QMBankBrowser::buildFolderMenu (int row) const
{
    if (row == 0 || row == 1)
        return { InlineMenuItem::header (row == 0 ? "Favorites" : "Search"),
                 { revealFolderId, "Show preset bank in Explorer", true, false, {} } };

    const bool hasFolder = row >= 3 && row - 2 < view.folderPaths().size();
    const auto path = hasFolder ? view.folderPaths()[row - 2] : juce::String();

    std::vector<InlineMenuItem> items { InlineMenuItem::header (hasFolder ? lastComponent (path) : juce::String ("Preset bank")),
                                        { newFolderId, "New folder...", true, false, {} } };
    if (hasFolder)
    {
        int presets = 0, others = 0;
        countFolderContents (path, presets, others);
        items.push_back ({ renameFolderId, "Rename folder...", true, false, {} });
        items.push_back ({ deleteFolderId, deleteFolderText (presets), true, false, {} });
    }
    items.push_back (InlineMenuItem::separator());
    items.push_back ({ revealFolderId, revealText, true, false, {} });
    return items;
}

void QMBankBrowser::showFolderMenu (int row, const juce::MouseEvent& e)
{
    const bool hasFolder = row >= 3 && row - 2 < view.folderPaths().size();
    const auto path = hasFolder ? view.folderPaths()[row - 2] : juce::String();

    juce::Component::SafePointer<QMBankBrowser> self (this);
    showContextMenuAt (e, buildFolderMenu (row), [self, path] (int id) {
        if (auto* browser = self.getComponent())
            browser->folderMenuResult (id, path);
    });
}

void QMBankBrowser::folderMenuResult (int id, const juce::String& folderPath)
{
    switch (id)
    {
        case newFolderId: newFolder(); break;
        case renameFolderId:
            if (folderPath.isNotEmpty())
                openRenameFolderPanel (folderPath);
            break;
        case deleteFolderId:
            if (folderPath.isNotEmpty())
                confirmDeleteFolder (folderPath);
            break;
        case revealFolderId: revealInFileManager (folderPath.isNotEmpty() ? folderPath : getPresetRoot()); break;
        default: break;
    }
}
