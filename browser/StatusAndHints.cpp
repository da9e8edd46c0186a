/*
 * Chooses the text the browser shows to explain itself, from the mouse position, the current view
 * and the state of the bank index. Messages from operations enter through showStatus(), which also
 * puts them in an open save panel and holds them there against the field hints. The hover
 * functions only pick a text; hintLine and savePanel report whether it calls for a repaint. The
 * resting text is worked out from the search results and from how much of the bank has been read.
 */
#include "browser/QMBankBrowser.h"

#include "browser/OperationTexts.h"
#include "presets/DisplayText.h"
#include "presets/PresetPaths.h"

// The status line and the hints: showStatus, the hover hint for the row or control under the
// mouse, the save panel's field hints, and the hint line's resting text. Message thread.

void QMBankBrowser::showStatus (const juce::String& text)
{
    // With the browser hidden its hint line cannot be seen, so the message goes to the onStatus
    // callback, if one is set, and nothing here changes.
    if (! isVisible())
    {
        if (onStatus)
            onStatus (text);
        return;
    }

    hintLine.showStatus (text);
    repaint();

    if (savePanel.isVisible())
    {
        // While the hint is held, updateSavePanelHint() returns early, so moving the mouse does
        // not wipe the message.
        hintLine.holdPanelHint();
        if (savePanel.setHint (text))
            savePanel.repaint();
    }
}

juce::String QMBankBrowser::presetHoverText (const juce::String& path)
{
    return hintLine.presetHoverText (path, feed.index());
}

void QMBankBrowser::updateHoverHint()
{
    juce::String hint;

    // Stays -1 when the mouse is off the list; getRowContainingPosition() also gives -1 below the
    // last row, and both cases fall through to the control hints.
    auto row = -1;
    if (presetList().isMouseOver (true))
    {
        const auto mouse = presetList().getMouseXYRelative();
        row = presetList().getRowContainingPosition (mouse.x, mouse.y);
    }

    // A preset's own description is shown even with tooltips off, because it is content and not
    // help. The control hints obey tooltipsEnabled, and an unset callback counts as on.
    if (row >= 0 && row < getNumRows())
        hint = sanitiseDisplayText (presetNameFromPath (view.shownPath (row))) + presetHoverText (view.shownPath (row));
    else if (! tooltipsEnabled || tooltipsEnabled())
        hint = hoverHintForControls();

    if (hintLine.setHoverHint (hint))
        repaint();
}

juce::String QMBankBrowser::hoverHintForControls()
{
    // Passing true counts the mouse over child components as well, such as the rows inside a list.
    const auto over = [] (const juce::Component& c) { return c.isVisible() && c.isMouseOver (true); };

    if (over (folderList()))
        return "Click a folder to show its presets. Drag a preset onto a folder to move it. Right-click to add, "
               "rename, or delete.";
    // updateHoverHint() handles the rows itself, so this text appears when the mouse is over the
    // list but not on a row.
    if (over (presetList()))
    {
        if (view.isFavouritesView())
            return "Starred presets from across the bank. Click a preset's star to unstar it.";
        if (view.isSearchView())
            return "Presets matching every word you typed. Click to load; double-click to load and close.";
        return "Click to load; double-click to load and close. Click the star to add a favorite. Right-click for "
               "more.";
    }
    if (over (buttons.newFolderButton()))
        return "Creates a folder inside the selected folder.";
    if (over (buttons.saveButton()))
        return "Overwrites the preset you loaded, in its own folder, keeping its name and description. Nothing "
               "loaded? Use SAVE AS.";
    if (over (buttons.saveAsButton()))
        return "Names a new preset.";
    // RENAME and DELETE act on a folder or a preset depending on which list was clicked last, so
    // their hints follow the same flag.
    if (over (buttons.renameButton()))
        return view.foldersClickedLast() ? "Renames the FOLDER highlighted on the left, because that is what you clicked "
                                           "last. The presets inside keep their own names untouched."
                                         : "Renames the selected preset and re-edits its description. Click a folder on "
                                           "the left first if you mean to rename the folder.";
    if (over (buttons.deleteButton()))
        return view.foldersClickedLast() ? "Moves the selected folder and everything in it to the Trash."
                                         : "Moves the selected preset to the Trash.";
    if (over (buttons.closeButton()))
        return "Closes the browser. Nothing is saved or discarded by closing.";
    if (over (searchBox()))
        return "Search names, folders, descriptions, and tags. Start a word with # to search tags only.";
    if (over (tagsButton()))
        return "Add or remove tags for this preset. Choose New tag... to create one.";
    if (over (starButton()))
        return "While lit, search results are restricted to favorites. It stacks with the search box; nothing else "
               "does.";
    return {};
}

