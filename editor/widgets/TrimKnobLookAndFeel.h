#pragma once

#include "editor/PhosphorTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The loudness panel's TRIM knob: a 56-unit ring design whose pointer sits at the top for
// 0 dB and sweeps 135 degrees to either end whatever the range's asymmetry (-12..+6 dB), with
// a value arc from the top. Its colours are the phosphor's tints (PhosphorTints). Message thread.
class TrimKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit TrimKnobLookAndFeel (PhosphorTheme& t) : theme (t) {}

    // The pointer angle in degrees for a value: +135 at the maximum, -135 at the minimum.
    static float pointerAngleDegrees (double value, double minimum, double maximum) noexcept;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    PhosphorTheme& theme;
};
