#pragma once

#include "processor/PresetSnapshot.h"

namespace juce
{
class AudioProcessor;
}

// What the preset browser and the preset bar ask of the processor whose presets they load and
// save: the loaded-preset record, the Back point, a preset applied or captured, the A/B slots'
// preset references and where the browser reopens. The processor's preset session implements it
// (processor/PresetSession.h); the browser's tests give it a fake. It lives in the processor's
// layer so that the browser, above it, can hold it without the processor knowing the browser.
// Message thread.
class PresetHost
{
public:
    virtual ~PresetHost() = default;

    // The loaded-preset record, each under the processor's state lock.
    virtual juce::String getLoadedPresetPath() const = 0; // empty when none
    virtual juce::String getLoadedPresetName() const = 0;
    virtual juce::int64 getLoadedPresetTime() const = 0;                                   // ms since 1970; 0 when none
    virtual void setLoadedPreset (const juce::String& path, const juce::String& name) = 0; // time read from the file
    virtual void setLoadedPresetIdentity (const juce::String& path, const juce::String& name, juce::int64 fileTimeMs) = 0;
    // Path, time, the remembered preset and the Back point go; the name stays.
    virtual void clearLoadedPreset() = 0;
    // A deleted preset still named in the preset bar, and the path it had.
    virtual void setRememberedPreset (const juce::String& path, const juce::String& name) = 0;
    virtual juce::String getRememberedPresetPath() const = 0; // empty unless it is the loaded name's

    // Loading one preset: the settings just before are kept for "Back to", then the preset is
    // applied (defaults for what it lacks, bypass kept when it has none; the active A/B slot and
    // the baseline follow).
    virtual void captureBackPoint() = 0;
    virtual void applyPresetWithDefaults (const PresetSnapshot&, const juce::String& name) = 0;

    // Saving: the current settings as a preset, and the Back point dropped once it is written.
    virtual PresetSnapshot makePresetFromCurrentState (const juce::String& name, const juce::String& note) const = 0;
    virtual void clearBackPoint() = 0;
    // The processor itself, so that the start-up Default is written with each parameter's
    // decimals; null writes plain values.
    virtual const juce::AudioProcessor* getAudioProcessor() const = 0;

    // A deleted, renamed or moved preset or folder: the Back point and the A/B slots follow.
    virtual void presetPathGone (const juce::String& path) = 0;
    virtual void presetPathMoved (const juce::String& oldPath, const juce::String& newPath) = 0;
    // ABSlotStore::replacePresetPath, under the processor's state lock.
    virtual void replaceSlotPresetPath (const juce::String& oldPath, const juce::String& newPath,
                                        const juce::String& newName, juce::int64 oldTime, juce::int64 newTime) = 0;

    // PluginProcessor::browserShowsFavourites: read by the browser's constructor, written by its
    // destructor, so a browser closed in Favorites reopens in Favorites.
    virtual bool browserShowsFavourites() const = 0;
    virtual void setBrowserShowsFavourites (bool) = 0;
};
