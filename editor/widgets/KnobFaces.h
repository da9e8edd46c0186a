#pragma once

#include "editor/PhosphorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Small glyphs drawn beside the COMPOSURE and GRIP captions (and beside two rows of the
// loudness panel), designed on a 16 x 11 grid and stretched into `area`. Their colour follows
// the phosphor alone (its tints, PhosphorTints), not a glow level. Message thread.
void drawComposureGlyph (juce::Graphics&, juce::Rectangle<float> area, PhosphorTheme&);
void drawGripGlyph (juce::Graphics&, juce::Rectangle<float> area, PhosphorTheme&);
