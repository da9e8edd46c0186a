// The editor window's size: the opening width, the display's limits, the width kept in the
// state and in the Default preset, and a width restored by the host right after opening.
#include "browser/QMBankBrowser.h"
#include "editor/EditorLayout.h"
#include "editor/EditorWindowSize.h"
#include "editor/PluginEditor.h"
#include "presets/DefaultPreset.h"

#include <cmath>

namespace
{
constexpr juce::uint32 restoredWidthWindowMs = 2000;  // only a restore right after opening resizes
} // namespace

int PluginEditor::loadDefaultWidth() { return EditorWindowSize::loadDefaultWidth (processor); }

juce::Rectangle<int> PluginEditor::computeBoundsForWidth (int width)
{
    return EditorWindowSize::computeBoundsForWidth (*this, width, designHeight);
}

void PluginEditor::fitToDisplay() { displayAreaMemo = EditorWindowSize::fitToDisplay (*this); }

void PluginEditor::moved()
{
    if (EditorWindowSize::displayChanged (*this, displayAreaMemo))
        fitToDisplay();
}

void PluginEditor::storeWindowWidth() { EditorWindowSize::storeWindowWidth (processor, getWidth()); }

bool PluginEditor::sizeMatchesMemo (juce::Rectangle<int> size) const
{
    const double memoHeight = sizeMemo.getHeight() < 2 ? 1.0 : (double) sizeMemo.getHeight();
    const double ratio = (double) sizeMemo.getWidth() / memoHeight;
    return std::abs (size.getWidth() - sizeMemo.getWidth()) <= (int) std::ceil (ratio) + 1
        && std::abs (size.getHeight() - sizeMemo.getHeight()) <= (int) std::ceil (1.0 / ratio) + 1;
}

void PluginEditor::rememberOwnSize()
{
    sizeMemo = getLocalBounds();
    sizeSettleTicks = 2;
    lastWidth = committedWidth = getWidth();
}

void PluginEditor::applyStateWidth()
{
    const int restored = processor.savedWindowWidth.load();

    if (restored <= 0 || sizeMemo.getWidth() <= 0 || sizeMemo.getHeight() <= 0)
        return;

    // A wrap-safe age: only a state restored right after the editor opened resizes the window.
    if (now() - openedAtMs > restoredWidthWindowMs)  // unsigned: the elapsed time across a wrap
        return;

    // A window that the user or the host has resized meanwhile is left alone.
    if (! sizeMatchesMemo (getLocalBounds()))
        return;

    const auto bounds = computeBoundsForWidth (juce::jmax (restored, WindowSizing::minimumWidth));

    if (bounds.getWidth() == sizeMemo.getWidth())
        return;

    setBounds (bounds.withPosition (getPosition()));
    rememberOwnSize();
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
namespace
{
bool isWithin (juce::Rectangle<int> size, juce::Rectangle<int> other, int tolerance)
{
    return std::abs (size.getWidth() - other.getWidth()) <= tolerance
        && std::abs (size.getHeight() - other.getHeight()) <= tolerance;
}
} // namespace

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

    if (sizeSettleTicks <= 0)
        return;

    --sizeSettleTicks;
    const auto size = getLocalBounds();

    if ((sizeMemo.getPosition().isOrigin() && size == sizeMemo) || sizeMemo.getWidth() <= 0 || sizeMemo.getHeight() <= 0)
        return;

    const int tolerance = hasFractionalScale();
    const auto acceptHostSize = [this]
    {
        EditorWindowSize::storeWindowWidth (processor, sizeMemo.getWidth());
        lastWidth = committedWidth = getWidth();
    };

    sizeSettleTicks = 0;

    // A host's rounding of a fractional scale: the editor keeps its own width in the state.
    if (isWithin (size, sizeMemo, tolerance))
        acceptHostSize();
    else if (sizeMatchesMemo (size))
        tolerance == 0 ? nudgeToSize (sizeMemo) : acceptHostSize();
}

void PluginEditor::trackParentSize()
{
    auto* parent = getParentComponent();

    if (processor.wrapperType != juce::AudioProcessor::wrapperType_VST3 || parent == nullptr)
        return;

    const auto size = getLocalBounds();
    const auto parentArea = getLocalArea (parent, parent->getLocalBounds());
    auto& memo = parentMismatch;

    if (isWithin (size, parentArea, hasFractionalScale()))
    {
        memo = {};
        return;
    }

    // A size that moved on by more than 2 pixels is a new mismatch and may be nudged again.
    if (! isWithin (size, memo.editorSize, 2))
        memo.nudges = 0;

    // The same mismatch twice in a row: the host did not follow the editor's size, so the
    // editor nudges it once.
    if (memo.seen && memo.nudges == 0 && memo.editorSize == size && memo.parentArea == parentArea)
    {
        nudgeToSize (size);
        ++memo.nudges;
    }

    memo.seen = true;
    memo.editorSize = size;
    memo.parentArea = parentArea;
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
