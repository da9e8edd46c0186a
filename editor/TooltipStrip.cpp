#include "editor/TooltipStrip.h"
#include "editor/HelpTexts.h"
#include "editor/JuceCompat.h"

#include <cmath>

namespace
{
constexpr float fitTolerance = 0.01f;
constexpr int maxFittedLines = 2;
} // namespace

TooltipStrip::TooltipStrip (PhosphorTheme& t) : theme (t), allHelpTexts (helpTexts::sizingList())
{
    setInterceptsMouseClicks (false, false);
    theme.addListener (this);
}

TooltipStrip::~TooltipStrip()
{
    stopTimer();
    theme.removeListener (this);
}

juce::Font TooltipStrip::getFont() const
{
    return compat::FontOptions (theme.getTypeface()).withHeight (fontHeight);
}

juce::TextLayout TooltipStrip::layoutText (const juce::String& text, const juce::Font& font, float maxWidth,
                                           juce::Colour colour, juce::Justification justification)
{
    juce::AttributedString attributed;
    attributed.append (text, font, colour);
    attributed.setJustification (justification);
    attributed.setWordWrap (juce::AttributedString::byWord);

    // createLayout trims the layout to the box around its lines, origins moved to its left.
    juce::TextLayout layout;
    layout.createLayout (attributed, maxWidth, 1.0e7f);
    return layout;
}

bool TooltipStrip::allTextsFit (juce::Rectangle<float> area, const juce::StringArray& texts, const juce::Font& font)
{
    for (const auto& text : texts)
    {
        const auto layout = layoutText (text, font, area.getWidth(), juce::Colours::white, juce::Justification::topLeft);

        if (layout.getNumLines() > maxFittedLines || layout.getHeight() > area.getHeight() + fitTolerance
            || layout.getWidth() > area.getWidth() + fitTolerance)
            return false;
    }

    return true;
}

float TooltipStrip::fitFontHeight (juce::Rectangle<float> area, const juce::StringArray& texts, const juce::Font& baseFont)
{
    auto fitsAt = [&] (float height) { return allTextsFit (area, texts, baseFont.withHeight (height)); };

    if (fitsAt (area.getHeight()))
        return area.getHeight();

    float low = 1.0f, high = area.getHeight();

    for (int halvings = 0; high - low > 0.05f && halvings < 24; ++halvings)
    {
        const float middle = (low + high) * 0.5f;
        (fitsAt (middle) ? low : high) = middle;
    }

    return low;
}

void TooltipStrip::refitFont()
{
    fittedWidth = getWidth();

    if (fittedWidth <= 0)
        return;

    const juce::Rectangle<float> area (8.0f, 1.0f, juce::jmax (0.0f, (float) fittedWidth - 8.0f),
                                       juce::jmax (0.0f, (float) baseHeight - 1.0f));
    fontHeight = fitFontHeight (area, allHelpTexts, compat::FontOptions (theme.getTypeface()));
}

void TooltipStrip::setBaseHeight (int height)
{
    if (height == baseHeight)
        return;

    baseHeight = height;
    refitFont();
}

int TooltipStrip::getRequiredHeight()
{
    setBaseHeight (defaultBaseHeight);

    const auto font = getFont();
    const float width = juce::jmax (0.0f, (float) getWidth() - 8.0f);
    float tallest = 21.0f;

    for (const auto& text : allHelpTexts)
        tallest = juce::jmax (tallest, layoutText (text, font, width, juce::Colours::white, juce::Justification::topLeft).getHeight());

    const int extra = (int) std::ceil (tallest - 21.0f);
    return defaultBaseHeight + juce::jmax (0, extra);
}

bool TooltipStrip::textFits (const juce::String& text) const
{
    const float width = juce::jmax (0.0f, (float) getWidth() - 8.0f);
    const auto layout = layoutText (text, getFont(), width, juce::Colours::white, juce::Justification::topLeft);

    return layout.getHeight() <= juce::jmax (0.0f, (float) getHeight() - 1.0f) + fitTolerance
           && layout.getWidth() <= width + fitTolerance;
}

