#pragma once

#include <juce_core/juce_core.h>

// Where the bank lives and how paths inside it become bank keys: the path relative to the bank
// root with "/" between its parts, portable between machines (the favourites and the saved
// state store presets by key). The empty key means none. Root and key functions: any thread.

// <documents>/Quenmar/V19 Zelna/Presets, created with missing parents when it does not exist;
// empty when no documents folder can be found (every bank write then fails). Called only through
// getPresetRoot's once-only guard.
juce::String computePresetRoot();

// The bank root, computed on the first call in the process and kept for its life.
juce::String getPresetRoot();

namespace PresetBank
{
// The key of a path strictly inside the root; empty for the root itself, a path outside it, or
// a path holding a control character or a backslash (which no key can carry).
juce::String bankKey (const juce::String& path);

// The absolute path of a key inside the root; empty for a key with an empty, "." or ".." part,
// a ":" or a backslash, or one that resolves outside the root.
juce::String absolutePath (const juce::String& key);

// Creates the folder with all missing parents; empty on success (also when it already exists),
// otherwise the system's failure text. Message thread.
juce::String createFolders (const juce::String& folder);

// Tests only: while one lives, getPresetRoot answers `root` instead of the computed folder.
class ScopedRootOverride
{
public:
    explicit ScopedRootOverride (const juce::String& root);
    ~ScopedRootOverride();

    ScopedRootOverride (const ScopedRootOverride&) = delete;
    ScopedRootOverride& operator= (const ScopedRootOverride&) = delete;

private:
    juce::String previous;
    bool hadPrevious;
};
} // namespace PresetBank
