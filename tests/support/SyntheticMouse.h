#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A mouse event at `position` (in `component`'s coordinates) for calling a component's mouse
// handlers directly, without a window.
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<int> position, int clicks = 1,
                                      juce::ModifierKeys modifiers = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position.toFloat(),
                             now, clicks, false);
}
