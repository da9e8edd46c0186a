#pragma once

#include "editor/PhosphorTheme.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The editor's per-user preferences: the phosphor, the display intensity offset and the
// sky-tau smoothing time, in "V19 Zelna_Preferences.settings" beside the global settings
// (~/.config/Quenmar/V19 Zelna/Settings/). Each editor opens its own object on the file; a
// setter writes the file at once. Message thread.
namespace EditorPrefs
{
inline const juce::String themeKey { "theme" };
inline const juce::String intensityOffsetKey { "intensityOffset" };
inline const juce::String skyTauKey { "skyTau" };

constexpr float defaultIntensityOffset = 0.0f;
constexpr float defaultSkyTau = 1.0f;

juce::PropertiesFile::Options getOptions();
juce::File getFile();

// Creates the file object into `prefs`; a missing or unreadable file reads as empty.
void open (std::unique_ptr<juce::PropertiesFile>& prefs);

// Only a stored 1 means green.
bool isGreenTheme (const juce::PropertiesFile&);
// Not clamped here (the theme and the processor clamp); a value that is no finite number
// reads as the key's default.
float getIntensityOffset (const juce::PropertiesFile&);
float getSkyTau (const juce::PropertiesFile&);

void setTheme (juce::PropertiesFile&, PhosphorThemeType);
// Stores the offset clamped to -1..1 (a non-finite one as 0).
void setIntensityOffset (juce::PropertiesFile&, float offset);

// Writes the file when it holds unsaved changes, under the file's lock. False when a write
// failed (the values stay in memory).
bool save (juce::PropertiesFile&);
} // namespace EditorPrefs
