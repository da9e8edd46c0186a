#pragma once

#include "editor/PhosphorTheme.h"
#include "editor/widgets/EditableValueLabel.h"
#include "editor/widgets/FineTuneSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// The editor's rotary control: a knob drawn by the editor's look-and-feel, a caption under it
// (with an optional glyph) and a value label that shows the value and takes a typed one. The
// knob reaches its parameter only through a slider attachment. Message thread.
class PhosphorKnob : public juce::Component,
                     public PhosphorTheme::Listener
{
public:
    using Face = std::function<void (juce::Graphics&, juce::Rectangle<float>, PhosphorTheme&)>;

    // A parameter ID the tree does not hold leaves the knob a free slider that moves nothing.
    PhosphorKnob (PhosphorTheme&, juce::AudioProcessorValueTreeState&, juce::String parameterId,
                  juce::String name, juce::String unit, juce::String helpText, Face face = {});
    ~PhosphorKnob() override;

    // Hover help: the knob's text while the mouse is over it or its children, "" on leaving.
    std::function<void (const juce::String&)> onHelpText;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The value label's glow level.
    virtual float getLabelBrightness() const { return glow::primary; }

    void themeChanged() override;

    // "+1.5 dB", "0.0 dB", "-3.0 dB" for dB knobs; whole numbers without a unit otherwise.
    juce::String getValueText() const;
    // The value text without its unit, for the label's editor.
    juce::String getEditText() const;
    // The label's committed text: a finite number different from the value becomes the new
    // value in one host gesture (clamped and snapped to the range); the label shows the value.
    void applyTypedText();

    FineTuneSlider& getSlider() noexcept { return slider; }
    EditableValueLabel& getValueLabel() noexcept { return valueLabel; }
    const juce::String& getName() const noexcept { return name; }
    const juce::String& getHelpText() const noexcept { return helpText; }

    static constexpr float captionTracking = 2.0f;
    static constexpr float captionFontSize = 10.0f;
    static constexpr float valueFontSize = 12.0f;

protected:
    void refreshLabelColour();

    PhosphorTheme& theme;
    FineTuneSlider slider;
    EditableValueLabel valueLabel;

private:
    void onSliderValueChanged();
    void applyLabelColours();

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::String name;
    juce::String unit;
    juce::String helpText;
    Face face;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhosphorKnob)
};
