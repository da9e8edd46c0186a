#include "editor/EditorWindowSize.h"
#include "platform/IntegerText.h"
#include "platform/WindowWidth.h"
#include "presets/DefaultPreset.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

namespace EditorWindowSize
{
namespace
{
int storedWidth (const juce::String& text) noexcept
{
    return platform::clampWindowWidth (platform::readSaturatingInteger (text, 0));
}
} // namespace

int loadDefaultWidth (PluginProcessor& processor)
{
    int stateWidth = 0;
    {
        const juce::ScopedLock lock (processor.stateLock);
        stateWidth = storedWidth (processor.parameters.state.getProperty (ids::windowWidth).toString());
    }

    // The later sources are read only when the earlier ones hold nothing.
    const int extraWidth = stateWidth > 0 ? 0 : storedWidth (processor.getExtra (ids::windowWidth));
    const int presetWidth = stateWidth > 0 || extraWidth > 0 ? 0 : DefaultPreset::readWindowWidth();
    return WindowSizing::chooseOpeningWidth (stateWidth, extraWidth, presetWidth);
}

WindowSizing::UserArea fitToDisplay (juce::AudioProcessorEditor& editor)
{
    const auto area = WindowSizing::userAreaFor (editor);
    const auto limits = WindowSizing::limitsForDisplay (area);
    editor.setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);

    if (const auto shrunk = WindowSizing::shrunkToFit (editor.getLocalBounds(), limits))
        editor.setSize (shrunk->getWidth(), shrunk->getHeight());

    return area;
}

juce::Rectangle<int> computeBoundsForWidth (juce::AudioProcessorEditor& editor, int width, int designHeight)
{
    if (const auto* constrainer = editor.getConstrainer())
        return WindowSizing::boundsForWidth (width, constrainer->getMaximumWidth(), constrainer->getMaximumHeight(),
                                             designHeight);

    const auto limits = WindowSizing::limitsForDisplay (WindowSizing::userAreaFor (editor));
    return WindowSizing::boundsForWidth (width, limits.maxWidth, limits.maxHeight, designHeight);
}

bool displayChanged (const juce::Component& editor, const WindowSizing::UserArea& fittedTo)
{
    const auto area = WindowSizing::userAreaFor (editor);
    return area.has_value() && area != fittedTo;
}

void storeWindowWidth (PluginProcessor& processor, int width)
{
    const juce::ScopedLock lock (processor.stateLock);
    processor.parameters.state.setProperty (ids::windowWidth, width, nullptr);
}
} // namespace EditorWindowSize
