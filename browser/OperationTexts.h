#pragma once

#include <juce_core/juce_core.h>

#include "presets/DefaultPreset.h"
#include "presets/DisplayText.h"
#include "presets/PresetPaths.h"

// Small pieces the browser's bank operations share. Message thread.

// A name taken from the disk, cleaned for a status line (never written back).
inline juce::String shownFolderName (const juce::String& path)
{
    return sanitiseDisplayText (juce::File (path).getFileName());
}

inline juce::String inQuotes (const juce::String& text) { return "\"" + text + "\""; }

// A preset's name for messages: its file name without the extension, cleaned for display.
inline juce::String shownNameOf (const juce::String& path) { return sanitiseDisplayText (presetNameFromPath (path)); }

// True when `path` lies below `folder` at any depth (not the folder itself).
inline bool liesInside (const juce::String& path, const juce::String& folder)
{
    return path.isNotEmpty() && folder.isNotEmpty() && juce::File (path).isAChildOf (juce::File (folder));
}

inline juce::String parentOf (const juce::String& path) { return juce::File (path).getParentDirectory().getFullPathName(); }

// The start-up Default, which stays in the bank root: never moved, renamed or deleted here.
inline bool isStartupDefault (const juce::String& path) { return juce::File (path) == juce::File (DefaultPreset::path()); }
