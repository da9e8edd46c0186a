#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

// For tests that need a real window, focus or the real mouse: they run on an X server of their
// own (tests/run_under_xvfb.sh) and skip without one.

inline bool haveDisplay()
{
    return std::getenv ("DISPLAY") != nullptr && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// Focus and mouse events travel through the X server: lets them arrive for up to ten seconds
// (a loaded machine can take seconds to hand a new window the keyboard); returns as soon as
// the condition holds.
inline bool settlesTo (const std::function<bool()>& condition)
{
    for (int i = 0; i < 1000 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}
