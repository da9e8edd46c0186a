#pragma once

#include "presets/DisplayText.h"
#include "processor/PresetHost.h"

// A preset host with no processor behind it: every query answers empty, false or 0 and every
// change is dropped; the current settings are a preset with the name and note only. Tests
// derive from it and answer, or record, what they check.
struct FakePresetHost : PresetHost
{
    juce::String getLoadedPresetPath() const override { return {}; }
    juce::String getLoadedPresetName() const override { return {}; }
    juce::int64 getLoadedPresetTime() const override { return 0; }
    void setLoadedPreset (const juce::String&, const juce::String&) override {}
    void setLoadedPresetIdentity (const juce::String&, const juce::String&, juce::int64) override {}
    void clearLoadedPreset() override {}
    void setRememberedPreset (const juce::String&, const juce::String&) override {}
    juce::String getRememberedPresetPath() const override { return {}; }

    void captureBackPoint() override {}
    void applyPresetWithDefaults (const PresetSnapshot&, const juce::String&) override {}

    PresetSnapshot makePresetFromCurrentState (const juce::String& name, const juce::String& note) const override
    {
        PresetSnapshot preset;
        preset.name = withModeLabelSuffix (name, false, 0);
        preset.note = describeSavedMode (note, false, 0);
        return preset;
    }
    void clearBackPoint() override {}
    const juce::AudioProcessor* getAudioProcessor() const override { return nullptr; }

    void presetPathGone (const juce::String&) override {}
    void presetPathMoved (const juce::String&, const juce::String&) override {}
    void replaceSlotPresetPath (const juce::String&, const juce::String&, const juce::String&, juce::int64, juce::int64) override {}

    bool browserShowsFavourites() const override { return false; }
    void setBrowserShowsFavourites (bool) override {}
};
