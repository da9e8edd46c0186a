#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#include "processor/PresetSnapshot.h"

namespace juce
{
class AudioProcessor;
}

// What the preset browser asks of its processor. The editor fills the hooks from its
// PluginProcessor (the loaded-preset record and the favourites-view flag live there); tests
// fill what they need. An empty hook does nothing, and an empty query answers empty or false.
// Message thread.
struct BrowserProcessorLink
{
    // The loaded-preset record (PluginProcessor, each under its state lock).
    std::function<juce::String()> getLoadedPresetPath; // empty when none
    std::function<juce::String()> getLoadedPresetName;
    std::function<juce::int64()> getLoadedPresetTime;  // ms since 1970; 0 when none
    std::function<void (const juce::String& path, const juce::String& name)> setLoadedPreset;
    std::function<void (const juce::String& path, const juce::String& name, juce::int64 fileTimeMs)>
        setLoadedPresetIdentity;
    // Loading one preset: PluginProcessor::captureBackPoint, applyPresetWithDefaults (values,
    // defaults for what the preset lacks) and getRememberedPresetPath (a deleted preset still
    // named in the preset bar).
    std::function<void()> captureBackPoint;
    std::function<void (const PresetSnapshot&, const juce::String& name)> applyPresetWithDefaults;
    std::function<juce::String()> getRememberedPresetPath;
    // PluginProcessor::presetPathGone and presetPathMoved: the Back point and the A/B slots
    // follow a deleted, renamed or moved preset or folder.
    std::function<void (const juce::String& path)> presetPathGone;
    std::function<void (const juce::String& oldPath, const juce::String& newPath)> presetPathMoved;
    // ABSlotStore::replacePresetPath, run under the processor's state lock.
    std::function<void (const juce::String& oldPath, const juce::String& newPath, const juce::String& newName,
                        juce::int64 oldTime, juce::int64 newTime)>
        replaceSlotPresetPath;
    // PluginProcessor::clearLoadedPreset.
    std::function<void()> clearLoadedPreset;
    // PluginProcessor::setRememberedPreset.
    std::function<void (const juce::String& path, const juce::String& name)> setRememberedPreset;
    // PluginProcessor::makePresetFromCurrentState and clearBackPoint, for saving.
    std::function<PresetSnapshot (const juce::String& name, const juce::String& note)> makePresetFromCurrentState;
    std::function<void()> clearBackPoint;
    // The processor itself, so that the start-up Default is written with each parameter's
    // decimals; null writes plain values.
    const juce::AudioProcessor* audioProcessor = nullptr;
    // PluginProcessor::browserShowsFavourites: read by the browser's constructor, written by
    // its destructor, so a browser closed in Favorites reopens in Favorites.
    std::function<bool()> showsFavourites;
    std::function<void (bool)> setShowsFavourites;
};

class PluginProcessor;

// The hooks filled from a real processor (the slot update under its state lock). The
// processor must outlive every copy.
BrowserProcessorLink linkToProcessor (PluginProcessor& processor);

// A component that shows whether a preset file is still there (the preset bar), and can
// check at once instead of on its next tick.
class PresetFileCheck
{
public:
    virtual ~PresetFileCheck() = default;
    virtual void checkPresetFileNow() = 0;
};
