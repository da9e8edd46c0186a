#pragma once

#include <juce_graphics/juce_graphics.h>

// The rounded body and border that the in-window menu and the gesture card share: palette
// entry 6 filled, entry 69 outlined 1.4 wide, corner 6, over a `width` x `height` component.
// The caller has activated its editor's palette. Message thread.
void paintOverlayPanel (juce::Graphics&, int width, int height);
