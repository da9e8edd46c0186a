#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>

// Milliseconds of the high-resolution counter (juce::Time::getMillisecondCounterHiRes). Widgets
// with flashes and animations read time only through one, so tests can drive it.
using HiResClock = std::function<double()>;

inline HiResClock systemHiResClock()
{
    return [] { return juce::Time::getMillisecondCounterHiRes(); };
}

// The one place a polled widget repaints from. Counted, so a test can tell whether a tick or
// an interaction repainted.
class RepaintCounter
{
public:
    void repaint (juce::Component& component)
    {
        ++count;
        component.repaint();
    }

    int get() const noexcept { return count; }

private:
    int count = 0;
};

// Equality for a reading's change test: NaN equals NaN, so a stream of NaN ("no value") does
// not repaint on every tick.
inline bool sameReading (float a, float b) noexcept
{
    return a == b || (std::isnan (a) && std::isnan (b));
}
