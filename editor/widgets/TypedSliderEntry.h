#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A value typed into a knob's label: the trimmed text read as a number moves the slider in one
// host gesture. Empty or non-finite text changes nothing, and neither does a value that snaps
// to the one shown (so retyping it sends the host no empty gesture). Message thread.
void applyTypedSliderValue (juce::Slider&, const juce::String& typedText);