//==================================================================================================

void TooltipStrip::setHelpText (const juce::String& text)
{
    helpText = text;
    setText (text);
}

void TooltipStrip::setText (const juce::String& text)
{
    if (text.isNotEmpty() && hasText)
    {
        if (text == nextText)
            return;

        nextText = text;

        if (! fadingOut)
        {
            fadingOut = true;
            startTimer (fadeTickMs);
        }
        else if (text == currentText)
        {
            // Back to the text that is fading out: it fades in again, no swap.
            fadingOut = false;
        }

        return;
    }

    showAtOnce (text);
}

void TooltipStrip::showTextNow (const juce::String& text)
{
    helpText = text;
    showAtOnce (text);
}

void TooltipStrip::showAtOnce (const juce::String& text)
{
    currentText = nextText = text;
    alpha = 1.0f;
    fadingOut = false;
    hasText = text.isNotEmpty();
    stopTimer();
    repaints.repaint (*this);
}

void TooltipStrip::timerCallback()
{
    if (fadingOut)
    {
        alpha -= 0.1f;

        if (alpha <= 0.0f)
        {
            alpha = 0.0f;
            currentText = nextText;
            fadingOut = false;
        }
    }
    else
    {
        alpha += 1.0f / 18.0f;

        if (alpha >= 1.0f)
        {
            alpha = 1.0f;
            stopTimer();
        }
    }

    repaints.repaint (*this);
}

void TooltipStrip::themeChanged()
{
    const float before = fontHeight;
    refitFont();

    if ((fontHeight != before || std::isnan (fontHeight) || std::isnan (before)) && onHeightChanged)
        onHeightChanged();

    repaints.repaint (*this);
}

void TooltipStrip::resized()
{
    if (getWidth() != fittedWidth)
        refitFont();
}

juce::Rectangle<float> TooltipStrip::textArea() const noexcept
{
    return { 8.0f, 1.0f, juce::jmax (0.0f, (float) getWidth() - 8.0f), juce::jmax (0.0f, (float) getHeight() - 1.0f) };
}

void TooltipStrip::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    if (h > (float) baseHeight)
        g.fillAll (theme.getBackground());

    if (w > 0.0f)
    {
        g.setColour (theme.getColour (glow::frame));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, 1.0f));
    }

    const auto ink = theme.getColour (glow::secondary);
    const float s = alpha * alpha * (3.0f - 2.0f * alpha);
    const auto colour = ink.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (s * (float) ink.getAlpha())));

    drawShortened (g, currentText, getFont(), textArea(), colour, juce::Justification::topLeft);
}

juce::String TooltipStrip::shortenToFit (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area)
{
    auto tooTall = [&] (const juce::String& t) { return layoutText (t, font, area.getWidth(), juce::Colours::white, juce::Justification::topLeft).getHeight() > area.getHeight() + fitTolerance; };

    if (! tooTall (text))
        return text;

    // One pass, word by word; a single word stays as it is even when it is still too tall.
    auto words = juce::StringArray::fromTokens (text, " ", {});
    words.removeEmptyStrings();
    juce::String shortened = text;

    while (words.size() > 1 && tooTall (shortened))
    {
        words.remove (words.size() - 1);
        shortened = words.joinIntoString (" ") + "...";
    }

    return shortened;
}

void TooltipStrip::drawShortened (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                  juce::Rectangle<float> area, juce::Colour colour, juce::Justification justification)
{
    const auto layout = layoutText (shortenToFit (text, font, area), font, area.getWidth(), colour, justification);
    const float top = area.getY() + area.getHeight() / 2.0f - layout.getHeight() / 2.0f;
    layout.draw (g, { area.getX(), top, area.getWidth(), layout.getHeight() });
}
