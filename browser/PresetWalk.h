#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

class BrowserViewState;

// What stepping (the preset bar's arrows) remembers from step to step: the neighbours of the
// preset loaded last and the list they were found in, so that a step after that preset was
// renamed, moved or deleted goes on from where the user was; and every preset of the bank in
// folder order, listed again only when the folders' fingerprint has moved. Message thread.
class PresetWalk
{
public:
    // The neighbours of `row` in what `view` shows, found in the list `listKey` names: in the
    // folder view in the whole bank's order (the list a whole-bank step walks, while it loads),
    // otherwise among the listed rows. A row outside the list forgets them.
    void followRow (const BrowserViewState& view, int row, const juce::String& listKey);
    const juce::String& previousPresetPath() const { return previous; }
    const juce::String& nextPresetPath() const { return next; }
    const juce::String& walkKey() const { return key; }

    // The first target of a step in `list` from row `cur`; when the current preset is not listed
    // (-1), the remembered neighbours' rows (the last match or the first) when they came from
    // the list `listKey` names, else an end of the list.
    int firstTarget (int cur, int direction, const juce::StringArray& list, bool lastMatch,
                     const juce::String& listKey) const;

    // Every preset of the bank in folder order, each folder's "Default" first.
    juce::StringArray allPresetsInOrder (const juce::StringArray& folderPaths);
    // A full refresh listed `folderPaths`: the bank order is listed again when next asked for.
    void foldersListed (const juce::StringArray& folderPaths);
    // A closed browser refreshes before it steps when the folders changed since they were listed.
    bool foldersChangedSinceListed (const juce::StringArray& folderPaths) const;

    // The whole-bank list a step is loading a preset from; null at other times. Not owned.
    const juce::StringArray* walkOrder() const { return walkOrderOverride; }
    void setWalkOrder (const juce::StringArray* list) { walkOrderOverride = list; }

private:
    juce::String previous, next, key;
    // The folders' fingerprints at the last refresh and the last bank-order listing; 0 where
    // the listing was taken within the folders' timestamp tick (take it again).
    std::uint64_t lastFolderFingerprint = 0;
    juce::StringArray bankOrderCache;
    std::uint64_t bankOrderFingerprint = 0;
    const juce::StringArray* walkOrderOverride = nullptr;
};

// Paths name the same file: exactly on a case-sensitive file system, ignoring case on Windows.
bool samePath (const juce::String& a, const juce::String& b);
// The first and the last entry of `list` naming the same file as `path`; -1 for none or an
// empty path.
int firstSamePath (const juce::StringArray& list, const juce::String& path);
int lastSamePath (const juce::StringArray& list, const juce::String& path);
