#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

// Listing and walking folders without following symbolic links into folders, so a link that
// points back up the tree cannot make a walk loop, and a walk never leaves the tree through a
// link. Entries come in the order the file system returns them; "." and ".." are never listed;
// hidden entries (names beginning with ".") are listed and left to the caller. Any thread
// (the bank's poll thread walks while the message thread writes); no shared state.
namespace platform
{
struct FolderEntry
{
    juce::File file;
    juce::String name;
    int depth = 0;                       // 0 for entries directly inside the folder walked
    bool isFolder = false;               // a folder, or a symbolic link to one
    bool isRegularFile = false;          // a file, or a symbolic link to one
    bool isSymbolicLink = false;         // the entry itself is a link (possibly dangling)
    std::int64_t modificationTimeMs = 0; // of what a link points to; 0 when unreadable
    std::int64_t sizeBytes = 0;
};

enum class WalkStep
{
    carryOn,
    skipFolder, // do not go into this folder (ignored for other entries)
    stop,       // end the whole walk now
};

using FolderVisitor = std::function<WalkStep (const FolderEntry&)>;

// Visits the entries directly inside `folder`. False when the folder cannot be listed or the
// visitor stopped.
bool listFolder (const juce::File& folder, const FolderVisitor& visit);

// Visits every entry below `root`, depth first: a folder's own entry, then its contents. It
// goes into real folders only, never into a symbolic link to one (the link is visited as an
// entry), and into each folder once even when mounts make it appear twice. A sub-folder that
// cannot be listed is visited but stays closed. False when `root` cannot be listed or the
// visitor stopped.
bool walkFolder (const juce::File& root, const FolderVisitor& visit);
} // namespace platform
