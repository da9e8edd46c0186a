#pragma once

#include <juce_core/juce_core.h>

#include "browser/BrowserProcessorLink.h"
#include "presets/DisplayText.h"
#include "presets/PresetPaths.h"

// Small pieces the browser's folder, move and tag operations share. Message thread.

// A name taken from the disk, cleaned for a status line (never written back).
inline juce::String shownFolderName (const juce::String& path)
{
    return sanitiseDisplayText (juce::File (path).getFileName());
}

inline juce::String shownPresetName (const juce::String& path) { return sanitiseDisplayText (presetNameFromPath (path)); }

inline juce::String inQuotes (const juce::String& text) { return "\"" + text + "\""; }

// The processor's loaded-preset record as the browser's hooks give it; empty hooks answer empty.
struct LoadedRecord
{
    juce::String path, name;
    juce::int64 time = 0;
};

inline LoadedRecord readLoadedRecord (const BrowserProcessorLink& processor)
{
    LoadedRecord record;
    if (processor.getLoadedPresetPath)
        record.path = processor.getLoadedPresetPath();
    if (processor.getLoadedPresetName)
        record.name = processor.getLoadedPresetName();
    if (processor.getLoadedPresetTime)
        record.time = processor.getLoadedPresetTime();
    return record;
}

// True when `path` lies below `folder` at any depth (not the folder itself).
inline bool liesInside (const juce::String& path, const juce::String& folder)
{
    return path.isNotEmpty() && folder.isNotEmpty() && juce::File (path).isAChildOf (juce::File (folder));
}
