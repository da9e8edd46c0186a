// The editor's layout on its design canvas, its painting, the bypass veil and the overlay mode.
#include "editor/EditorLayout.h"
#include "editor/PluginEditor.h"
#include "processor/GlobalSettings.h"

namespace
{
constexpr juce::uint32 overlayDimColour = 0xFF232323;
constexpr float overlayDimOpacity = 0.2f;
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

    // menu and its backdrop: setTransform (transform) while the menu is visible.

    storeWindowWidth();

    // The help strip is fitted at its base size first; its tallest help text then sets its
    // height (normally the base 22).
    helpStrip.setBounds (EditorLayout::bands (designHeight).helpStrip);
    const auto bands = EditorLayout::bands (designHeight, helpStrip.getRequiredHeight());

    // header: place (header, bands.header).
    place (metering, bands.metering);
    place (controls, bands.controls);
    place (utilityRow, bands.utilityRow);
    place (helpStrip, bands.helpStrip);

    // versionWindow: place (versionWindow, EditorLayout::versionWindow (designHeight)).
    // Gesture card: place (gestureCard, EditorLayout::centredCard (its computeCardSize, designHeight))
    // and its backdrop on the whole canvas.
    // bankBar: place (*bankBar, EditorLayout::presetBar (bands.header)).
    // browser: place (*browser, EditorLayout::browser (bands.header)).
}

void PluginEditor::paint (juce::Graphics& g)
{
    if (isOverlayOpen() && overlayBackdrop.isValid())
    {
        g.drawImage (overlayBackdrop, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        g.setColour (juce::Colour (overlayDimColour).withMultipliedAlpha (overlayDimOpacity));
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
    // browser (when visible): veiled.subtract (browser->getBoundsInParent ());
    // menu (when visible): veiled.subtract (menu.getBoundsInParent ());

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

    // menu.dismiss ();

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
