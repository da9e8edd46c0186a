// The editor window's size: the opening width, the display's limits, the width kept in the
// state and in the Default preset, and a width restored by the host right after opening.
#include "browser/QMBankBrowser.h"
#include "editor/EditorLayout.h"
#include "editor/EditorWindowSize.h"
#include "editor/PluginEditor.h"
#include "presets/DefaultPreset.h"

#include <cmath>

int PluginEditor::loadDefaultWidth() { return EditorWindowSize::loadDefaultWidth (processor); }

juce::Rectangle<int> PluginEditor::computeBoundsForWidth (int width)
{
    return EditorWindowSize::computeBoundsForWidth (*this, width, designHeight);
}

void PluginEditor::fitToDisplay() { windowSize.fittedTo (EditorWindowSize::fitToDisplay (*this)); }

void PluginEditor::moved()
{
    if (EditorWindowSize::displayChanged (*this, windowSize.fittedArea()))
        fitToDisplay();
}

void PluginEditor::storeWindowWidth() { EditorWindowSize::storeWindowWidth (processor, getWidth()); }

bool PluginEditor::sizeMatchesMemo (juce::Rectangle<int> size) const { return windowSize.matchesOwnSize (size); }

void PluginEditor::applyStateWidth()
{
    const int restored = processor.savedWindowWidth.load();

    // Only a state restored right after the editor opened resizes the window, and only while
    // the window has the size the editor gave it: one the user or the host has resized
    // meanwhile is left alone.
    if (! windowSize.restoredWidthMayApply (restored, now()) || ! sizeMatchesMemo (getLocalBounds()))
        return;

    const auto bounds = computeBoundsForWidth (juce::jmax (restored, WindowSizing::minimumWidth));

    if (bounds.getWidth() == windowSize.ownSize().getWidth())
        return;

    setBounds (bounds.withPosition (getPosition()));
    windowSize.rememberOwnSize (getLocalBounds());
}

bool PluginEditor::setDefaultSize()
{
    storeWindowWidth();
    const bool written = DefaultPreset::writeWindowWidth (getWidth());

    if (written)
    {
        const auto loadedPath = processor.getLoadedPresetPath();

        // The loaded Default's recorded file time follows the rewritten file.
        if (loadedPath.isNotEmpty() && loadedPath.equalsIgnoreCase (DefaultPreset::path()))
            processor.setLoadedPreset (loadedPath, processor.getLoadedPresetName());

        // The open browser lists the rewritten Default now, so that its next poll does not
        // report the user's own write as a change on disk. A panel keeps the lists as they are.
        if (browser != nullptr && browser->isVisible() && ! browser->isPanelOpen())
            browser->refreshAll();
    }

    markStateChanged();
    return written;
}

//==================================================================================================
int PluginEditor::hasFractionalScale() const
{
    const auto* top = getTopLevelComponent();
    const double product = (double) juce::Component::getApproximateScaleFactorForComponent (this)
                           * (double) (top != nullptr ? top->getDesktopScaleFactor() : 1.0f);
    return std::abs (product - std::round (product)) > 0.001 ? 1 : 0;
}

void PluginEditor::reconcileHostSize()
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_VST3 || getParentComponent() == nullptr)
        return;

    switch (windowSize.settleHostSize (getLocalBounds(), hasFractionalScale()))
    {
        case WindowSizing::Memory::HostSizeStep::keepOwnWidth:
            EditorWindowSize::storeWindowWidth (processor, windowSize.ownSize().getWidth());
            break;
        case WindowSizing::Memory::HostSizeStep::nudgeToOwnSize:
            nudgeToSize (windowSize.ownSize());
            break;
        case WindowSizing::Memory::HostSizeStep::none:
            break;
    }
}

void PluginEditor::trackParentSize()
{
    auto* parent = getParentComponent();

    if (processor.wrapperType != juce::AudioProcessor::wrapperType_VST3 || parent == nullptr)
        return;

    const auto size = getLocalBounds();

    if (windowSize.parentMismatchNeedsNudge (size, getLocalArea (parent, parent->getLocalBounds()), hasFractionalScale()))
        nudgeToSize (size);
}

void PluginEditor::nudgeToSize (juce::Rectangle<int> target)
{
    for (const int step : { -1, 1 })
    {
        auto candidate = target.withSize (target.getWidth() + step, target.getHeight() + step);

        if (auto* sizeRules = getConstrainer())
        {
            auto limited = candidate;
            sizeRules->checkBounds (limited, getBounds().withSize (target.getWidth(), target.getHeight()),
                                    juce::Desktop::getInstance().getDisplays().getTotalBounds (true), false, false,
                                    true, true);
            candidate = limited;
        }

        if (candidate.getWidth() == target.getWidth() && candidate.getHeight() == target.getHeight())
            continue;

        setSize (candidate.getWidth(), candidate.getHeight());

        if (getWidth() != target.getWidth() || getHeight() != target.getHeight())
        {
            setSize (target.getWidth(), target.getHeight());
            return;
        }
    }
}

int PluginEditor::contentHeightAboveStrip() const
{
    return juce::jlimit (1, designHeight, EditorLayout::bands (designHeight, helpStripCanvasHeight()).helpStrip.getY());
}
