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
constexpr int minimumHeight = 338; // 410 x 643 / 780, rounded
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

// What an editor remembers of its window's size from one tick to the next: the size it last
// gave itself, the ticks a VST3 host still has to settle around it, when it opened, the width
// seen at the last 500 ms tick and the one last reported to the host, the user area it was
// fitted to, and a size mismatch with its parent. It decides; the editor resizes, stores the
// width and tells the host. Message thread.
class Memory
{
public:
    // The editor gave itself `size` (opening, or taking a restored width): a VST3 host may
    // settle around it for two ticks, and its width counts as reported.
    void rememberOwnSize (juce::Rectangle<int> size);
    void markOpened (juce::uint32 nowMs) noexcept { openedAtMs = nowMs; }

    juce::Rectangle<int> ownSize() const noexcept { return sizeMemo; }
    // Within a pixel or so of the own size; the tolerance follows the aspect ratio.
    bool matchesOwnSize (juce::Rectangle<int> size) const;

    // A width restored by the host may still resize the window: it is positive, the editor has
    // a size of its own, and the editor opened at most 2 s before `nowMs` (wrap-safe).
    bool restoredWidthMayApply (int restoredWidth, juce::uint32 nowMs) const;

    // The width at a 500 ms tick. True when it stood still for one tick and differs from the
    // width last reported: it then counts as reported, so a drag is reported once.
    bool commitWidth (int width);

    void fittedTo (const UserArea& area) { displayAreaMemo = area; }
    const UserArea& fittedArea() const noexcept { return displayAreaMemo; }

    // What a VST3 host's size asks of the editor in the two ticks after the editor sized
    // itself (`tolerance`: 1 on a fractional display scale, else 0): nothing, keeping the own
    // width in the state (the host rounded it; the host's width then counts as reported), or
    // a nudge back to the own size.
    enum class HostSizeStep
    {
        none,
        keepOwnWidth,
        nudgeToOwnSize
    };
    HostSizeStep settleHostSize (juce::Rectangle<int> size, int tolerance);

    // True when the editor should nudge its size once because its parent has stayed another
    // size for two ticks in a row (`parentArea` in the editor's coordinates).
    bool parentMismatchNeedsNudge (juce::Rectangle<int> size, juce::Rectangle<int> parentArea, int tolerance);

private:
    struct ParentMismatch
    {
        bool seen = false;
        int nudges = 0;
        juce::Rectangle<int> editorSize, parentArea;
    } parentMismatch;
    juce::Rectangle<int> sizeMemo; // (0, 0, w, h)
    int sizeSettleTicks = 0;
    juce::uint32 openedAtMs = 0;
    int committedWidth = 0;   // the width last reported to the host
    int lastWidth = 0;        // the width at the previous 500 ms tick
    UserArea displayAreaMemo; // the user area at the last fit to a display
};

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
