#include "editor/widgets/FineTuneSlider.h"
#include "processor/GlobalSettings.h"

void FineTuneSlider::mouseDown (const juce::MouseEvent& e)
{
    // The fine mode is JUCE's velocity mode, entered by the key (or button) that swaps modes.
    const auto swapModifier = e.mods.isLeftButtonDown()    ? juce::ModifierKeys::ctrlModifier
                              : e.mods.isRightButtonDown() ? juce::ModifierKeys::rightButtonModifier
                                                           : 0;

    if (swapModifier != 0)
        setVelocityModeParameters (fineSensitivity, fineThreshold, fineOffset, true,
                                   (juce::ModifierKeys::Flags) swapModifier);

    juce::Slider::mouseDown (e);
}

void FineTuneSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Swallowed, not passed on: with the wheel switch off nothing behind the knob scrolls either.
    if (wheel.isInertial || wheelOn.load (std::memory_order_relaxed) == 0)
        return;

    juce::Slider::mouseWheelMove (e, wheel);
}

void FineTuneSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isDoubleClickReturnEnabled() && getValue() == snapValue (getDoubleClickReturnValue(), notDragging))
        return;

    juce::Slider::mouseDoubleClick (e);
}
