#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The browser's three look-and-feels. Each is owned by value by the browser or one of its
// panels and outlives the components that use it. Message thread.

// The browser's own look, inherited by its children: palette colours for buttons, fields,
// lists and scroll bars, and text that grows with the widget (no upper size limit).
class BrowserLAF : public juce::LookAndFeel_V4
{
public:
    // Sets the default colours from the current palette.
    void applyPaletteColours();

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
};

// OK (filled) and CANCEL (outline) of the inline panels. The fill comes from the button's own
// buttonColourId, not from the colour JUCE passes in.
class EdgeButtonLAF : public juce::LookAndFeel_V4
{
public:
    explicit EdgeButtonLAF (bool isFilled) : filled (isFilled) {}

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;

    const bool filled;
};

// The search row's favourites toggle: a vector star instead of the button's text, lit in
// textColourOnId while the toggle is on.
class GlyphFitLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    // The star's outline for a button of the given size.
    static juce::Path starPath (float width, float height);
};
