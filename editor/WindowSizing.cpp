#include "editor/WindowSizing.h"

#include <cmath>

namespace WindowSizing
{
namespace
{
std::function<UserArea (const juce::Component&)>& userAreaOverride()
{
    static std::function<UserArea (const juce::Component&)> query;
    return query;
}

constexpr juce::uint32 restoredWidthWindowMs = 2000; // only a restore right after opening resizes
constexpr int settleTicks = 2;

bool isWithin (juce::Rectangle<int> size, juce::Rectangle<int> other, int tolerance)
{
    return std::abs (size.getWidth() - other.getWidth()) <= tolerance
           && std::abs (size.getHeight() - other.getHeight()) <= tolerance;
}

const juce::Displays::Display* displayShowing (const juce::Component& component)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    if (displays.displays.isEmpty())
        return nullptr;

    if (component.isShowing() && component.getTopLevelComponent() != nullptr)
    {
        const auto onScreen = component.localAreaToGlobal (component.getLocalBounds());

        if (onScreen.getWidth() > 0 && onScreen.getHeight() > 0)
            if (const auto* display = displays.getDisplayForRect (onScreen))
                return display;
    }

    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();

    if (const auto* display = displays.getDisplayForPoint (mouse))
        return display;

    return displays.getPrimaryDisplay();
}
} // namespace

Limits limitsForDisplay (const UserArea& area) noexcept
{
    if (! area.has_value())
        return {};

    Limits limits;
    limits.maxWidth = juce::roundToInt (0.9 * area->getWidth());
    limits.maxHeight = juce::roundToInt (0.9 * area->getHeight());
    limits.minWidth = juce::jmin (minimumWidth, limits.maxWidth);
    limits.minHeight = juce::jmin (minimumHeight, limits.maxHeight);
    return limits;
}

juce::Rectangle<int> boundsForWidth (int requestedWidth, int maxWidth, int maxHeight, int canvasHeight) noexcept
{
    const bool tooWide = maxWidth < requestedWidth;
    const int height = juce::roundToInt (tooWide ? (double) canvasHeight * maxWidth / designWidth
                                                 : (double) requestedWidth * canvasHeight / designWidth);

    if (maxHeight < height)
        return { 0, 0, juce::roundToInt ((double) maxHeight * designWidth / canvasHeight), maxHeight };

    return { 0, 0, tooWide ? maxWidth : requestedWidth, height };
}

std::optional<juce::Rectangle<int>> shrunkToFit (juce::Rectangle<int> current, const Limits& limits) noexcept
{
    if (current.getWidth() <= 0 || (current.getWidth() <= limits.maxWidth && current.getHeight() <= limits.maxHeight))
        return std::nullopt;

    int width = current.getWidth();
    int height = current.getHeight();

    if (width > limits.maxWidth)
    {
        width = limits.maxWidth;
        height = (int) ((juce::int64) limits.maxWidth * designHeight / designWidth);
    }

    if (height > limits.maxHeight)
    {
        height = limits.maxHeight;
        width = (int) ((juce::int64) limits.maxHeight * designWidth / designHeight);
    }

    return juce::Rectangle<int> (0, 0, width, height);
}

int chooseOpeningWidth (int stateWidth, int extraWidth, int defaultPresetWidth) noexcept
{
    for (const int width : { stateWidth, extraWidth, defaultPresetWidth })
        if (width >= 1)
            return juce::jmax (width, minimumWidth);

    return fallbackWidth;
}

UserArea userAreaFor (const juce::Component& component)
{
    if (auto& query = userAreaOverride())
        return query (component);

    if (const auto* display = displayShowing (component))
        return display->userArea;

    return std::nullopt;
}

//==================================================================================================
void Memory::rememberOwnSize (juce::Rectangle<int> size)
{
    sizeMemo = size;
    sizeSettleTicks = settleTicks;
    lastWidth = committedWidth = size.getWidth();
}

bool Memory::matchesOwnSize (juce::Rectangle<int> size) const
{
    const double memoHeight = sizeMemo.getHeight() < 2 ? 1.0 : (double) sizeMemo.getHeight();
    const double ratio = (double) sizeMemo.getWidth() / memoHeight;
    return std::abs (size.getWidth() - sizeMemo.getWidth()) <= (int) std::ceil (ratio) + 1
           && std::abs (size.getHeight() - sizeMemo.getHeight()) <= (int) std::ceil (1.0 / ratio) + 1;
}

bool Memory::restoredWidthMayApply (int restoredWidth, juce::uint32 nowMs) const
{
    if (restoredWidth <= 0 || sizeMemo.getWidth() <= 0 || sizeMemo.getHeight() <= 0)
        return false;

    return nowMs - openedAtMs <= restoredWidthWindowMs; // unsigned: the elapsed time across a wrap
}

bool Memory::commitWidth (int width)
{
    const bool commit = width == lastWidth && width != committedWidth;

    if (commit)
        committedWidth = width;

    lastWidth = width;
    return commit;
}

Memory::HostSizeStep Memory::settleHostSize (juce::Rectangle<int> size, int tolerance)
{
    if (sizeSettleTicks <= 0)
        return HostSizeStep::none;

    --sizeSettleTicks;

    if ((sizeMemo.getPosition().isOrigin() && size == sizeMemo) || sizeMemo.getWidth() <= 0 || sizeMemo.getHeight() <= 0)
        return HostSizeStep::none;

    sizeSettleTicks = 0;
    const bool hostRounding = isWithin (size, sizeMemo, tolerance);

    // A window resized by the user or the host is left alone.
    if (! hostRounding && ! matchesOwnSize (size))
        return HostSizeStep::none;

    // A pixel or so off: on a whole-number scale the editor nudges the host back to its size.
    if (! hostRounding && tolerance == 0)
        return HostSizeStep::nudgeToOwnSize;

    // A host's rounding of a fractional scale: the editor keeps its own width in the state.
    lastWidth = committedWidth = size.getWidth();
    return HostSizeStep::keepOwnWidth;
}

bool Memory::parentMismatchNeedsNudge (juce::Rectangle<int> size, juce::Rectangle<int> parentArea, int tolerance)
{
    auto& memo = parentMismatch;

    if (isWithin (size, parentArea, tolerance))
    {
        memo = {};
        return false;
    }

    // A size that moved on by more than 2 pixels is a new mismatch and may be nudged again.
    if (! isWithin (size, memo.editorSize, 2))
        memo.nudges = 0;

    // The same mismatch twice in a row: the host did not follow the editor's size, so the
    // editor nudges it once.
    const bool nudge = memo.seen && memo.nudges == 0 && memo.editorSize == size && memo.parentArea == parentArea;

    if (nudge)
        ++memo.nudges;

    memo.seen = true;
    memo.editorSize = size;
    memo.parentArea = parentArea;
    return nudge;
}

//==================================================================================================
ScopedUserAreaOverride::ScopedUserAreaOverride (UserArea area)
    : previous (std::exchange (userAreaOverride(), [area] (const juce::Component&) { return area; }))
{
}

ScopedUserAreaOverride::~ScopedUserAreaOverride() { userAreaOverride() = std::move (previous); }
} // namespace WindowSizing
