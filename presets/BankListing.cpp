#include "presets/BankListing.h"

#include <algorithm>

#include "platform/FileInfo.h"
#include "platform/FolderWalk.h"
#include "presets/PresetPathOrder.h"
#include "presets/PresetPaths.h"
#include "processor/StringIds.h"

void listFoldersRecursive (const juce::String& folder, juce::StringArray& list)
{
    if (folder.isEmpty())
        return;

    platform::walkFolder (juce::File (folder), [&list] (const platform::FolderEntry& entry) {
        if (! entry.isFolder)
            return platform::WalkStep::carryOn;

        if (entry.isSymbolicLink || entry.name.startsWithChar ('.'))
            return platform::WalkStep::skipFolder;

        list.add (entry.file.getFullPathName());
        return platform::WalkStep::carryOn;
    });
}

juce::StringArray listPresetsInFolder (const juce::String& folder)
{
    juce::StringArray presets;
    if (folder.isEmpty())
        return presets;

    platform::listFolder (juce::File (folder), [&presets] (const platform::FolderEntry& entry) {
        if (! entry.isFolder && entry.name.endsWithIgnoreCase (ids::presetExtension) && ! entry.name.startsWith ("._"))
            presets.add (entry.file.getFullPathName());
        return platform::WalkStep::carryOn;
    });

    std::sort (presets.begin(), presets.end(), presetPathLess);

    for (int i = 1; i < presets.size(); ++i)
        if (presetNameFromPath (presets[i]).equalsIgnoreCase (ids::defaultPresetName))
        {
            presets.move (i, 0);
            break;
        }

    return presets;
}

std::uint64_t folderFingerprint (const juce::StringArray& folderPaths, std::int64_t* newestChangeMs)
{
    auto sum = (std::uint64_t) folderPaths.size() + 1;
    std::int64_t newest = 0;

    for (const auto& path : folderPaths)
    {
        const auto changed = path.isNotEmpty() ? platform::modificationTimeMs (juce::File (path)) : 0;
        newest = std::max (newest, changed);
        sum += (std::uint64_t) path.hashCode64() + (std::uint64_t) changed;
    }

    if (newestChangeMs != nullptr)
        *newestChangeMs = newest;
    return sum != 0 ? sum : 1;
}

bool listingIsSettled (std::int64_t newestChangeMs, std::int64_t nowMs)
{
    // wide enough for the coarsest volumes' two-second times
    constexpr std::int64_t ticksMs = 2000;
    return nowMs - newestChangeMs > ticksMs;
}

bool folderHoldsVisibleEntry (const juce::String& folder)
{
    if (folder.isEmpty())
        return false;

    bool found = false;
    platform::listFolder (juce::File (folder), [&found] (const platform::FolderEntry& entry) {
        found = ! entry.name.startsWithChar ('.');
        return found ? platform::WalkStep::stop : platform::WalkStep::carryOn;
    });
    return found;
}
