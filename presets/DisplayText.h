#pragma once

#include <juce_core/juce_core.h>

// Text rules shared by everything that shows names and descriptions from files or the saved
// state, and the two markers that tie a name or a description to a channel mode. All pure;
// any thread.

// The text without control characters (U+0000-001F, U+007F-009F) and invisible bidirectional
// formatting (U+061C, U+200E/F, U+202A-202E, U+2066-2069, U+FEFF), trimmed, and cut to at most
// 1024 UTF-8 bytes on a code-point boundary.
juce::String sanitiseDisplayText (const juce::String& text);

// "MID" (1), "SIDE" (2), "L" (3), "R" (4); "NONE" for 0 and anything else.
const char* channelModeName (int mode);

// The four name suffixes (separator + label) in the order MID, SIDE, L, R. Built once.
const juce::StringArray& channelModeLabels();

// The description without its leading "Saved in <label> mode." sentences; when addSentence is
// true and mode is not 0, the sentence for mode goes in front (one blank before the rest).
juce::String describeSavedMode (const juce::String& description, bool addSentence, int mode);

// The name without trailing " — <label>" suffixes; when addLabel is true, mode is not 0 and the
// name is not empty, the suffix for mode is appended.
juce::String withModeLabelSuffix (const juce::String& name, bool addLabel, int mode);
