#include "editor/widgets/OverlayPanel.h"

#include "editor/PhosphorPalette.h"

void paintOverlayPanel (juce::Graphics& g, int width, int height)
{
    const auto& palette = getCurrentPalette();
    const auto w = (float) width;
    const auto h = (float) height;

    g.setColour (palette[paletteEntry::menuFill]);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
    g.setColour (palette[paletteEntry::outline]);
    g.drawRoundedRectangle (0.7f, 0.7f, juce::jmax (w - 1.4f, 0.0f), juce::jmax (h - 1.4f, 0.0f), 6.0f, 1.4f);
}
