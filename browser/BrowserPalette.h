#pragma once

#include "editor/PhosphorPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The browser and the preset bar paint with entries of their editor's palette, named by their
// use (paletteEntry, editor/PhosphorPalette.h). Message thread.

// Makes the palette of the editor that `component` sits in the current one.
void activateBrowserPalette (juce::Component* component);

// Entry `index` of the current palette (a paletteEntry name).
juce::Colour browserColour (int index);
