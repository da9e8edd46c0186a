#pragma once

#include <juce_core/juce_core.h>

// Path helpers of the preset bank. Paths are juce::String absolute paths; identity is exact
// (Linux names are case-sensitive). Pure; any thread.

// What stands at a path (symbolic links followed): nothing (or unreadable), a file, a folder.
enum class PathKind
{
    nothing,
    file,
    folder
};
PathKind pathKind (const juce::String& path);

// The folder and a name joined with one separator and made a normalised absolute path ("." and
// ".." segments resolved, doubled separators dropped); empty when either part is empty or the
// folder is not absolute.
juce::String joinBankPath (const juce::String& folder, const juce::String& name);

// An absolute path with "." and ".." segments resolved and doubled separators dropped ("/" for
// the file-system root); empty for a relative or empty path.
juce::String normalisedAbsolutePath (const juce::String& path);

// True when `path` is `base` itself or lies below it at any depth.
bool isSameOrInside (const juce::String& path, const juce::String& base);

// A path after `oldPath` was renamed or moved to `newPath`: `newPath` when it was `oldPath`,
// the same relative place below `newPath` when it lay inside `oldPath`, otherwise unchanged.
juce::String repointedPath (const juce::String& path, const juce::String& oldPath, const juce::String& newPath);

// The file name without its extension: up to the last "." when that comes after the last
// separator (so ".x" gives ""), otherwise the whole file name.
juce::String presetNameFromPath (const juce::String& path);
