#pragma once

#include <juce_core/juce_core.h>

// The one folded form of text that the bank index and the browser's search compare, and the
// word test of the search. Stateless; the poll thread and the message thread both use them.

// ASCII letters lower-cased, Latin-1 and Latin Extended-A letters folded to their plain base
// letter (ß -> ss, æ -> ae, œ -> oe), typographic quotes, dashes and no-break blanks made plain;
// other characters below U+10000 lower-cased.
juce::String normaliseSearchKey (const juce::String& text);

// The folded text split at blanks, tabs and line breaks; empty pieces dropped, repeats kept.
juce::StringArray splitSearchWords (const juce::String& text);

// One search word against one indexed entry (searchText and tagKeys already folded).
// "#rest" matches a tag containing rest ("#" alone: any tag); other words match searchText.
bool matchesSearchWord (const juce::String& word, const juce::String& searchText, const juce::StringArray& tagKeys);
