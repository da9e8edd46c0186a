#include "browser/BrowserPanels.h"

#include <algorithm>

#include "browser/BrowserPalette.h"

// The backdrop behind an open panel. The picture is taken once when a panel opens (and when
// the browser is resized under it) and blurred at a quarter of the size, so it stays cheap.

juce::Image BrowserPanelScrim::blurredPicture (juce::Component& browser, const std::vector<juce::Component*>& skipped)
{
    const auto width = juce::jmax (1, browser.getWidth()), height = juce::jmax (1, browser.getHeight());
    juce::Image picture (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (picture);
        browser.paint (g);
        for (auto* child : browser.getChildren())
        {
            if (! child->isVisible() || std::find (skipped.begin(), skipped.end(), child) != skipped.end())
                continue;
            juce::Graphics::ScopedSaveState keep (g);
            g.setOrigin (child->getPosition());
            g.reduceClipRegion (child->getLocalBounds());
            child->paintEntireComponent (g, true);
        }
        browser.paintOverChildren (g);
    }

    const auto small = picture.rescaled (juce::jmax (1, width / 4), juce::jmax (1, height / 4),
                                         juce::Graphics::highResamplingQuality);
    juce::Image blurred (juce::Image::ARGB, small.getWidth(), small.getHeight(), true);
    juce::ImageConvolutionKernel kernel (5);
    kernel.createGaussianBlur (2.0f);
    kernel.applyToImage (blurred, small, small.getBounds());
    return blurred;
}

void BrowserPanelScrim::setPicture (juce::Image blurred, juce::Rectangle<int> panelBounds)
{
    picture = std::move (blurred);
    panel = panelBounds;
}

void BrowserPanelScrim::paint (juce::Graphics& g)
{
    activateBrowserPalette (this);

    if (picture.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImage (picture, getLocalBounds().toFloat());
    }

    g.setColour (browserColour (paletteEntry::shade).withAlpha (0.45f));
    g.fillAll();

    if (panel.getWidth() > 0 && panel.getHeight() > 0)
    {
        const auto radius = juce::jmax (6, panel.getWidth() / 30);
        juce::DropShadow (browserColour (paletteEntry::shade).withAlpha (0.85f), radius, {}).drawForRectangle (g, panel);
    }
}
