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

ScopedUserAreaOverride::ScopedUserAreaOverride (UserArea area)
    : previous (std::exchange (userAreaOverride(), [area] (const juce::Component&) { return area; }))
{
}

ScopedUserAreaOverride::~ScopedUserAreaOverride() { userAreaOverride() = std::move (previous); }
} // namespace WindowSizing
