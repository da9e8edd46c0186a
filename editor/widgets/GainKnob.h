#pragma once

#include "editor/widgets/PhosphorKnob.h"

// The GAIN knob: its value label can be emphasised (drawn in the theme's highlight colour),
// which the editor does while a fresh instance still needs its gain set. Message thread.
class GainKnob : public PhosphorKnob
{
public:
    GainKnob (PhosphorTheme&, juce::AudioProcessorValueTreeState&, juce::String parameterId, juce::String name,
              juce::String unit, juce::String helpText);

    float getLabelBrightness() const override { return emphasised ? glow::highlight : glow::primary; }

    // Recolours the value label at once; nothing when unchanged.
    void setEmphasised (bool shouldBeEmphasised);
    bool isEmphasised() const noexcept { return emphasised; }

private:
    bool emphasised = false;
};
