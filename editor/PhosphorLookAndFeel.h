#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PhosphorTheme;

// The editor's own look-and-feel, set on the editor and so inherited by every child: the
// button font, JUCE's colour ids in the theme's inks, and the phosphor drawing of linear and
// rotary sliders. Reads the theme at paint time; after a theme change the editor calls
// applyThemeColours. Message thread.
class PhosphorLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit PhosphorLookAndFeel (PhosphorTheme& theme);

    void applyThemeColours();

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The thin bipolar line of a horizontal slider: a track, a segment from the centre to the
    // thumb, a centre tick and a thumb. `sliderPos` is in pixels.
    static void drawLineSlider (juce::Graphics&, const PhosphorTheme&, int x, int y, int width, int height, float sliderPos);

    // Where the parts of a rotary knob go (pixels and radians, clockwise from twelve o'clock).
    struct RotaryGeometry
    {
        float angle, radius, ringRadius, centreX, centreY, dotRadius;
    };

    static RotaryGeometry rotaryGeometry (int x, int y, int width, int height, float proportion,
                                          float startAngle, float endAngle) noexcept;

private:
    PhosphorTheme* theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhosphorLookAndFeel)
};
