#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// The editor window's size rules as plain functions: the window is a 780-unit design canvas
// scaled as a whole, so its width is the one free size and the height follows 780 : 643.
// Message thread.
namespace WindowSizing
{
constexpr int designWidth = 780;
constexpr int designHeight = 643;
constexpr int minimumWidth = 410;
constexpr int minimumHeight = 338;  // 410 x 643 / 780, rounded
constexpr int fallbackWidth = 780;
// JUCE's own "no limit" of a bounds constrainer.
constexpr int noMaximum = 0x3fffffff;

// The user area of the display that shows a component; none when there is no display at all
// (JUCE on Linux without an X server reports none).
using UserArea = std::optional<juce::Rectangle<int>>;

struct Limits
{
    int minWidth = minimumWidth;
    int minHeight = minimumHeight;
    int maxWidth = noMaximum;
    int maxHeight = noMaximum;

    bool operator== (const Limits& other) const noexcept
    {
        return minWidth == other.minWidth && minHeight == other.minHeight && maxWidth == other.maxWidth
            && maxHeight == other.maxHeight;
    }
};

// The resize limits on a display: 90 % of its user area, with minimums no larger than that.
// Without a display: the design minimums and no maximum.
Limits limitsForDisplay (const UserArea&) noexcept;

// The window for a requested width within the maximums: the height follows the design ratio;
// a window that would be too wide or too high shrinks, keeping the ratio.
juce::Rectangle<int> boundsForWidth (int requestedWidth, int maxWidth, int maxHeight,
                                     int canvasHeight = designHeight) noexcept;

// The size a window of `current` size shrinks to so that it fits within the maximums; none
// when it fits already, or has no size.
std::optional<juce::Rectangle<int>> shrunkToFit (juce::Rectangle<int> current, const Limits&) noexcept;

// The opening width: the first positive of the state's width, the EXTRA width and the Default
// preset's width, else 780; never below the minimum.
int chooseOpeningWidth (int stateWidth, int extraWidth, int defaultPresetWidth) noexcept;

// The user area of the display that shows `component` (its screen bounds when it is on the
// desktop, else the display under the mouse, else the main display), rounded to whole
// pixels; none without a display. Goes through the override while one is installed.
UserArea userAreaFor (const juce::Component&);

// Replaces the display query while it lives, so that the sizing rules run without a screen.
class ScopedUserAreaOverride
{
public:
    explicit ScopedUserAreaOverride (UserArea area);
    ~ScopedUserAreaOverride();

private:
    std::function<UserArea (const juce::Component&)> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedUserAreaOverride)
};
} // namespace WindowSizing
