#pragma once

#include <juce_core/juce_core.h>

// The checks that SAVE and SAVE AS make against the disk before anything is written.
// Message thread.

// What a save may do. Whenever `message` is not empty, `target` and `renameFrom` are empty.
struct SavePlan
{
    juce::String target;     // absolute path of the file to write
    juce::String renameFrom; // the loaded file that the save writes into and then renames to target
    juce::String message;    // empty when the save may go ahead, else the text to show
};

namespace PresetBank
{
// loadedPath and loadedFileTimeMs are the processor's loaded-preset record (read by the caller
// under the processor's state lock); folder is SAVE AS's chosen folder; name is the typed name.
SavePlan checkSaveOver (const juce::String& loadedPath, juce::int64 loadedFileTimeMs,
                        const juce::String& folder, bool isSaveAs, const juce::String& name);

// The sentence to show when the loaded preset's file is no longer there.
juce::String loadedPresetGoneText (const juce::String& loadedPath);
} // namespace PresetBank
