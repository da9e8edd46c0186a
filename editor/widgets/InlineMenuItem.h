#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One item of the editor's in-window menu, as the code that builds a menu fills it. Plain
// data; message thread.

// One of an item's inline choices (a small row of options inside the item).
struct InlineMenuChoice
{
    int id = 0; // only a choice with an id above 0 is drawn and can be picked
    juce::String text;
    bool ticked = false;
    juce::String helpText;
};

struct InlineMenuItem
{
    InlineMenuItem() = default;

    // A pickable (or greyed) item; not a separator or header, no inline choices.
    InlineMenuItem (int itemId, juce::String itemText, bool isEnabled, bool isTicked, juce::String help)
        : id (itemId), text (std::move (itemText)), enabled (isEnabled), ticked (isTicked), helpText (std::move (help))
    {
    }

    // A caption row: drawn dimmer, never picked.
    static InlineMenuItem header (juce::String headerText)
    {
        InlineMenuItem item;
        item.text = std::move (headerText);
        item.isHeader = true;
        item.enabled = false;
        return item;
    }

    // A thin rule between groups of rows.
    static InlineMenuItem separator()
    {
        InlineMenuItem item;
        item.isSeparator = true;
        item.enabled = false;
        return item;
    }

    // An id of linkToPage (n) makes the row open page n of the menu instead of closing it.
    static constexpr int linkToPage (int page) noexcept { return -100 - page; }
    static constexpr int firstPageLinkId = -100;

    int id = 0; // what the menu's result callback receives; 0 for items that cannot be picked
    juce::String text;
    bool enabled = true;
    bool ticked = false;
    bool isSeparator = false;
    bool isHeader = false;
    juce::String helpText;
    std::vector<InlineMenuChoice> choices;
};
