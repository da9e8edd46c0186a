#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Walks over every descendant of a component (depth first, in child order). Message thread.

// Buttons never take the keyboard focus, so the value labels keep the Tab chain to themselves.
void removeButtonKeyboardFocus (juce::Component& root);

// Sliders that reset on a double-click keep that, but no longer reset on a modifier-click.
void removeSliderClickResetModifiers (juce::Component& root);
