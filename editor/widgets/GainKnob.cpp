#include "editor/widgets/GainKnob.h"

GainKnob::GainKnob (PhosphorTheme& t, juce::AudioProcessorValueTreeState& state, juce::String parameterId,
                    juce::String knobName, juce::String knobUnit, juce::String knobHelpText)
    : PhosphorKnob (t, state, std::move (parameterId), std::move (knobName), std::move (knobUnit), std::move (knobHelpText))
{
}

void GainKnob::setEmphasised (bool shouldBeEmphasised)
{
    if (emphasised == shouldBeEmphasised)
        return;

    emphasised = shouldBeEmphasised;
    refreshLabelColour();
}
