/*
 * Turns a preset's place in a list into the next place to step to. followRow stores the two
 * neighbours with the key of their list, and firstTarget searches for them when it is given no
 * current row and the same key. In the folder view the neighbours come from the bank's order,
 * which allPresetsInOrder caches until the folders' fingerprint moves or foldersListed zeroes the
 * stored one.
 */
#include "browser/PresetWalk.h"

#include "browser/BrowserViewState.h"
#include "presets/BankListing.h"

bool samePath (const juce::String& a, const juce::String& b)
{
#if JUCE_WINDOWS
    return a.equalsIgnoreCase (b);
#else
    return a == b;
#endif
}

int firstSamePath (const juce::StringArray& list, const juce::String& path)
{
    if (path.isNotEmpty())
        for (int i = 0; i < list.size(); ++i)
            if (samePath (list[i], path))
                return i;
    return -1;
}

int lastSamePath (const juce::StringArray& list, const juce::String& path)
{
    if (path.isNotEmpty())
        for (int i = list.size(); --i >= 0;)
            if (samePath (list[i], path))
                return i;
    return -1;
}

void PresetWalk::followRow (const BrowserViewState& view, int row, const juce::String& listKey)
{
    if (! view.isListedRow (row))
    {
        previous.clear();
        next.clear();
        // With an empty key firstTarget ignores the neighbours and starts from an end of the list.
        key.clear();
        return;
    }

    key = listKey;

    if (view.isFolderView())
    {
        const auto all = walkOrderOverride != nullptr ? *walkOrderOverride : allPresetsInOrder (view.folderPaths());
        const auto n = all.size();
        // A preset missing from the bank's order falls through to the shown rows below.
        if (const auto g = firstSamePath (all, view.shownPath (row)); g >= 0)
        {
            // Adding n keeps the index from going negative: with n = 5, row 0 gives 4 as previous
            // and row 4 gives 0 as next. A single preset is its own neighbour both ways.
            previous = all[(g + n - 1) % n];
            next = all[(g + 1) % n];
            return;
        }
    }

    const auto& shown = view.shownPresetPaths();
    const auto n = shown.size();
    previous = shown[(row + n - 1) % n];
    next = shown[(row + 1) % n];
}

int PresetWalk::firstTarget (int cur, int direction, const juce::StringArray& list, bool lastMatch,
                             const juce::String& listKey) const
{
    // Not wrapped: the result can be -1 or list.size().
    if (cur >= 0)
        return cur + direction;

    // The current preset is not listed (renamed, moved or deleted): go on from the remembered
    // neighbours, when they came from this same list.
    const bool remembered = key.isNotEmpty() && key == listKey;
    const auto find = [&] (const juce::String& path) {
        if (! remembered)
            return -1;
        return lastMatch ? lastSamePath (list, path) : firstSamePath (list, path);
    };
    const auto p = find (previous), x = find (next);
    // Suppose the current preset was deleted and its neighbours now sit at rows 3 and 4: back
    // gives 3, forward 4. If one neighbour is gone too, the other stands in, one row off.
    if (direction < 1)
        return p >= 0 ? p : x >= 0 ? x - 1
                                   : list.size() - 1;
    return x >= 0 ? x : p >= 0 ? p + 1
                               : 0;
}

juce::StringArray PresetWalk::allPresetsInOrder (const juce::StringArray& folderPaths)
{
    std::int64_t newestChange = 0;
    // Taken before the folders are listed, so a change during the listing no longer matches the
    // stored value and the next call lists again.
    const auto fingerprint = folderFingerprint (folderPaths, &newestChange);
    if (bankOrderFingerprint != 0 && bankOrderFingerprint == fingerprint)
        return bankOrderCache;

    bankOrderCache.clear();
    for (const auto& folder : folderPaths)
        bankOrderCache.addArray (listPresetsInFolder (folder));
    bankOrderFingerprint = listingIsSettled (newestChange, juce::Time::currentTimeMillis()) ? fingerprint : 0;
    return bankOrderCache;
}

void PresetWalk::foldersListed (const juce::StringArray& folderPaths)
{
    std::int64_t newestChange = 0;
    const auto fingerprint = folderFingerprint (folderPaths, &newestChange);
    lastFolderFingerprint = listingIsSettled (newestChange, juce::Time::currentTimeMillis()) ? fingerprint : 0;
    bankOrderFingerprint = 0;
}

bool PresetWalk::foldersChangedSinceListed (const juce::StringArray& folderPaths) const
{
    // A stored 0 makes any nonzero fingerprint count as a change.
    return folderFingerprint (folderPaths) != lastFolderFingerprint;
}
