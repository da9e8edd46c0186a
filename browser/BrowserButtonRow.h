#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The browser's row of action buttons: NEW FOLDER, SAVE, SAVE AS, RENAME, DELETE and CLOSE, in
// that order from the left, sharing the row's width. Their order here is the one the browser's
// layout, colours and focus take. The buttons are the browser's children; the browser wires
// what they do. Message thread.
class BrowserButtonRow
{
public:
    // The six buttons in their order.
    std::vector<juce::TextButton*> buttons() { return { &newFolder, &save, &saveAs, &rename, &remove, &close }; }

    // Shares `row` among the buttons with gaps of 6 u (u = browser width / 720), each
    // (width - 5 gaps) / 6 wide; a short row leaves the last ones narrower, down to nothing.
    void layout (juce::Rectangle<int> row, int browserWidth);
    void applyColours();

    juce::TextButton& newFolderButton() { return newFolder; }
    juce::TextButton& saveButton() { return save; }
    juce::TextButton& saveAsButton() { return saveAs; }
    juce::TextButton& renameButton() { return rename; }
    juce::TextButton& deleteButton() { return remove; }
    juce::TextButton& closeButton() { return close; }

private:
    juce::TextButton newFolder { "NEW FOLDER" };
    juce::TextButton save { "SAVE" };
    juce::TextButton saveAs { "SAVE AS" };
    juce::TextButton rename { "RENAME" };
    juce::TextButton remove { "DELETE" };
    juce::TextButton close { "CLOSE" };
};
