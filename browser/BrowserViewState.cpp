/*
 * Keeps the browser's view, lists and selection history as plain values and answers questions
 * about them. The browser hands in finished lists through the show methods and setters, and the
 * rest reads them by index or path. Folder indexes count the bank root as 0, while rows of the
 * folder list start two higher. Path lookups ignore case.
 */
#include "browser/BrowserViewState.h"

#include "presets/PresetBank.h"

namespace
{
const juce::String middleDotJoin { juce::CharPointer_UTF8 (" \xc2\xb7 ") }; // blank, U+00B7, blank

juce::String separator() { return juce::File::getSeparatorString(); }

int indexIgnoringCase (const juce::StringArray& list, const juce::String& path)
{
    return path.isEmpty() ? -1 : list.indexOf (path, true);
}
} // namespace

int BrowserViewState::folderIndexOf (const juce::String& folderPath) const
{
    return indexIgnoringCase (folders, folderPath);
}

int BrowserViewState::folderDepth (int folderIndex) const
{
    if (folderIndex <= 0 || folderIndex >= folders.size())
        return 0;

    // For the root /Bank, the folder /Bank/Drums/Soft gives "Drums/Soft": one separator, so depth
    // 2. A folder directly in the root has none and gets depth 1.
    const auto relative = juce::File (folders[folderIndex]).getRelativePathFrom (juce::File (folders[0]));
    return relative.retainCharacters (separator()).length() + 1;
}

juce::String BrowserViewState::folderDisplayName (int folderIndex) const
{
    if (folderIndex <= 0 || folderIndex >= folders.size())
        return "All / root";

    return juce::File (folders[folderIndex]).getRelativePathFrom (juce::File (folders[0])).replace (separator(), middleDotJoin);
}

juce::String BrowserViewState::currentFolderPath() const
{
    return juce::isPositiveAndBelow (currentFolder, folders.size()) ? folders[currentFolder] : juce::String();
}

int BrowserViewState::folderRowOfView() const
{
    // Favorites and Search take rows 0 and 1, so the bank root (index 0) is row 2.
    return mode == favouritesView ? 0 : mode == searchView ? 1
                                                           : currentFolder + 2;
}

int BrowserViewState::rowOf (const juce::String& path) const { return indexIgnoringCase (shown, path); }

void BrowserViewState::showFolder (int folderIndex, juce::StringArray presets)
{
    mode = folderView;
    currentFolder = folderIndex;
    shown = std::move (presets);
}

void BrowserViewState::showFavourites (juce::StringArray presets)
{
    // currentFolder keeps its value here and in showSearch, so the last folder is still known
    // while another view is up.
    mode = favouritesView;
    shown = std::move (presets);
}

void BrowserViewState::showSearch (juce::StringArray listed, int matches)
{
    mode = searchView;
    shown = std::move (listed);
    matchCount = matches;
}

bool BrowserViewState::isStarred (const juce::String& presetPath) const
{
    const auto key = PresetBank::bankKey (presetPath);
    // A path without a bank key counts as unstarred and is not looked up.
    return key.isNotEmpty() && stars.contains (key, true);
}

bool BrowserViewState::setDropHighlightRow (int row)
{
    if (row == dropRow)
        return false;
    dropRow = row;
    return true;
}

void BrowserViewState::selectionChanged (int firstSelectedRow, bool mouseButtonDown, juce::int64 pressTimeMs)
{
    // The old row must be saved before it is overwritten; takePress hands it out as rowBefore.
    previousSelectedRow = currentSelectedRow;
    currentSelectedRow = firstSelectedRow;
    selectedWithMouseDown = mouseButtonDown;
    selectionPressTime = pressTimeMs;
}

BrowserViewState::PressOnRow BrowserViewState::takePress (int row, juce::int64 mouseDownTimeMs)
{
    PressOnRow press;
    // Row 3 is selected and a press at time 1000 selects row 5: takePress (5, 1000) reports a
    // move, with rowBefore 3. A later click on row 5 that changes no selection reports none, so
    // the two can be told apart.
    press.movedSelection = selectedWithMouseDown && row == currentSelectedRow && selectionPressTime != 0
                           && selectionPressTime == mouseDownTimeMs;
    press.rowBefore = previousSelectedRow;
    selectedWithMouseDown = false;
    return press;
}
