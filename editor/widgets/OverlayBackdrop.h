#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The transparent layer under an overlay (the in-window menu, the gesture card): it covers the
// overlay's area, swallows every press there so nothing beneath reacts, and reports the press
// through onClick. Paints nothing. Message thread.
class OverlayBackdrop : public juce::Component
{
public:
    OverlayBackdrop() { setInterceptsMouseClicks (true, false); }

    void mouseDown (const juce::MouseEvent&) override
    {
        if (onClick)
            onClick();
    }

    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverlayBackdrop)
};
