#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class QMBankBrowser;

// The browser's list boxes and search box with the hooks the browser wires into them. Hooks
// are empty until set. Message thread.

class BrowserListBox : public juce::ListBox
{
public:
    using juce::ListBox::ListBox;

    // Asked before juce::ListBox handles a key; true consumes it.
    std::function<bool (const juce::KeyPress&)> onKey;
    // Called after a key that juce::ListBox handled moved the selected row.
    std::function<void (int row)> onRowChangedByKey;

    bool keyPressed (const juce::KeyPress& key) override;
};

// The folder list, a drop target for dragged presets (their path) and folders ("V19FOLDER:"
// and the path). The row of a drag is the row under it, -1 outside the rows.
class CatListBox : public BrowserListBox,
                   public juce::DragAndDropTarget
{
public:
    using BrowserListBox::BrowserListBox;

    std::function<void (const juce::String& description, int row)> onItemDropped;
    std::function<void (int row)> onDropRowChanged; // -1 when the drag leaves or ends

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    int rowUnder (const SourceDetails&) const;
    void dropRowChanged (int row);
};

class SearchEditor : public juce::TextEditor
{
public:
    // Asked before juce::TextEditor handles a key; true consumes it.
    std::function<bool (const juce::KeyPress&)> onKey;

    bool keyPressed (const juce::KeyPress& key) override;
};

// The model of the folder list: row 0 Favorites, row 1 Search, row r >= 2 folder r - 2 of the
// browser's folderPaths (row 2 the bank root). With no owner it has no rows.
class FolderListModel : public juce::ListBoxModel
{
public:
    explicit FolderListModel (QMBankBrowser* ownerBrowser) : owner (ownerBrowser) {}

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void backgroundClicked (const juce::MouseEvent&) override; // a right click: the bank's menu
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

private:
    QMBankBrowser* owner;
};
