#pragma once

#include <juce_core/juce_core.h>

#include "processor/PresetSnapshot.h"

// The texts that describe one preset in the browser's hint line. Pure; message thread.

// The description line of a selected row: "tag, tag  ·  " when it has tags, then
// "[role: MODE]  " when it records a channel mode that its description does not already
// state ("Saved in MODE mode."), then the description.
juce::String rowDescriptionLine (const PresetSnapshot& preset);

// The hover text after a preset's name: "  ·  tag, tag" when it has tags, then "  ·  " and
// the description, or "  (no description)".
juce::String rowHoverText (const juce::StringArray& tags, const juce::String& description);

// The hover text of a preset that cannot be read.
juce::String unreadableHoverText();

// The description line of a preset that cannot be read.
juce::String unreadableRowText();
