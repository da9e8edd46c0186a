#pragma once

#include "editor/PhosphorTheme.h"
#include "editor/widgets/WidgetTiming.h"
#include "tests/editor/EditorSnapshots.h"
#include "tests/editor/WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Helpers for widget tests: a clock the test moves, synthetic mouse events and pixel reads
// from a headless snapshot.
struct ManualClock
{
    double nowMs = 10000.0;
    HiResClock function()
    {
        return [this] { return nowMs; };
    }
};

inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                                      int clicks = 1)
{
    return widget_tests::mouseEvent (component, position, modifiers, position, clicks);
}

inline juce::Image snapshotOf (juce::Component& component)
{
    return widget_tests::render (component);
}

// A component that paints over its parent's background, drawn over `background`.
inline juce::Image snapshotOver (juce::Component& component, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, true);
    return image;
}

inline juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}
