#pragma once

#include "platform/FileResult.h"

#include <ctime>

// The user's Trash, as the freedesktop.org Trash specification lays it out: the home trash
// ~/.local/share/Trash with its "files" and "info" folders (created when missing), one
// ".trashinfo" per item with the percent-encoded original "Path=" and the local
// "DeletionDate=", a suffix when the name is taken. Items on another file system than the home
// trash are refused (EXDEV) and stay where they are; nothing is copied. Message thread.
namespace platform
{
struct TrashedItem
{
    FileResult result;
    juce::File trashedFile; // where the item now lies inside "files"; empty on failure
    juce::File infoFile;    // its ".trashinfo" inside "info"; empty on failure
};

// ~/.local/share/Trash; the empty File when no home folder can be resolved.
juce::File homeTrashFolder();

// Moves a file, a folder (with everything in it) or a symbolic link (the link itself) to the
// Trash. `deletionTime` is the time written as the deletion date. On failure nothing has
// moved and no ".trashinfo" is left behind.
TrashedItem moveToTrash (const juce::File& item, std::time_t deletionTime = std::time (nullptr));

// The "Path=" value of a ".trashinfo": the UTF-8 bytes of `absolutePath`, with every byte
// other than an unreserved URI character or "/" written as %XX.
juce::String trashInfoPathValue (const juce::String& absolutePath);
} // namespace platform
