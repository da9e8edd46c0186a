#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The browser and the preset bar paint with entries of their editor's palette, named by
// number. Message thread.

// Makes the palette of the editor that `component` sits in the current one.
void activateBrowserPalette (juce::Component* component);

// Entry `index` of the current palette.
juce::Colour browserColour (int index);
