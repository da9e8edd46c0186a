#include "editor/widgets/ControlsRow.h"
#include "editor/HelpTexts.h"
#include "editor/widgets/KnobFaces.h"
#include "processor/StringIds.h"

namespace
{
const juce::String decibels { " dB" };
} // namespace

ControlsRow::ControlsRow (PhosphorTheme& t, juce::AudioProcessorValueTreeState& state)
    : theme (t),
      gainKnob (t, state, ids::gain, "GAIN", decibels, helpTexts::knobs()[0]),
      composureKnob (t, state, ids::composure, "COMPOSURE", {}, helpTexts::knobs()[1], drawComposureGlyph),
      gripKnob (t, state, ids::grip, "GRIP", {}, helpTexts::knobs()[2], drawGripGlyph),
      energyKnob (t, state, ids::energy, "ENERGY", {}, helpTexts::knobs()[3]),
      foresightKnob (t, state, ids::foresight, "FORESIGHT", {}, helpTexts::knobs()[4]),
      ceilingKnob (t, state, ids::ceiling, "CEILING", decibels, helpTexts::knobs()[5]),
      knobs { &gainKnob, &composureKnob, &gripKnob, &energyKnob, &foresightKnob, &ceilingKnob }
{
    theme.addListener (this);

    for (auto* knob : knobs)
        addAndMakeVisible (knob);
}

ControlsRow::~ControlsRow() { theme.removeListener (this); }

void ControlsRow::setHelpCallback (std::function<void (const juce::String&)> callback)
{
    for (auto* knob : knobs)
        knob->onHelpText = callback;
}

void ControlsRow::resized()
{
    const int height = getHeight();
    const int column = getWidth() / knobCount;
    int x = 0;
    int rest = getWidth();

    for (auto* knob : knobs)
    {
        const int width = juce::jmin (rest, column);
        knob->setBounds (x, 0, width, height);
        knob->getSlider().setMouseDragSensitivity (juce::jmax (1, (int) ((float) width * dragShareOfColumn)));
        x += width;
        rest -= width;
    }
}

void ControlsRow::paint (juce::Graphics& g)
{
    g.fillAll (theme.getBackground());
    g.setColour (theme.getColour (glow::frame));
    g.drawLine (0.0f, 0.5f, (float) getWidth(), 0.5f, 1.0f);
}
