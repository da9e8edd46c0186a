#include "editor/ComponentWalks.h"

namespace
{
template <typename Visit>
void forEachDescendant (juce::Component& root, Visit&& visit)
{
    for (auto* child : root.getChildren())
    {
        visit (*child);
        forEachDescendant (*child, visit);
    }
}
} // namespace

void removeButtonKeyboardFocus (juce::Component& root)
{
    forEachDescendant (root, [] (juce::Component& c) {
        if (dynamic_cast<juce::Button*> (&c) != nullptr)
            c.setWantsKeyboardFocus (false);
    });
}

void removeSliderClickResetModifiers (juce::Component& root)
{
    forEachDescendant (root, [] (juce::Component& c) {
        if (auto* slider = dynamic_cast<juce::Slider*> (&c); slider != nullptr && slider->isDoubleClickReturnEnabled())
            slider->setDoubleClickReturnValue (true, slider->getDoubleClickReturnValue(), juce::ModifierKeys());
    });
}
