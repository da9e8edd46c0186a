#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Captions drawn letter by letter with extra space between the letters, in the graphics
// context's current font and colour. Message thread.
namespace TrackedText
{
// The sum of the letters' widths (whitespace included) plus the tracking between them.
float width (const juce::Font&, const juce::String& text, float tracking);

// Draws the text centred horizontally in `area`, each letter centred in its own cell.
void draw (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area, float tracking);
} // namespace TrackedText
