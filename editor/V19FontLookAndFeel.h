#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The one process-wide look-and-feel that serves the embedded typefaces. Installed as JUCE's
// default look-and-feel, it decides every font that names JUCE's sans-serif placeholder: plain
// and bold become VT323, italic becomes Inter SemiBold Italic. Fonts with their own typeface
// (the theme's) need no resolution; fonts with another family name get the system's face.
// Message thread.
class V19FontLookAndFeel : public juce::LookAndFeel_V4
{
public:
    V19FontLookAndFeel();
    ~V19FontLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    juce::Typeface::Ptr vt323Typeface;
    juce::Typeface::Ptr interItalicTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (V19FontLookAndFeel)
};

// The shared instance: alive while at least one editor holds it, built afresh after the last
// one let go. Safe from any thread (a spin lock guards the look-up).
std::shared_ptr<V19FontLookAndFeel> getSharedV19FontLookAndFeel();
