#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The starred presets. The list is kept in the global settings file under "favourites" as
// bank keys, one per line, in the order they were starred, so it survives when the bank is
// reached through another path. Nothing is cached: every operation opens the file, reads,
// changes, saves at once and drops it, so two instances (or two processes) see each other's
// stars at their next call. There is no lock around a read-modify-write.
//
// Keys compare ignoring case everywhere (equality, duplicates, folder prefixes), so a bank
// stays usable on systems whose file names ignore case. Paths passed in are absolute; each
// operation turns them into keys with PresetBank::bankKey.
//
// Message thread, except migrateFavourites (FavouritesMigration.h), which runs once in the first
// processor's constructor on the host's thread.
namespace Favourites
{
// The settings file could not be written; the stars are as they were.
juce::String saveFailedText();
// The preset has no bank key (outside the bank, or a name a key cannot hold).
juce::String cannotStarText();

// The stored list: split at line breaks (LF, CR, CRLF), blank lines dropped (lines are not
// trimmed), later repeats of an entry (ignoring case) dropped.
juce::StringArray load();
juce::StringArray parseStoredList (const juce::String& storedText);

// Stores the list joined with "\n" and saves at once. False when the file could not be
// written; true also when nothing needed writing.
bool save (const juce::StringArray& list);

// Removes every entry equal (ignoring case) to an entry before it, in place.
void removeDuplicates (juce::StringArray& list);

// False for a path without a bank key.
bool isStarred (const juce::String& path);

// Flips the star. The result is whether the preset is starred afterwards (on a failed save:
// whether it still is). `message` is empty, or cannotStarText / saveFailedText.
bool toggleStarred (const juce::String& path, juce::String& message);

// For a deleted preset or folder: removes the preset's key, or every key inside the folder.
// The count of removed entries, also when the save failed (then `message` says so).
int remove (const juce::String& path, juce::String& message);

// After a rename or move: entries that are `oldPath` or inside it now point at the same place
// below `newPath` (a change of letter case only rewrites them in the new case). The count of
// re-pointed entries; when `newPath` has no key, nothing changes and the result is minus the
// number of entries that would be lost.
int rePoint (const juce::String& oldPath, const juce::String& newPath, juce::String& message);

// Drops favourites whose file is gone, but only when that looks like deleted presets and not
// like a bank that is out of reach: one missing entry, or fewer than half of the list. Only
// when `allowed` (the bank root holds something). The number removed; 0 on a failed save.
int pruneMissing (bool allowed);

// Absolute paths of the favourites whose file exists (not a folder), in natural path order.
juce::StringArray listExisting();

// The global settings file as the favourites open it (read-only while a ScopedSaveFailure
// lives). Drop it as soon as the read or write is done.
std::unique_ptr<juce::PropertiesFile> openSettings();

// Tests only: while one lives, the global settings file reads as usual but every save of the
// favourites and of the migration marker fails, as with a file that is not writable.
class ScopedSaveFailure
{
public:
    ScopedSaveFailure();
    ~ScopedSaveFailure();

    ScopedSaveFailure (const ScopedSaveFailure&) = delete;
    ScopedSaveFailure& operator= (const ScopedSaveFailure&) = delete;
};
} // namespace Favourites

// True when `key` is `folderKey` or lies inside it ("Drums/Kick" is inside "Drums",
// "Drums2/Kick" is not); ignoring case. False for an empty folderKey.
bool isSameOrInsideFolder (const juce::String& key, const juce::String& folderKey);
