#pragma once

#include <juce_core/juce_core.h>

// The one order of preset and folder paths (folder list, favourites, bank index): component by
// component in natural, case-insensitive order ("Pad 2" before "Pad 10"), the last components
// compared without the preset extension when both are presets, a folder before everything
// inside it. Stateless; any thread.
int comparePresetPathsNatural (const juce::String& a, const juce::String& b);

// Strict weak order for sorting: comparePresetPathsNatural (a, b) < 0.
bool presetPathLess (const juce::String& a, const juce::String& b);
