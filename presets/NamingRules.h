#pragma once

#include <juce_core/juce_core.h>

// The pure rules for preset and folder names, tags and descriptions. A rule returns a message
// starting with a lower-case letter when it refuses, and the empty text when it accepts; the
// caller that shows a message passes it through capitaliseFirstLetter. Stateless; any thread.

// 242 bytes less the preset extension: the longest name (UTF-8 bytes) a preset file can take.
int maxPresetNameBytes();
constexpr int maxTagCharacters = 24;
constexpr int maxTagsPerPreset = 12;
constexpr int maxDescriptionCharacters = 200;

// Rules for preset names and folder names (trimmed first).
juce::String validatePresetName (const juce::String& name);

// True when a base name (no extension) ends as an atomic write's temporary file does:
// "_temp" (not at the start) followed by 1 to 8 lower-case hex digits.
bool hasTempSuffix (const juce::String& baseName);

juce::String validateTag (const juce::String& tag);
juce::String validateTagList (const juce::String& commaList);

// True when any character is below U+0020.
bool holdsControlCharacter (const juce::String& text);

// Split at every one of `separators` (no quoting), each piece trimmed, empty pieces dropped.
juce::StringArray splitAndTrim (const juce::String& text, const char* separators);

// Split at every comma, each piece trimmed, empty pieces dropped; order and repeats kept.
juce::StringArray splitTags (const juce::String& commaList);
// The stored form: trimmed, empty entries dropped, joined with ", ".
juce::String joinTags (const juce::StringArray& tags);

juce::String validateDescriptionLength (const juce::String& text);

// The first character upper-cased, the rest unchanged.
juce::String capitaliseFirstLetter (const juce::String& text);
