#include "editor/widgets/PhosphorKnob.h"
#include "editor/widgets/TypedSliderEntry.h"
#include "editor/widgets/TrackedText.h"

#include <cmath>

namespace
{
const juce::String decibelUnit { " dB" };

constexpr float rotaryStart = juce::MathConstants<float>::pi * 7.0f / 6.0f;
constexpr float rotaryEnd = juce::MathConstants<float>::pi * 17.0f / 6.0f;
} // namespace

PhosphorKnob::PhosphorKnob (PhosphorTheme& t, juce::AudioProcessorValueTreeState& state, juce::String parameterId,
                            juce::String knobName, juce::String knobUnit, juce::String knobHelpText, Face knobFace)
    : theme (t), name (std::move (knobName)), unit (std::move (knobUnit)), helpText (std::move (knobHelpText)),
      face (std::move (knobFace))
{
    theme.addListener (this);

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setRotaryParameters (rotaryStart, rotaryEnd, true);
    slider.setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (slider);

    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setFont (theme.getFont (valueFontSize));
    valueLabel.setEditable (true, false, false);
    valueLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    valueLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    applyLabelColours();
    addAndMakeVisible (valueLabel);
    valueLabel.addMouseListener (this, false);

    valueLabel.onTextChange = [this] { applyTypedText(); };
    valueLabel.getEditText = [this] { return getEditText(); };

    // Before the value callback, so that the attachment's first update does not reach the label.
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, slider);
    slider.onValueChange = [this] { onSliderValueChanged(); };
    valueLabel.setText (getValueText(), juce::dontSendNotification);
    slider.addMouseListener (this, false);
}

PhosphorKnob::~PhosphorKnob()
{
    slider.removeMouseListener (this);
    valueLabel.removeMouseListener (this);
    theme.removeListener (this);
}

void PhosphorKnob::mouseEnter (const juce::MouseEvent&)
{
    if (onHelpText != nullptr)
        onHelpText (helpText);
}

void PhosphorKnob::mouseExit (const juce::MouseEvent&)
{
    if (onHelpText != nullptr)
        onHelpText ({});
}

void PhosphorKnob::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int caption = juce::roundToInt ((float) h * 0.35f);
    const int knobArea = juce::jmin (h, h - caption);
    const int side = juce::jmin (knobArea, w);

    slider.setBounds ((w - side) / 2, (knobArea - side) / 2, side, side);
    // Centred on the caption band's lower quarter; it may reach past the knob's bottom edge.
    valueLabel.setBounds (w / 2 - 35, h - caption / 4 - 11, 70, 22);
}

void PhosphorKnob::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const int h = getHeight();
    const int caption = juce::roundToInt ((float) h * 0.3f);
    const int clipped = juce::jmin (caption, h);
    const float top = (float) (h - clipped);
    const float height = juce::jmin ((float) clipped, (float) caption * 0.5f);

    g.setColour (theme.getColour (glow::secondary));
    g.setFont (theme.getFont (captionFontSize));

    if (face == nullptr)
    {
        TrackedText::draw (g, name, { 0.0f, top, w, height }, captionTracking);
        return;
    }

    // Glyph, a 4-pixel gap and the caption, centred together.
    const float captionWidth = TrackedText::width (g.getCurrentFont(), name, captionTracking);
    const float x = (w - (height + 4.0f + captionWidth)) * 0.5f;
    face (g, { x, top, height, height }, theme);
    g.setColour (theme.getColour (glow::secondary));
    TrackedText::draw (g, name, { std::round (x + height + 4.0f), top, std::ceil (captionWidth), height }, captionTracking);
}

void PhosphorKnob::themeChanged()
{
    valueLabel.setFont (theme.getFont (valueFontSize));
    applyLabelColours();
    repaint();
}

void PhosphorKnob::applyLabelColours()
{
    valueLabel.setColour (juce::Label::backgroundWhenEditingColourId, theme.getBackground().brighter (0.06f));
    valueLabel.setColour (juce::Label::outlineWhenEditingColourId, theme.getColour (glow::secondary));
    valueLabel.setColour (juce::Label::textWhenEditingColourId, theme.getColour (glow::lit));
    refreshLabelColour();
}

void PhosphorKnob::refreshLabelColour()
{
    valueLabel.setColour (juce::Label::textColourId, theme.getColour (getLabelBrightness()));
}

juce::String PhosphorKnob::getValueText() const
{
    const double value = slider.getValue();

    if (unit == decibelUnit)
        return (value > 0.0 ? "+" : "") + juce::String (value, 1) + unit;

    return juce::String (juce::roundToInt (value));
}

juce::String PhosphorKnob::getEditText() const
{
    auto text = getValueText();

    if (unit.isNotEmpty() && text.contains (unit))
        text = text.upToLastOccurrenceOf (unit, false, false);

    return text.trim();
}

void PhosphorKnob::applyTypedText()
{
    applyTypedSliderValue (slider, valueLabel.getText());
    valueLabel.setText (getValueText(), juce::dontSendNotification);
    refreshLabelColour();
}

void PhosphorKnob::onSliderValueChanged()
{
    valueLabel.setText (getValueText(), juce::dontSendNotification);
    refreshLabelColour();
    repaint();
}
