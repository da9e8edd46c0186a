#include "browser/QMBankBrowser.h"

#include "browser/BrowserPalette.h"
#include "browser/OperationTexts.h"
#include "presets/DisplayText.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "presets/PresetPaths.h"

// The preset list's model (its rows paint in BrowserLists): stars, clicks, the selection's
// bookkeeping and the drag source; and the hint line's resting text.

namespace
{
juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }
} // namespace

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
    showStatus (quoted (shownNameOf (path)) + (starred ? " starred." : " un-starred."));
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

juce::String QMBankBrowser::statusHintText() const
{
    if (! view.isSearchView())
        return "hover a preset to read what it does. Click loads; double-click loads and closes.";

    const auto typed = quoted (searchBox().getText().trim());
    const auto* index = feed.index();
    if (index == nullptr)
        return "still reading the bank - " + typed + " will be answered as soon as the first pass finishes.";

    const auto unread = index->unreadCount;
    const auto total = (int) index->entries.size();

    if (view.searchMatchCount() == 0)
    {
        if (unread > 0)
            return "no match yet for " + typed + " - still reading " + juce::String (unread) + " of "
                   + juce::String (total) + " presets.";
        return "nothing matches " + typed + ". Descriptions and tags are searched too; type #tag to search tags only."
               + (view.favouritesOnly() ? " The star is lit, so only favorites were considered." : "");
    }

    if (view.searchMatchCount() > maxSearchRows)
        return "showing the first " + juce::String (maxSearchRows) + " of " + juce::String (view.searchMatchCount())
               + " matches - type another word.";

    return juce::String (view.searchMatchCount()) + " match" + (view.searchMatchCount() == 1 ? "" : "es") + " for " + typed
           + " - the folder each one lives in is on the right."
           + (unread > 0 ? " Still reading " + juce::String (unread) + " presets." : juce::String());
}
