#include "browser/BrowserPanels.h"

#include "browser/BrowserPalette.h"

// The warning panel's layout and painting. Every length is k * u, u = width / 576, rounded.

namespace
{
struct WarningScale
{
    explicit WarningScale (int width) : u ((float) width / 576.0f) {}
    int operator() (float k) const { return juce::roundToInt (k * u); }
    float u;
};
} // namespace

void BrowserWarningPanel::resized()
{
    const WarningScale s (getWidth());
    cancelButton.setVisible (! okOnly);

    const auto gh = juce::jmax (0, getHeight() - 2 * s (12));
    const auto rh = juce::jmin (gh, s (24));
    juce::Rectangle<int> row (s (16), s (12) + gh - rh, juce::jmax (0, getWidth() - 2 * s (16)), rh);

    placeOkAndCancel (row, s (90), s (8), okButton, okOnly ? nullptr : &cancelButton);
}

void BrowserWarningPanel::paint (juce::Graphics& g)
{
    activateBrowserPalette (this);
    const WarningScale s (getWidth());
    const auto u = s.u;
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (browserColour (paletteEntry::panelFill));
    g.fillRoundedRectangle (bounds, 6.0f * u);
    g.setColour (browserColour (paletteEntry::outline));
    g.drawRoundedRectangle (bounds, 6.0f * u, 1.4f * u);

    g.setColour (browserColour (paletteEntry::text));
    g.setFont (juce::Font (12.0f * u));
    const juce::Rectangle<int> area (s (16), s (12), juce::jmax (0, getWidth() - 2 * s (16)),
                                     juce::jmax (0, getHeight() - 2 * s (12) - s (32)));
    g.drawFittedText (questionText, area, juce::Justification::centredTop, 4);
}
