// The editor's layout on its design canvas, its painting, the bypass veil and the overlay mode.
#include "editor/EditorLayout.h"
#include "editor/HelpTexts.h"
#include "editor/PluginEditor.h"
#include "browser/QMBankBar.h"
#include "browser/QMBankBrowser.h"
#include "processor/GlobalSettings.h"

namespace
{
constexpr juce::uint8 bypassVeilAlpha = 0x9E;
constexpr int backdropBlurSize = 7;
constexpr float backdropBlurRadius = 3.0f;
} // namespace

void PluginEditor::resized()
{
    if (getWidth() < 1 || getHeight() < 1)
        return;

    scale = (float) getWidth() / (float) designWidth;
    const auto transform = juce::AffineTransform::scale (scale);
    const auto place = [&transform] (juce::Component& child, juce::Rectangle<int> canvasBounds) {
        child.setBounds (canvasBounds);
        child.setTransform (transform);
    };

    if (menu.isVisible())
    {
        menu.setTransform (transform);
        menu.getBackdrop().setTransform (transform);
    }

    storeWindowWidth();

    // The strip is fitted at its base size first; its tallest text then sets its height.
    helpStrip.setBounds (EditorLayout::bands (designHeight).helpStrip);
    const auto bands = EditorLayout::bands (designHeight, helpStrip.getRequiredHeight());

    place (header, bands.header);
    place (metering, bands.metering);
    place (controls, bands.controls);
    place (utilityRow, bands.utilityRow);
    place (helpStrip, bands.helpStrip);

    place (versionWindow, EditorLayout::versionWindow (designHeight));
    const auto card = gestureCard.computeCardSize ({ 0, 0, designWidth, designHeight });
    place (gestureCard, EditorLayout::centredCard ({ card.getWidth(), card.getHeight() }, designHeight));
    place (gestureCard.getBackdrop(), { 0, 0, designWidth, designHeight });

    if (bankBar != nullptr)
        place (*bankBar, EditorLayout::presetBar (bands.header));
    if (browser != nullptr)
        place (*browser, EditorLayout::browser (bands.header));
}

void PluginEditor::paint (juce::Graphics& g)
{
    if (isOverlayOpen() && overlayBackdrop.isValid())
    {
        g.drawImage (overlayBackdrop, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        g.setColour (overlayDim());
        g.fillAll();
        return;
    }

    g.fillAll (theme.getBackground());
}

void PluginEditor::paintOverChildren (juce::Graphics& g)
{
    if (! isBypassed() || isOverlayOpen())
        return;

    const auto veil = EditorLayout::bypassVeil (EditorLayout::bands (designHeight, helpStripCanvasHeight()), scale,
                                                getWidth());

    if (veil.isEmpty())
        return;

    // In this editor's pixels: a child's bounds in its parent include its scale transform.
    juce::RectangleList<int> veiled (veil);
    veiled.subtract (getLocalArea (&utilityRow.getBypassButton(), utilityRow.getBypassButton().getLocalBounds()));
    if (browser != nullptr && browser->isVisible())
        veiled.subtract (browser->getBoundsInParent());
    if (menu.isVisible())
        veiled.subtract (menu.getBoundsInParent());

    g.setColour (theme.getBackground().withAlpha (bypassVeilAlpha));
    g.fillRectList (veiled);
}

int PluginEditor::helpStripCanvasHeight() const
{
    return helpStrip.getHeight() > 0 ? helpStrip.getHeight() : EditorLayout::helpStripBaseHeight;
}

//==================================================================================================
void PluginEditor::registerOverlay (juce::Component& overlay)
{
    overlays.push_back (&overlay);
    overlay.addComponentListener (this);
}

bool PluginEditor::isOverlayOpen() const
{
    for (auto* overlay : overlays)
        if (overlay->isVisible())
            return true;

    return false;
}

void PluginEditor::setOverlayMode (bool restore)
{
    if (restore)
    {
        for (auto& child : hiddenForOverlay)
            if (auto* component = child.get())
                component->setVisible (true);

        hiddenForOverlay.clear();
        return;
    }

    menu.dismiss();

    if (! hiddenForOverlay.empty())
        return;

    for (auto* child : getChildren())
    {
        const bool isOverlay = std::find (overlays.begin(), overlays.end(), child) != overlays.end();

        if (child->isVisible() && ! isOverlay && dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr)
        {
            hiddenForOverlay.emplace_back (child);
            child->setVisible (false);
        }
    }
}

void PluginEditor::componentVisibilityChanged (juce::Component& component)
{
    if (std::find (overlays.begin(), overlays.end(), &component) == overlays.end() || isOverlayOpen())
        return;

    if (hiddenForOverlay.empty())
        return;

    setOverlayMode (true);
    repaint();
}

void PluginEditor::captureOverlayBackdrop()
{
    // The help strip at its resting text without a fade: the status text while one holds,
    // else the resting line with help lines on, else nothing.
    helpStrip.showTextNow (isTransientMessageActive() ? helpStrip.getHelpText()
                                                      : hoverHelp::lineFor ({}, tooltipsOn.load() != 0, false));

    overlayBackdrop = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    juce::ImageConvolutionKernel blur (backdropBlurSize);
    blur.createGaussianBlur (backdropBlurRadius);
    blur.applyToImage (overlayBackdrop, overlayBackdrop, overlayBackdrop.getBounds());
}
