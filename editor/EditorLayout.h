#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the editor's children sit on the design canvas: 780 units wide and `designHeight`
// high, drawn through one scale of window width / 780. Plain arithmetic in canvas units.
namespace EditorLayout
{
constexpr int canvasWidth = 780;
constexpr int helpStripBaseHeight = 22;

// The five bands from top to bottom, each at x 10 and 760 wide.
struct Bands
{
    juce::Rectangle<int> header, metering, controls, utilityRow, helpStrip;
};

// The help strip's height for the tallest laid-out help text (in canvas units): one line is
// 22; taller texts add what they need beyond 21.
int helpStripHeightFor (float tallestTextHeight) noexcept;

// The bands for a canvas height and a help-strip height. A taller strip grows down into the
// bottom margin first (up to 6 units), then upwards, and the rows above it move up. Each band
// takes only what the remaining height allows.
Bands bands (int designHeight, int helpStripHeight = helpStripBaseHeight) noexcept;

// The overlays and the header's children.
juce::Rectangle<int> versionWindow (int designHeight) noexcept;
juce::Rectangle<int> centredCard (juce::Point<int> cardSize, int designHeight) noexcept;
juce::Rectangle<int> presetBar (juce::Rectangle<int> header) noexcept;
juce::Rectangle<int> browser (juce::Rectangle<int> header) noexcept;

// The veiled stripe while bypassed, in window pixels: from the header's bottom to the help
// strip's top at `scale`, across the whole window; empty when nothing is left between them.
juce::Rectangle<int> bypassVeil (const Bands&, float scale, int windowWidth) noexcept;
} // namespace EditorLayout
