#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// The listings the browser's folder and preset lists are built from. Each call reads the disk
// afresh; nothing is kept. Message thread.

// Appends every sub-folder below `folder`, depth first (a folder before its own sub-folders),
// in file-system order. Names beginning with "." and symbolic links to folders are skipped
// with everything below them.
void listFoldersRecursive (const juce::String& folder, juce::StringArray& list);

// The presets directly inside `folder` (symbolic links to files followed), without names
// beginning with "._", in natural path order with the first "Default" (ignoring case) moved to
// the front. Empty for an empty path.
juce::StringArray listPresetsInFolder (const juce::String& folder);

// A fingerprint of a folder list: the count plus 1, plus String::hashCode64 of each path and
// its modification time in ms, wrapping; never 0.
std::uint64_t folderFingerprint (const juce::StringArray& folderPaths);

// True when the folder exists and holds at least one entry whose name does not begin with ".".
bool folderHoldsVisibleEntry (const juce::String& folder);
