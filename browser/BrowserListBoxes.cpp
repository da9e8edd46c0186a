#include "browser/BrowserListBoxes.h"

#include "browser/QMBankBrowser.h"

bool BrowserListBox::keyPressed (const juce::KeyPress& key)
{
    if (onKey && onKey (key))
        return true;

    const auto rowBefore = getSelectedRow();
    if (! juce::ListBox::keyPressed (key))
        return false;

    if (onRowChangedByKey && getSelectedRow() != rowBefore)
        onRowChangedByKey (getSelectedRow());
    return true;
}

bool SearchEditor::keyPressed (const juce::KeyPress& key)
{
    if (onKey && onKey (key))
        return true;
    return juce::TextEditor::keyPressed (key);
}

int FolderListModel::getNumRows() { return owner != nullptr ? owner->folderPaths.size() + 2 : 0; }

void FolderListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (owner == nullptr || row < 0 || row >= getNumRows())
        return;

    // Plain rows until the browser's own look is in place.
    const auto text = row == 0 ? juce::String ("Favorites (") + juce::String (owner->favouriteKeys.size()) + ")"
                    : row == 1 ? juce::String ("Search")
                               : owner->folderDisplayName (row - 2);
    if (selected)
        g.fillAll (owner->findColour (juce::ListBox::outlineColourId));
    g.setColour (owner->findColour (juce::ListBox::textColourId));
    g.drawText (text, 4, 0, juce::jmax (0, width - 8), height, juce::Justification::centredLeft, true);
}

void FolderListModel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (owner == nullptr)
        return;

    auto& browser = *owner;
    browser.foldersClickedLast = true;

    if (row == 0)
        browser.showFavourites();
    else if (row == 1)
        browser.searchBox.grabKeyboardFocus();
    else if (row >= 2 && (browser.viewMode != 0 || row != browser.currentFolderIndex + 2))
    {
        browser.showFolder (row - 2);
        browser.clearSearch();
    }

    browser.folderList.selectRow (row);
}

juce::var FolderListModel::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    if (owner == nullptr || rows.size() != 1)
        return {};

    const auto folder = rows[0] - 2;
    if (folder < 1 || folder >= owner->folderPaths.size())
        return {};
    return QMBankBrowser::folderDragPrefix + owner->folderPaths[folder];
}
