#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

// A snapshot of the preset bank on disk: every preset file with its file time, search text,
// description and tags, and the bank's fingerprint. One pass of the browser's poll thread
// builds a fresh index, reusing the entries of the previous one whose file has not changed,
// and hands it to the message thread inside a std::shared_ptr. An index never changes after
// it was handed over, so any thread may read it without a lock.

struct BankIndexEntry
{
    juce::String path;         // absolute path of the preset file
    juce::int64 fileTime = 0;  // last write, ms since 1970; 0 when it could not be read
    juce::String searchText;   // search key of name, folder and, once read, description and tags
    juce::String description;  // empty until read
    juce::StringArray tags;    // as stored; empty until read
    juce::StringArray tagKeys; // the search key of each tag, same order
    bool read = false;         // the file was read (successfully or not)
    bool readable = false;     // the read succeeded
};

struct BankIndex
{
    std::vector<BankIndexEntry> entries;                  // natural path order
    std::unordered_map<juce::String, int> positionOfPath; // exact, case-sensitive keys
    int unreadCount = 0;                                  // presets found but left unread because the read budget ran out
    std::uint64_t fingerprint = 0;

    // The entry with exactly this path; null when there is none.
    const BankIndexEntry* find (const juce::String& path) const;
};

// Files read per pass at most; a larger bank fills in over several passes.
constexpr int bankIndexReadBudget = 2000;

// Natural path order of the entries' paths.
bool presetPathLessForIndex (const BankIndexEntry& a, const BankIndexEntry& b);

// The recursive walk below `folder` (the bank root, or a folder inside it). Returns the
// fingerprint: the sum, wrapping, of String::hashCode64 of each entry's full path plus its
// modification time in ms, over every file and folder below. Symbolic links to folders and
// names beginning with "." are skipped entirely (a link loop cannot hold up a walk). With an
// `index`, preset files become entries: unchanged ones (same path and time in
// `previousIndex`, already read) are copied, others read with PresetFile::read while
// `budget` lasts. The walk checks `thread` (may be null) before every entry and every read and
// returns 0 once it was told to exit.
// Poll thread (building an index) or message thread (fingerprint only).
std::uint64_t walkBank (const juce::String& root, const juce::String& folder, const juce::Thread* thread,
                        BankIndex* index, const BankIndex* previousIndex, int& budget);

// Fills an empty index for the bank at `root`: entries sorted, paths mapped. False when the
// root is not an existing folder or the thread was told to exit. Poll thread.
bool buildBankIndex (const juce::String& root, const juce::Thread* thread, BankIndex& index,
                     const BankIndex* previousIndex);

// The fingerprint-only walk of the whole bank; 0 when the root is not an existing folder.
// Reads no preset. Message thread.
std::uint64_t bankFingerprint (const juce::String& root);
