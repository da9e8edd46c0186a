#include "editor/widgets/ControlsRow.h"
#include "editor/widgets/KnobFaces.h"
#include "processor/StringIds.h"

namespace
{
const juce::String decibels { " dB" };

juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
} // namespace

ControlsRow::ControlsRow (PhosphorTheme& t, juce::AudioProcessorValueTreeState& state)
    : theme (t),
      gainKnob (t, state, ids::gain, "GAIN", decibels,
                "Allowed gain for the engine to use while keeping the audio stabilized."),
      composureKnob (t, state, ids::composure, "COMPOSURE", {},
                     utf8 ("How anchored the limiter feels \xe2\x80\x94 Dynamic to Composed"), drawComposureGlyph),
      gripKnob (t, state, ids::grip, "GRIP", {},
                utf8 ("How tightly the limiter holds onto peaks \xe2\x80\x94 Loose to Tight"), drawGripGlyph),
      energyKnob (t, state, ids::energy, "ENERGY", {}, utf8 ("How alive the output sounds \xe2\x80\x94 Calm to Energetic")),
      foresightKnob (t, state, ids::foresight, "FORESIGHT", {},
                     utf8 ("How far ahead the limiter reads \xe2\x80\x94 Reactive to Anticipating")),
      ceilingKnob (t, state, ids::ceiling, "CEILING", decibels,
                   utf8 ("Final true-peak output limit \xe2\x80\x94 output should land at this value")),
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
    g.setColour (theme.getColour (0.18f));
    g.drawLine (0.0f, 0.5f, (float) getWidth(), 0.5f, 1.0f);
}
