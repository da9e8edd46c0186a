#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PhosphorTheme;

// The look-and-feels of the editor's own buttons and of the header's brightness slider. Each
// reads the theme at paint time, so a theme change needs only a repaint. Each lives in the row
// or bar that owns its buttons, declared before them. Message thread.
namespace LAFs
{
// Button styles: how a ButtonLAF draws its button.
enum ButtonStyle
{
    plainButton = 0,  // JUCE's own drawing
    bypassButton = 1, // toggle frame and text
    matchButton = 2,  // toggle frame and text, its "≈" drawn as two waves
    copyButton = 3,   // toggle frame and text ("A→B")
    abButton = 4,     // split toggle: "A" lit when on, "B" lit when off
    menuButton = 5    // three lines in a rounded frame
};

class ButtonLAF : public juce::LookAndFeel_V4
{
public:
    ButtonLAF (int style, PhosphorTheme& theme);

    int getStyle() const noexcept { return style; }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    // The two waves that replace the first "≈" of `text` laid out centred in `area` in `font`;
    // empty when the text has none. `remaining` receives the other glyphs, already in place.
    static juce::Path waveGlyphPath (const juce::Font& font, const juce::String& text, juce::Rectangle<float> area,
                                     juce::GlyphArrangement& remaining);

private:
    void drawToggleFrame (juce::Graphics&, juce::Button&, bool highlighted, bool down) const;
    void drawToggleText (juce::Graphics&, juce::Button&, bool highlighted, bool down) const;
    void drawWaveGlyphText (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area) const;
    void drawSplitToggle (juce::Graphics&, juce::Button&, bool highlighted) const;
    void drawMenuGlyph (juce::Graphics&, juce::Button&) const;

    const int style;
    PhosphorTheme* theme;
};

// The header's brightness slider: the phosphor line drawing for a horizontal slider.
class SliderLAF : public juce::LookAndFeel_V4
{
public:
    explicit SliderLAF (PhosphorTheme& theme);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

private:
    void drawLineSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos) const;

    int style = 1;
    PhosphorTheme* theme;
};

// Puts `button` on `parent` (at the end of its children), visible and out of the keyboard
// focus chain, drawn by `lookAndFeel` unless that is the plain style, which leaves the button
// with the look-and-feel it inherits.
void addStyledButton (juce::Component& parent, juce::Button& button, ButtonLAF& lookAndFeel);
} // namespace LAFs
