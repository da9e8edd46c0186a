#include "editor/widgets/TypedSliderEntry.h"

#include <cmath>

void applyTypedSliderValue (juce::Slider& slider, const juce::String& typedText)
{
    const auto text = typedText.trim();
    const double typed = text.getDoubleValue();

    if (text.isEmpty() || ! std::isfinite (typed))
        return;

    // The slider clamps and snaps as the parameter does; trying the value silently first
    // tells whether it would change at all.
    const double current = slider.getValue();
    slider.setValue (typed, juce::dontSendNotification);
    const double target = slider.getValue();
    slider.setValue (current, juce::dontSendNotification);

    if ((float) target != (float) current)
    {
        const juce::Slider::ScopedDragNotification gesture (slider);
        slider.setValue (target, juce::sendNotificationSync);
    }
}
