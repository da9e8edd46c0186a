#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// Press and hold acts as a right click: a left press on a list held for a second without
// moving 7 pixels or more calls onHold with the press, the right-button flag added.
//
// The press is kept as a position relative to the list and a safe pointer to the list, never
// as the row component that received it: JUCE deletes row components when the list's size or
// row height changes, which a host restore resizing the editor during the hold can do.
// Message thread.
class HoldToMenu : public juce::MouseListener,
                   public juce::Timer
{
public:
    using Clock = std::function<juce::uint32()>; // milliseconds on a wrapping 32-bit counter

    static constexpr int holdMs = 1000;
    static constexpr int cancelDistance = 7; // pixels from the press, rounded

    explicit HoldToMenu (Clock clock = juce::Time::getMillisecondCounter);
    ~HoldToMenu() override;

    // Listens to `list` and its nested children; detach undoes it (the destructor too).
    void attachTo (juce::Component& list);
    void detach();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    // Fires once the hold has lasted holdMs by the clock; earlier it waits for the rest.
    void timerCallback() override;

    // The held press relative to the list, as a right-button press on the list.
    std::function<void (const juce::MouseEvent&)> onHold;

    bool armed = false;        // a hold is being timed
    bool fired = false;        // the last timed hold fired
    juce::Time firedPressTime; // the mouse-down time of the press whose hold fired

private:
    struct Press
    {
        juce::MouseInputSource source;
        juce::Point<float> position, mouseDownPosition; // relative to the list
        juce::ModifierKeys mods;
        float pressure, orientation, rotation, tiltX, tiltY;
        juce::Time eventTime, mouseDownTime;
        int clicks;
        juce::uint32 startedMs;
    };

    void cancel();

    Clock now;
    juce::Component::SafePointer<juce::Component> list;
    std::optional<Press> press;
};
