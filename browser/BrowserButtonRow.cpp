#include "browser/BrowserButtonRow.h"

#include "browser/BrowserGeometry.h"
#include "browser/BrowserPalette.h"

void BrowserButtonRow::layout (juce::Rectangle<int> row, int browserWidth)
{
    const BrowserScale s (browserWidth);
    const auto gap = s (6);
    const auto buttonWidth = (row.getWidth() - 5 * gap) / 6;
    auto x = row.getX();
    auto left = row.getWidth();
    for (auto* button : buttons())
    {
        const auto w = juce::jlimit (0, juce::jmax (0, left), buttonWidth);
        button->setBounds (x, row.getY(), w, row.getHeight());
        left -= w;
        const auto step = juce::jmin (gap, juce::jmax (0, left));
        left -= step;
        x += w + step;
    }
}

void BrowserButtonRow::applyColours()
{
    for (auto* button : buttons())
    {
        button->setColour (juce::TextButton::buttonColourId, browserColour (paletteEntry::browserButtonFill));
        button->setColour (juce::TextButton::textColourOffId, browserColour (paletteEntry::text));
    }
}
