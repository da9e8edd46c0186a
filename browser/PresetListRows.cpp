#include "browser/QMBankBrowser.h"

#include "browser/BrowserPalette.h"
#include "browser/OperationTexts.h"
#include "presets/DisplayText.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "presets/PresetPaths.h"

// The preset list's model, the browser: its rows (they paint in BrowserLists), their stars,
// the clicks on them, the selection's bookkeeping and the drag source.

void QMBankBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (! view.isListedRow (row))
        return;

    activateBrowserPalette (this);
    lists.paintPresetRow (row, g, width, height, selected);
}

bool QMBankBrowser::isRowStarred (int row) const
{
    return view.isListedRow (row) && view.isStarred (view.shownPath (row));
}

void QMBankBrowser::toggleStarAtRow (int row)
{
    if (! view.isListedRow (row))
        return;

    const auto path = view.shownPath (row);
    juce::String message;
    const bool starred = Favourites::toggleStarred (path, message);
    if (message.isNotEmpty())
    {
        showStatus (message);
        return;
    }

    reloadFavourites();
    if (view.isFolderView())
        presetList().repaintRow (row);
    else
        triggerAsyncRefresh();
    folderList().repaint();
    showStatus (inQuotes (shownNameOf (path)) + (starred ? " starred." : " un-starred."));
}

void QMBankBrowser::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // Did this very press move the selection here? Then a star click puts it back.
    const auto press = view.takePress (row, e.mouseDownTime.toMilliseconds());

    // The release after a held press: the hold already opened the menu.
    if (lists.presetListHold().fired && lists.presetListHold().firedPressTime == e.mouseDownTime && ! e.mods.isPopupMenu())
        return;

    view.setFoldersClickedLast (false);

    if (e.mods.isPopupMenu())
    {
        presetList().selectRow (row);
        showFileMenu (row, e);
        describeRow (row);
        return;
    }

    if (isOnStar (row, e))
    {
        toggleStarAtRow (row);
        if (press.movedSelection)
        {
            if (view.isListedRow (press.rowBefore) && press.rowBefore != row)
                presetList().selectRow (press.rowBefore, true, true);
            else
                presetList().deselectAllRows();
        }
        return;
    }

    describeRow (row);
    loadRow (row, false);
}

void QMBankBrowser::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    if (! isOnStar (row, e))
        loadRow (row, true);
}

int QMBankBrowser::getNumRows() { return view.shownPresetPaths().size(); }

void QMBankBrowser::selectedRowsChanged (int)
{
    juce::int64 pressTime = 0;
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging() || source.getCurrentModifiers().isAnyMouseButtonDown())
        {
            pressTime = source.getLastMouseDownTime().toMilliseconds();
            break;
        }

    view.selectionChanged (presetList().getSelectedRow (0), juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(),
                           pressTime);
}

juce::var QMBankBrowser::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    if (rows.size() == 1 && view.isListedRow (rows[0]))
        return view.shownPath (rows[0]);
    return {};
}
