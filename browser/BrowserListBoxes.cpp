#include "browser/BrowserListBoxes.h"

#include "browser/QMBankBrowser.h"

#include "browser/BrowserPalette.h"
#include "presets/DisplayText.h"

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

int FolderListModel::getNumRows() { return owner != nullptr ? owner->view.folderPaths().size() + 2 : 0; }

void FolderListModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (owner == nullptr || row < 0 || row >= getNumRows())
        return;

    auto& browser = *owner;
    const auto& view = browser.view;
    activateBrowserPalette (&browser);

    const auto h = (float) height;
    const auto x0 = juce::roundToInt (0.4f * h);
    const auto indentStep = juce::roundToInt (0.55f * h);
    const auto margin = juce::roundToInt (0.2f * h);

    if (selected)
        g.fillAll (browserColour (paletteEntry::selectionFill));
    if (view.dropHighlightRow() == row)
    {
        g.fillAll (browserColour (paletteEntry::accentFill));
        g.setColour (browserColour (paletteEntry::accent));
        g.drawRect (0, 0, width, height, juce::jmax (1, juce::roundToInt (0.1f * h)));
    }

    juce::String text;
    auto x = x0;
    if (row == 0)
    {
        g.setColour (browserColour (paletteEntry::accent));
        text = juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x85  Favorites (")) + juce::String (view.favouriteKeys().size()) + ")";
    }
    else if (row == 1)
    {
        const bool searching = view.isSearchView();
        g.setColour (browserColour (searching ? paletteEntry::accent : paletteEntry::dimText));
        text = juce::String (juce::CharPointer_UTF8 ("\xe2\x8c\x95  Search ("))
               + (searching ? juce::String (view.searchMatchCount()) : juce::String ("type above")) + ")";
    }
    else
    {
        g.setColour (browserColour (selected ? paletteEntry::text : paletteEntry::dimText));
        text = row == 2 ? juce::String ("All / root")
                        : sanitiseDisplayText (juce::File (view.folderPaths()[row - 2]).getFileName());
        x += view.folderDepth (row - 2) * indentStep;
    }

    g.setFont (juce::Font (0.6f * h, selected ? juce::Font::bold : juce::Font::plain));
    g.drawText (text, x, 0, juce::jmax (0, width - margin - x), height, juce::Justification::centredLeft, true);
}

void FolderListModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (owner == nullptr)
        return;

    auto& browser = *owner;
    // The release after a held press: the hold already opened the menu.
    if (browser.lists.folderListHold().fired && browser.lists.folderListHold().firedPressTime == e.mouseDownTime && ! e.mods.isPopupMenu())
        return;

    browser.view.setFoldersClickedLast (true);

    if (row == 0)
        browser.showFavourites();
    else if (row == 1)
        browser.searchBox().grabKeyboardFocus();
    else if (row >= 2 && (! browser.view.isFolderView() || row != browser.view.currentFolderIndex() + 2))
    {
        browser.showFolder (row - 2);
        browser.clearSearch();
    }

    browser.folderList().selectRow (row);

    if (e.mods.isPopupMenu())
        browser.showFolderMenu (row, e);
}

void FolderListModel::backgroundClicked (const juce::MouseEvent& e)
{
    if (owner != nullptr && e.mods.isPopupMenu())
        owner->showFolderMenu (-1, e);
}

juce::var FolderListModel::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    if (owner == nullptr || rows.size() != 1)
        return {};

    const auto folder = rows[0] - 2;
    if (folder < 1 || folder >= owner->view.folderPaths().size())
        return {};
    return QMBankBrowser::folderDragPrefix + owner->view.folderPaths()[folder];
}

bool CatListBox::isInterestedInDragSource (const SourceDetails& details)
{
    const auto text = details.description.toString();
    return text.endsWithIgnoreCase (".V19Preset") || text.startsWith (QMBankBrowser::folderDragPrefix);
}

int CatListBox::rowUnder (const SourceDetails& details) const
{
    return getRowContainingPosition (details.localPosition.x, details.localPosition.y);
}

void CatListBox::dropRowChanged (int row)
{
    if (onDropRowChanged)
        onDropRowChanged (row);
}

void CatListBox::itemDragEnter (const SourceDetails& details) { dropRowChanged (rowUnder (details)); }
void CatListBox::itemDragMove (const SourceDetails& details) { dropRowChanged (rowUnder (details)); }
void CatListBox::itemDragExit (const SourceDetails&) { dropRowChanged (-1); }

void CatListBox::itemDropped (const SourceDetails& details)
{
    const auto row = rowUnder (details);
    dropRowChanged (-1);
    if (onItemDropped)
        onItemDropped (details.description.toString(), row);
}
