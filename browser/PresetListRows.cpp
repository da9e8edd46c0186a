#include "browser/QMBankBrowser.h"

#include "browser/BrowserPalette.h"
#include "browser/OperationTexts.h"
#include "presets/DisplayText.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "presets/PresetPaths.h"

// The preset list's rows: painting, stars, clicks; and the hint line's resting text.

namespace
{
const juce::String filledStar { juce::CharPointer_UTF8 ("\xe2\x98\x85") }; // U+2605
const juce::String hollowStar { juce::CharPointer_UTF8 ("\xe2\x98\x86") }; // U+2606
const juce::String middleDotJoin { juce::CharPointer_UTF8 (" \xc2\xb7 ") };

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }
} // namespace

juce::Rectangle<int> QMBankBrowser::starBox (int rowHeight)
{
    const auto pad = juce::jmax (1, rowHeight / 8);
    const auto size = juce::jmax (1, rowHeight - 2 * pad);
    return { pad, pad, size, size };
}

void QMBankBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (! view.isListedRow (row))
        return;

    activateBrowserPalette (this);
    const auto& path = view.shownPath (row);
    const auto star = starBox (height);

    if (selected)
        g.fillAll (browserColour (paletteEntry::selectionFill));

    const bool starred = isRowStarred (row);
    g.setColour (browserColour (starred ? paletteEntry::accent : paletteEntry::dimText));
    g.setFont (juce::Font (0.95f * (float) star.getHeight()));
    g.drawFittedText (starred ? filledStar : hollowStar, star, juce::Justification::centred, 1);

    const auto x = star.getRight() + juce::roundToInt (0.3f * (float) height);
    const auto margin = juce::roundToInt (0.2f * (float) height);
    auto avail = juce::jmax (0, width - margin - x);

    if (! view.isFolderView())
    {
        const auto folder = parentOf (path);
        const auto root = view.folderPaths()[0];
        const auto folderText = folder.equalsIgnoreCase (root)
                                    ? juce::String ("root")
                                    : sanitiseDisplayText (juce::File (folder).getRelativePathFrom (juce::File (root)).replace (juce::File::getSeparatorString(), middleDotJoin));
        const juce::Font folderFont (0.5f * (float) height);
        const auto c = juce::jmin ((int) std::ceil (folderFont.getStringWidthFloat (folderText))
                                       + juce::roundToInt (0.4f * (float) height),
                                   avail / 2);
        g.setFont (folderFont);
        g.setColour (browserColour (paletteEntry::dimText));
        g.drawText (folderText, width - margin - c, 0, c, height, juce::Justification::centredRight, true);
        avail -= c;
    }

    g.setFont (juce::Font (0.6f * (float) height));
    g.setColour (browserColour (paletteEntry::text));
    g.drawText (sanitiseDisplayText (presetNameFromPath (path)), x, 0, avail, height, juce::Justification::centredLeft,
                true);
}

bool QMBankBrowser::isOnStar (int row, const juce::MouseEvent& e) const
{
    if (! view.isListedRow (row))
        return false;

    // The press position within its own row.
    const auto inList = presetList.getLocalPoint (e.eventComponent, e.mouseDownPosition).roundToInt();
    const auto rowTop = presetList.getRowPosition (row, true).getY();
    const juce::Point<int> inRow (inList.x, inList.y - rowTop);
    return starBox (presetList.getRowHeight()).contains (inRow);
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
        presetList.repaintRow (row);
    else
        triggerAsyncRefresh();
    folderList.repaint();
    showStatus (quoted (shownNameOf (path)) + (starred ? " starred." : " un-starred."));
}

void QMBankBrowser::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // Did this very press move the selection here? Then a star click puts it back.
    const auto press = view.takePress (row, e.mouseDownTime.toMilliseconds());

    // The release after a held press: the hold already opened the menu.
    if (presetListHold.fired && presetListHold.firedPressTime == e.mouseDownTime && ! e.mods.isPopupMenu())
        return;

    view.setFoldersClickedLast (false);

    if (e.mods.isPopupMenu())
    {
        presetList.selectRow (row);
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
                presetList.selectRow (press.rowBefore, true, true);
            else
                presetList.deselectAllRows();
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

    const auto typed = quoted (searchBox.getText().trim());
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
