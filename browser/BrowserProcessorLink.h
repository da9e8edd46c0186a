#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// What the preset browser asks of its processor. The editor fills the hooks from its
// PluginProcessor (the loaded-preset record and the favourites-view flag live there); tests
// fill what they need. An empty hook does nothing, and an empty query answers empty or false.
// Message thread.
struct BrowserProcessorLink
{
    // PluginProcessor::getLoadedPresetPath (under the state lock): empty when none.
    std::function<juce::String()> getLoadedPresetPath;
    // PluginProcessor::clearLoadedPreset.
    std::function<void()> clearLoadedPreset;
    // PluginProcessor::setRememberedPreset.
    std::function<void (const juce::String& path, const juce::String& name)> setRememberedPreset;
    // PluginProcessor::browserShowsFavourites: read by the browser's constructor, written by
    // its destructor, so a browser closed in Favorites reopens in Favorites.
    std::function<bool()> showsFavourites;
    std::function<void (bool)> setShowsFavourites;
};

// A component that shows whether a preset file is still there (the preset bar), and can
// check at once instead of on its next tick.
class PresetFileCheck
{
public:
    virtual ~PresetFileCheck() = default;
    virtual void checkPresetFileNow() = 0;
};
