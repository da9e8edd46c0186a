#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The browser and the preset bar paint with entries of the editor's palette. Both calls go
// through here so the painters name an entry by its number and nothing else. Message thread.

// Makes the palette of the editor that `component` sits in the current one.
void activateBrowserPalette (const juce::Component* component);

// Entry `index` of the current palette.
juce::Colour browserColour (int index);
