#include "editor/EditorLayout.h"

#include <cmath>

namespace EditorLayout
{
namespace
{
constexpr int bandX = 10;
constexpr int bandWidth = 760;
constexpr int topMargin = 8;
constexpr int bottomMargin = 6;
constexpr int headerHeight = 34;
constexpr int gap = 4;
constexpr int gapAboveStrip = 2;
constexpr int utilityRowHeight = 30;
constexpr int controlsRowHeight = 84;
constexpr int oneLineTextHeight = 21;

juce::Rectangle<int> band (int y, int height) noexcept { return { bandX, y, bandWidth, juce::jmax (0, height) }; }
} // namespace

int helpStripHeightFor (float tallestTextHeight) noexcept
{
    const float tallest = juce::jmax ((float) oneLineTextHeight, tallestTextHeight);
    return helpStripBaseHeight + juce::jmax (0, (int) std::ceil (tallest - (float) oneLineTextHeight));
}

Bands bands (int designHeight, int helpStripHeight) noexcept
{
    const int d = juce::jmax (0, designHeight);
    const int top = juce::jmin (topMargin, d);
    const int bottom = juce::jmin (bottomMargin, d - top);

    Bands b;
    const int header = juce::jmin (headerHeight, d - top - bottom);
    b.header = band (top, header);
    const int contentTop = top + header + juce::jmin (gap, d - top - bottom - header);

    const int extra = juce::jmax (0, helpStripHeight - helpStripBaseHeight);
    b.helpStrip = band (d - bottom - helpStripBaseHeight - juce::jmax (0, extra - bottomMargin),
                        helpStripBaseHeight + extra);

    // From the strip upwards: the utility row, a gap, the controls row, a gap, then the meters.
    int bottomEdge = juce::jmax (contentTop, b.helpStrip.getY() - gapAboveStrip);
    const auto takeFromBottom = [&] (int wanted) {
        const int height = juce::jmin (wanted, bottomEdge - contentTop);
        bottomEdge -= height;
        return band (bottomEdge, height);
    };

    b.utilityRow = takeFromBottom (utilityRowHeight);
    takeFromBottom (gap);
    b.controls = takeFromBottom (controlsRowHeight);
    takeFromBottom (gap);
    b.metering = band (contentTop, bottomEdge - contentTop);
    return b;
}

juce::Rectangle<int> versionWindow (int designHeight) noexcept
{
    constexpr int width = 546;
    const int height = juce::roundToInt (width * 0.5208333);
    return { 117, (designHeight - height) / 2, width, height };
}

juce::Rectangle<int> centredCard (juce::Point<int> size, int designHeight) noexcept
{
    return { canvasWidth / 2 - size.x / 2, designHeight / 2 - size.y / 2, size.x, size.y };
}

juce::Rectangle<int> presetBar (juce::Rectangle<int> header) noexcept { return { 242, header.getY() + 6, 198, 22 }; }

juce::Rectangle<int> browser (juce::Rectangle<int> header) noexcept { return { 12, header.getBottom() + 2, 755, 368 }; }

juce::Rectangle<int> bypassVeil (const Bands& b, float scale, int windowWidth) noexcept
{
    const int top = juce::roundToInt ((float) b.header.getBottom() * scale);
    const int bottom = juce::roundToInt ((float) b.helpStrip.getY() * scale);

    if (top >= bottom)
        return {};

    return { 0, top, windowWidth, bottom - top };
}
} // namespace EditorLayout
