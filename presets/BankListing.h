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
// its modification time in ms, wrapping; never 0. newestChangeMs (optional) receives the
// latest of the folders' modification times.
std::uint64_t folderFingerprint (const juce::StringArray& folderPaths, std::int64_t* newestChangeMs = nullptr);

// Whether a listing taken at nowMs (ms since 1970) of folders last changed at newestChangeMs
// holds for as long as their fingerprint does. A folder's time moves in the file system's
// ticks (a few ms here, seconds on some volumes): a change in the tick of a listing, or a
// time ahead of the clock, can leave the fingerprint as it was, so such a listing is taken
// again next time.
bool listingIsSettled (std::int64_t newestChangeMs, std::int64_t nowMs);

// True when the folder exists and holds at least one entry whose name does not begin with ".".
bool folderHoldsVisibleEntry (const juce::String& folder);
