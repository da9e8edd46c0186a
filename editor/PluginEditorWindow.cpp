// The editor window's size: the opening width, the display's limits, the width kept in the
// state and in the Default preset, and a width restored by the host right after opening.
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

        // browser: refreshAll when it is open without its save or warning panel.
    }

    markStateChanged();
    return written;
}

int PluginEditor::contentHeightAboveStrip() const
{
    return juce::jlimit (1, designHeight, EditorLayout::bands (designHeight, helpStripCanvasHeight()).helpStrip.getY());
}
