#pragma once

#include "editor/PhosphorTheme.h"
#include "editor/widgets/ForesightKnob.h"
#include "editor/widgets/GainKnob.h"
#include "editor/widgets/PhosphorKnob.h"

#include <array>
#include <functional>

// The strip of the six main knobs under the meters: GAIN, COMPOSURE, GRIP, ENERGY, FORESIGHT
// and CEILING, each on its parameter, in equal columns flush left. Message thread.
class ControlsRow : public juce::Component,
                    public PhosphorTheme::Listener
{
public:
    ControlsRow (PhosphorTheme&, juce::AudioProcessorValueTreeState&);
    ~ControlsRow() override;

    // Installs the hover-help feed in all six knobs.
    void setHelpCallback (std::function<void (const juce::String&)>);

    // Appends the six value labels, in knob order, to a Tab chain: anything with
    // add (EditableValueLabel*).
    template <typename TabChain>
    void linkValueLabelTabs (TabChain& chain)
    {
        for (auto* knob : knobs)
            chain.add (&knob->getValueLabel());
    }

    void paint (juce::Graphics&) override;
    void resized() override;
    void themeChanged() override { repaint(); }

    static constexpr int knobCount = 6;
    // A full-range drag takes this share of a column's width.
    static constexpr float dragShareOfColumn = 0.7f;

private:
    PhosphorTheme& theme;

public:
    GainKnob gainKnob;
    PhosphorKnob composureKnob;
    PhosphorKnob gripKnob;
    PhosphorKnob energyKnob;
    ForesightKnob foresightKnob;
    PhosphorKnob ceilingKnob;

    const std::array<PhosphorKnob*, knobCount> knobs;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlsRow)
};
