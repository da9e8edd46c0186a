#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser/BrowserListBoxes.h"
#include "browser/BrowserLookAndFeels.h"

// The browser's top row: the search box, TAGS, the favourites-only star and the count of the
// search's matches. Its widgets are the browser's children (addTo); the browser wires what they
// do. Lengths scale with u = browser width / 720. Message thread.
class BrowserSearchRow
{
public:
    BrowserSearchRow();
    ~BrowserSearchRow();

    // Adds the search box (with its placeholder in the current palette), TAGS, the star and the
    // count to `browser`, in that order.
    void addTo (juce::Component& browser);
    // Lays the row out in `row`: from the right the count, the star (square while there is
    // room) and TAGS with gaps between, the search box in what is left.
    void layout (juce::Rectangle<int> row, int browserWidth);
    void applyColours();

    // "listed / matches" for a search; empty outside Search.
    void showCount (int listed, int matches);
    void clearCount();

    SearchEditor& searchBox() { return box; }
    const SearchEditor& searchBox() const { return box; }
    juce::TextButton& tagsButton() { return tags; }
    juce::TextButton& starButton() { return star; }
    juce::Label& countLabel() { return count; }

private:
    SearchEditor box;
    juce::TextButton tags { "TAGS" };
    GlyphFitLAF glyphFitLaf; // the star's; outlives it
    juce::TextButton star;
    juce::Label count;
};
