#include "presets/Favourites.h"

#include <algorithm>
#include <atomic>

#include "presets/PresetBank.h"
#include "presets/PresetPathOrder.h"
#include "presets/PresetPaths.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"

namespace
{
std::atomic<int> saveFailures { 0 };

bool isExistingFile (const juce::String& path) { return path.isNotEmpty() && pathKind (path) == PathKind::file; }

bool isMissing (const juce::String& key) { return ! isExistingFile (PresetBank::absolutePath (key)); }

int indexOfKey (const juce::StringArray& list, const juce::String& key)
{
    return list.indexOf (key, true);
}

int countInsideFolder (const juce::StringArray& list, const juce::String& folderKey)
{
    int n = 0;
    for (const auto& entry : list)
        if (isSameOrInsideFolder (entry, folderKey))
            ++n;
    return n;
}
} // namespace

bool isSameOrInsideFolder (const juce::String& key, const juce::String& folderKey)
{
    if (folderKey.isEmpty())
        return false;

    if (key.equalsIgnoreCase (folderKey))
        return true;

    const auto n = folderKey.length();
    return key.length() > n && key[n] == '/' && key.substring (0, n).equalsIgnoreCase (folderKey);
}

namespace Favourites
{
juce::String saveFailedText()
{
    return "The favorites list could not be saved (the settings file is not writable, or the disk is full). "
           "Nothing was changed; the stars are as they were.";
}

juce::String cannotStarText()
{
    return "That preset cannot be starred: its name or its folder's name holds a character the favorites list "
           "cannot store (a line break or a backslash), or it is not inside the preset bank. Rename it to star it.";
}

std::unique_ptr<juce::PropertiesFile> openSettings()
{
    auto options = getGlobalSettingsOptions();
    if (saveFailures.load() > 0)
        options.doNotSave = true; // JUCE's save then fails the way an unwritable file does
    return std::make_unique<juce::PropertiesFile> (getGlobalSettingsFile(), options);
}

juce::StringArray parseStoredList (const juce::String& storedText)
{
    juce::StringArray list;
    for (const auto& line : juce::StringArray::fromLines (storedText))
        if (line.trim().isNotEmpty())
            list.add (line);

    removeDuplicates (list);
    return list;
}

juce::StringArray load()
{
    return parseStoredList (openSettings()->getValue (ids::favourites));
}

bool save (const juce::StringArray& list)
{
    const auto settings = openSettings();
    settings->setValue (ids::favourites, list.joinIntoString (ids::favouritesSeparator));
    return saveSettingsNow (*settings);
}

void removeDuplicates (juce::StringArray& list)
{
    juce::StringArray kept;
    for (const auto& entry : list)
        if (indexOfKey (kept, entry) < 0)
            kept.add (entry);
    list.swapWith (kept);
}

bool isStarred (const juce::String& path)
{
    const auto key = PresetBank::bankKey (path);
    return key.isNotEmpty() && indexOfKey (load(), key) >= 0;
}

bool toggleStarred (const juce::String& path, juce::String& message)
{
    message.clear();
    const auto key = PresetBank::bankKey (path);
    if (key.isEmpty())
    {
        message = cannotStarText();
        return false;
    }

    auto list = load();
    const auto at = indexOfKey (list, key);
    const bool wasStarred = at >= 0;

    if (wasStarred)
        list.remove (at);
    else
        list.add (key);

    if (! save (list))
    {
        message = saveFailedText();
        return wasStarred;
    }

    return ! wasStarred;
}

int remove (const juce::String& path, juce::String& message)
{
    message.clear();
    const auto key = PresetBank::bankKey (path);
    if (key.isEmpty())
        return 0;

    auto list = load();
    int removed = 0;

    for (int i = list.size(); --i >= 0;)
        if (isSameOrInsideFolder (list[i], key))
        {
            list.remove (i);
            ++removed;
        }

    if (removed > 0 && ! save (list))
        message = saveFailedText();

    return removed;
}

int rePoint (const juce::String& oldPath, const juce::String& newPath, juce::String& message)
{
    message.clear();
    const auto oldKey = PresetBank::bankKey (oldPath);
    if (oldKey.isEmpty())
        return 0;

    const auto newKey = PresetBank::bankKey (newPath);
    if (newKey.isEmpty())
        return -countInsideFolder (load(), oldKey);

    if (oldKey == newKey)
        return 0;

    auto list = load();
    int count = 0;

    for (auto& entry : list)
        if (isSameOrInsideFolder (entry, oldKey))
        {
            entry = newKey + entry.substring (oldKey.length());
            ++count;
        }

    if (count > 0)
    {
        removeDuplicates (list);
        if (! save (list))
            message = saveFailedText();
    }

    return count;
}

int pruneMissing (bool allowed)
{
    if (! allowed)
        return 0;

    auto list = load();
    int missing = 0;
    for (const auto& key : list)
        if (isMissing (key))
            ++missing;

    // Many favourites gone at once is more likely a bank out of reach (an unplugged disk) than
    // deleted presets: keep them all then.
    if (missing == 0 || (missing >= 2 && 2 * missing >= list.size()))
        return 0;

    int removed = 0;
    for (int i = list.size(); --i >= 0;)
        if (isMissing (list[i]))
        {
            list.remove (i);
            ++removed;
        }

    return save (list) ? removed : 0;
}

juce::StringArray listExisting()
{
    juce::StringArray paths;
    for (const auto& key : load())
    {
        const auto path = PresetBank::absolutePath (key);
        if (isExistingFile (path))
            paths.add (path);
    }

    std::sort (paths.begin(), paths.end(), presetPathLess);
    return paths;
}

ScopedSaveFailure::ScopedSaveFailure() { ++saveFailures; }
ScopedSaveFailure::~ScopedSaveFailure() { --saveFailures; }
} // namespace Favourites