void QMBankBrowser::updateSavePanelHint()
{
    if (hintLine.panelHintHeld())
        return;

    // With tooltips off the hint becomes empty instead of being left alone, which removes a hint
    // shown before they were switched off.
    const auto hint = (! tooltipsEnabled || tooltipsEnabled()) ? savePanelFieldHint() : juce::String();

    if (savePanel.setHint (hint))
        savePanel.repaint();
}

juce::String QMBankBrowser::savePanelFieldHint() const
{
    const auto over = [] (const juce::Component& c) { return c.isVisible() && c.isMouseOver (true); };

    if (over (savePanel.nameEditor))
    {
        // The form's modes are tested before the read-only state, because a name fixed by the
        // description mode would otherwise get the text about SAVE.
        if (form.isNamingFolder())
            return form.folderBeingRenamed().isEmpty() ? "The folder is created inside whichever folder is selected on the left."
                                                       : "The new name of this folder. Its presets and stars move with it.";
        if (form.isEditingDescriptionOnly())
            return "Edit the description and tags here. Use Rename to change the name.";
        if (form.isRenamingPreset())
            return "The new name of this preset. It is also its file name.";
        if (savePanel.nameEditor.isReadOnly() || ! savePanel.nameEditor.isEnabled())
            return "SAVE writes over the loaded preset. Use SAVE AS for a new name.";
        return "The name of the new preset. It is also its file name.";
    }
    // The limits in this text and the next are plain literals, so changing a limit means changing
    // them here too.
    if (over (savePanel.descriptionEditor))
        return "Up to " + juce::String (200) + " characters, read in the browser before loading.";
    if (over (savePanel.tagsEditor))
        return "Up to " + juce::String (12) + " tags, " + juce::String (24)
               + " characters each, comma separated. Search #warm to find them.";
    return {};
}

juce::String QMBankBrowser::statusHintText() const
{
    if (! view.isSearchView())
        return "hover a preset to read what it does. Click loads; double-click loads and closes.";

    const auto typed = inQuotes (searchBox().getText().trim());
    // Without an index there are no entries to count, so this case has to be answered before
    // anything below reads it.
    const auto* index = feed.index();
    if (index == nullptr)
        return "still reading the bank - " + typed + " will be answered as soon as the first pass finishes.";

    const auto unread = index->unreadCount;
    const auto total = (int) index->entries.size();

    // Zero matches is final only when nothing is unread. With 40 of 250 presets still unread the
    // text says "no match yet" and gives both numbers.
    if (view.searchMatchCount() == 0)
    {
        if (unread > 0)
            return "no match yet for " + typed + " - still reading " + juce::String (unread) + " of "
                   + juce::String (total) + " presets.";
        return "nothing matches " + typed + ". Descriptions and tags are searched too; type #tag to search tags only."
               + (view.favouritesOnly() ? " The star is lit, so only favorites were considered." : "");
    }

    // Exactly maxSearchRows matches still all fit, so they get the ordinary text; one more gives
    // "showing the first".
    if (view.searchMatchCount() > maxSearchRows)
        return "showing the first " + juce::String (maxSearchRows) + " of " + juce::String (view.searchMatchCount())
               + " matches - type another word.";

    // The plural depends on the count: "1 match for", but "2 matches for".
    return juce::String (view.searchMatchCount()) + " match" + (view.searchMatchCount() == 1 ? "" : "es") + " for " + typed
           + " - the folder each one lives in is on the right."
           + (unread > 0 ? " Still reading " + juce::String (unread) + " presets." : juce::String());
}
