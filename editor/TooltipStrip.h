#pragma once

#include "editor/PhosphorTheme.h"
#include "editor/widgets/WidgetTiming.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The help strip at the bottom of the editor: the help line for the control under the mouse
// and the editor's timed status texts. It cross-fades between texts (out in 10 ticks of 10 ms,
// in again in 18), fits its font once over every help text of the editor so that each fits in
// at most two lines, and shortens a text that still does not fit with "...". It takes no mouse
// clicks: events over it reach the editor, which toggles the help lines. Message thread only.
class TooltipStrip : public juce::Component,
                     public PhosphorTheme::Listener,
                     private juce::Timer
{
public:
    explicit TooltipStrip (PhosphorTheme&);
    ~TooltipStrip() override;

    // Called when a theme change changed the fitted font height (the editor lays out again).
    std::function<void()> onHeightChanged;

    // Stores the text as the help text, then setText.
    void setHelpText (const juce::String&);
    // Starts the cross-fade to `text`, or shows it at once when the strip is empty or the text
    // is empty (an empty text clears the strip at once).
    void setText (const juce::String&);
    // Shows `text` at once, without a fade, as the help text.
    void showTextNow (const juce::String&);

    // The strip font: the phosphor's face at the fitted height.
    juce::Font getFont() const;
    // The height the strip needs for its tallest help text; normally the base height of 22.
    int getRequiredHeight();
    // Whether `text` fits the strip's text area at the strip font (any number of lines).
    bool textFits (const juce::String&) const;

    // Fits the font height to the current width over every help text.
    void refitFont();
    int getBaseHeight() const noexcept { return baseHeight; }
    // The height the font is fitted for; refits when it changes.
    void setBaseHeight (int height);

    const juce::String& getHelpText() const noexcept { return helpText; }
    const juce::String& getCurrentText() const noexcept { return currentText; }
    const juce::String& getNextText() const noexcept { return nextText; }
    float getAlpha() const noexcept { return alpha; }
    bool isFadingOut() const noexcept { return fadingOut; }
    bool isShowingText() const noexcept { return hasText; }
    bool isFading() const noexcept { return isTimerRunning(); }
    float getFontHeight() const noexcept { return fontHeight; }
    const juce::StringArray& getAllHelpTexts() const noexcept { return allHelpTexts; }
    int getRepaintCount() const noexcept { return repaints.get(); }

    // Text layout shared by fitting, drawing and the editor's fit test: word-wrapped at
    // maxWidth, trimmed to the box around its lines.
    static juce::TextLayout layoutText (const juce::String& text, const juce::Font& font, float maxWidth,
                                        juce::Colour colour, juce::Justification justification);
    // Whether every text fits `area` in at most two lines at `font`.
    static bool allTextsFit (juce::Rectangle<float> area, const juce::StringArray& texts, const juce::Font& font);
    // The largest font height (by bisection, at least 1) at which every text fits `area`.
    static float fitFontHeight (juce::Rectangle<float> area, const juce::StringArray& texts, const juce::Font& baseFont);
    // `text`, shortened word by word with "..." until it fits `area` at `font`. One word is
    // never shortened further, however tall it is.
    static juce::String shortenToFit (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area);

    void timerCallback() override; // public so tests can run the fade
    void themeChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int defaultBaseHeight = 22;
    static constexpr int fadeTickMs = 10;

private:
    juce::Rectangle<float> textArea() const noexcept;
    void showAtOnce (const juce::String&);
    void drawShortened (juce::Graphics&, const juce::String& text, const juce::Font&, juce::Rectangle<float> area,
                        juce::Colour, juce::Justification);

    PhosphorTheme& theme;
    juce::String helpText;
    juce::StringArray allHelpTexts;
    float fontHeight = 10.0f;
    int baseHeight = defaultBaseHeight;
    int fittedWidth = 0;
    juce::String currentText, nextText;
    float alpha = 1.0f;
    bool fadingOut = false;
    bool hasText = false;
    RepaintCounter repaints;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipStrip)
};
