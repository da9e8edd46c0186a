#include "presets/BankIndex.h"

#include <algorithm>

#include "platform/FolderWalk.h"
#include "presets/NamingRules.h"
#include "presets/PresetFile.h"
#include "presets/PresetPathOrder.h"
#include "presets/PresetPaths.h"
#include "presets/SearchKeys.h"
#include "processor/StringIds.h"

namespace
{
bool toldToExit (const juce::Thread* thread) { return thread != nullptr && thread->threadShouldExit(); }

bool isIndexedPresetName (const juce::String& fileName)
{
    return fileName.endsWithIgnoreCase (ids::presetExtension)
           && ! hasTempSuffix (fileName.dropLastCharacters (ids::presetExtension.length()));
}

juce::String folderTextOf (const juce::File& file, const juce::File& root)
{
    const auto folder = file.getParentDirectory();
    return folder == root ? juce::String() : folder.getRelativePathFrom (root);
}

BankIndexEntry readEntry (const juce::String& path, juce::int64 fileTime, const juce::String& nameAndFolder)
{
    BankIndexEntry entry;
    entry.path = path;
    entry.fileTime = fileTime;
    entry.read = true;

    PresetSnapshot snapshot;
    entry.readable = PresetFile::read (path, snapshot);
    entry.description = snapshot.note;
    entry.tags = snapshot.tags;

    for (const auto& tag : entry.tags)
        entry.tagKeys.add (normaliseSearchKey (tag));

    entry.searchText = normaliseSearchKey (nameAndFolder + " " + entry.description + " "
                                           + entry.tags.joinIntoString (" "));
    return entry;
}

BankIndexEntry unreadEntry (const juce::String& path, juce::int64 fileTime, const juce::String& nameAndFolder)
{
    BankIndexEntry entry;
    entry.path = path;
    entry.fileTime = fileTime;
    entry.searchText = normaliseSearchKey (nameAndFolder);
    return entry;
}
} // namespace

const BankIndexEntry* BankIndex::find (const juce::String& path) const
{
    const auto it = positionOfPath.find (path);
    return it != positionOfPath.end() ? &entries[(size_t) it->second] : nullptr;
}

bool presetPathLessForIndex (const BankIndexEntry& a, const BankIndexEntry& b) { return presetPathLess (a.path, b.path); }

std::uint64_t walkBank (const juce::String& root, const juce::String& folder, const juce::Thread* thread,
                        BankIndex* index, const BankIndex* previousIndex, int& budget)
{
    const juce::File rootFolder (root);
    std::uint64_t sum = 0;
    bool stopped = false;

    platform::walkFolder (juce::File (folder), [&] (const platform::FolderEntry& entry) {
        if (toldToExit (thread))
        {
            stopped = true;
            return platform::WalkStep::stop;
        }

        // Links to folders are skipped, not followed: a link back up the tree would never end.
        if ((entry.isSymbolicLink && entry.isFolder) || entry.name.startsWithChar ('.'))
            return platform::WalkStep::skipFolder;

        const auto path = entry.file.getFullPathName();
        sum += (std::uint64_t) path.hashCode64() + (std::uint64_t) entry.modificationTimeMs;

        if (entry.isFolder || index == nullptr || ! isIndexedPresetName (entry.name))
            return platform::WalkStep::carryOn;

        const auto fileTime = (juce::int64) entry.modificationTimeMs;

        if (previousIndex != nullptr)
            if (const auto* known = previousIndex->find (path); known != nullptr && known->read && known->fileTime == fileTime)
            {
                index->entries.push_back (*known);
                return platform::WalkStep::carryOn;
            }

        const auto nameAndFolder = presetNameFromPath (path) + " " + folderTextOf (entry.file, rootFolder);

        if (budget < 1)
        {
            ++index->unreadCount;
            index->entries.push_back (unreadEntry (path, fileTime, nameAndFolder));
            return platform::WalkStep::carryOn;
        }

        if (toldToExit (thread))
        {
            stopped = true;
            return platform::WalkStep::stop;
        }

        --budget;
        index->entries.push_back (readEntry (path, fileTime, nameAndFolder));
        return platform::WalkStep::carryOn;
    });

    return stopped ? 0 : sum;
}

bool buildBankIndex (const juce::String& root, const juce::Thread* thread, BankIndex& index,
                     const BankIndex* previousIndex)
{
    if (root.isEmpty() || pathKind (root) != PathKind::folder)
        return false;

    index = BankIndex();
    int budget = bankIndexReadBudget;
    index.fingerprint = walkBank (root, root, thread, &index, previousIndex, budget);

    if (toldToExit (thread))
        return false;

    std::stable_sort (index.entries.begin(), index.entries.end(), presetPathLessForIndex);

    index.positionOfPath.reserve (index.entries.size());
    for (size_t i = 0; i < index.entries.size(); ++i)
        index.positionOfPath[index.entries[i].path] = (int) i;

    return true;
}

std::uint64_t bankFingerprint (const juce::String& root)
{
    if (root.isEmpty() || pathKind (root) != PathKind::folder)
        return 0;

    int noReads = 0;
    return walkBank (root, root, nullptr, nullptr, nullptr, noReads);
}
