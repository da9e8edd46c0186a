// The editor's side of the help strip: hover help from every widget, the strip's own line, the
// click that switches the help lines, and the resting line the state tick keeps.
#include "editor/HelpTexts.h"
#include "editor/PluginEditor.h"
#include "browser/QMBankBrowser.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"

namespace
{
constexpr int helpLinesOnStatusMs = 2500;

bool helpLinesOn() noexcept
{
    return tooltipsOn.load (std::memory_order_relaxed) != 0;
}
} // namespace

void PluginEditor::wireHoverHelp()
{
    const auto forward = [this] (const juce::String& text) { showHoverHelp (text); };
    metering.setHelpCallback (forward);
    controls.setHelpCallback (forward);
    utilityRow.onHelpText = forward;
    header.onHelpText = forward;
}

bool PluginEditor::isHelpOverlayOpen() const
{
    return versionWindow.openFlag != 0 || gestureCard.isVisible() || menu.isVisible()
           || (browser != nullptr && browser->isVisible());
}

void PluginEditor::showHoverHelp (const juce::String& text)
{
    if (isTransientMessageActive())
        return;

    helpStrip.setHelpText (hoverHelp::lineFor (text, helpLinesOn(), isHelpOverlayOpen()));
}

void PluginEditor::showMenuHelp (const juce::String& text)
{
    if (isTransientMessageActive())
        return;

    helpStrip.setHelpText (hoverHelp::lineFor (text, helpLinesOn(), false));
}

void PluginEditor::BarHoverHelp::mouseEnter (const juce::MouseEvent&) { editor->showHoverHelp (helpTexts::presetBarLine()); }
void PluginEditor::BarHoverHelp::mouseExit (const juce::MouseEvent&) { editor->showHoverHelp ({}); }

void PluginEditor::keepHelpStripResting()
{
    // A menu that closed takes its help line with it.
    const bool menuVisible = menu.isVisible();
    if (menuWasVisible && ! menuVisible)
        showHoverHelp ({});
    menuWasVisible = menuVisible;

    if (isTransientMessageActive())
        return;

    if (! helpLinesOn())
    {
        if (helpStrip.getHelpText().isNotEmpty())
            helpStrip.setHelpText ({});

        return;
    }

    const auto resting = helpTexts::restingLine();

    // An open menu keeps its own help lines.
    if (! menuVisible && (helpStrip.getHelpText().isEmpty() || isHelpOverlayOpen()) && helpStrip.getHelpText() != resting)
        helpStrip.setHelpText (resting);
}

void PluginEditor::toggleTooltips()
{
    const bool on = tooltipsOn.fetch_xor (1) == 0;
    storeGlobalUiSwitch (tooltipsOn, ids::tooltipOn, on);

    statusDeadlineMs = 0;
    statusActive = false;

    if (on)
        showStatus (helpTexts::restingLine(), helpLinesOnStatusMs);
    else
        helpStrip.setHelpText ({});
}

juce::Rectangle<float> PluginEditor::helpStripAreaInEditor() const
{
    return helpStrip.getBoundsInParent().toFloat(); // with the strip's scale transform
}

void PluginEditor::mouseMove (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;

    if (! isHelpOverlayOpen() && helpStripAreaInEditor().contains (e.position))
    {
        showHoverHelp (helpTexts::stripLine());
        overStrip = true;
        return;
    }

    if (overStrip)
        showHoverHelp ({});

    overStrip = false;
}

void PluginEditor::mouseExit (const juce::MouseEvent&)
{
    if (! overStrip)
        return;

    overStrip = false;
    showHoverHelp ({});
}

void PluginEditor::mouseDown (const juce::MouseEvent& e)
{
    // An open version window closes on a click beside its card.
    bool closedVersionWindow = false;
    if (versionWindow.openFlag != 0
        && ! versionWindow.getBoundsInParent().toFloat().contains (getLocalPoint (e.eventComponent, e.position)))
    {
        versionWindow.openFlag = 0;
        versionWindow.setVisible (false);
        closedVersionWindow = true;
    }

    if (closedVersionWindow)
        return;

    if (e.eventComponent != this || isHelpOverlayOpen())
        return;

    const bool otherButton = e.mods.isRightButtonDown() || e.mods.isMiddleButtonDown();

    if (stripClicks.shouldToggle (now(), e.getNumberOfClicks(), otherButton, helpStripAreaInEditor().contains (e.position)))
        toggleTooltips();
}
