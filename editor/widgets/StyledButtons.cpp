#include "editor/widgets/StyledButtons.h"
#include "editor/PhosphorLookAndFeel.h"
#include "editor/PhosphorTheme.h"

namespace LAFs
{
namespace
{
constexpr juce::juce_wchar almostEqualTo = 0x2248; // "≈"

// The frame of a button: its bounds less one pixel on each side.
juce::Rectangle<float> innerFrame (const juce::Component& button)
{
    return { 1.0f, 1.0f, (float) juce::jmax (button.getWidth() - 2, 0), (float) juce::jmax (button.getHeight() - 2, 0) };
}

// A button is lit while toggled, or while pressed when not toggled (pressing a lit one darkens it).
bool isLit (const juce::Button& button, bool down)
{
    return button.getToggleState() != down;
}
} // namespace

ButtonLAF::ButtonLAF (int buttonStyle, PhosphorTheme& t) : style (buttonStyle), theme (&t) {}

void ButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                      bool highlighted, bool down)
{
    switch (style)
    {
        case bypassButton:
        case matchButton:
        case copyButton: drawToggleFrame (g, button, highlighted, down); break;
        case abButton: drawSplitToggle (g, button, highlighted); break;
        case menuButton: drawMenuGlyph (g, button); break;
        default: LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, highlighted, down); break;
    }
}

void ButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    if (style == plainButton)
        LookAndFeel_V2::drawButtonText (g, button, highlighted, down);
    else if (style >= bypassButton && style <= copyButton)
        drawToggleText (g, button, highlighted, down);
}

void ButtonLAF::drawToggleFrame (juce::Graphics& g, juce::Button& button, bool highlighted, bool down) const
{
    const auto frame = innerFrame (button);

    if (isLit (button, down))
    {
        g.setColour (theme->getColour (glow::lit));
        g.fillRect (frame);
    }
    else
    {
        g.setColour (theme->getColour (highlighted ? glow::primary : glow::frame));
    }

    g.drawRect (frame, 1.0f);
}

void ButtonLAF::drawToggleText (juce::Graphics& g, juce::Button& button, bool highlighted, bool down) const
{
    if (isLit (button, down))
        g.setColour (theme->getBackground());
    else
        g.setColour (theme->getColour (highlighted ? glow::primary : glow::secondary));

    g.setFont (theme->getFont (10.0f));
    const auto area = innerFrame (button);

    if (style == matchButton)
        drawWaveGlyphText (g, button.getButtonText(), area);
    else
        g.drawText (button.getButtonText(), area, juce::Justification::centred, false);
}

juce::Path ButtonLAF::waveGlyphPath (const juce::Font& font, const juce::String& text, juce::Rectangle<float> area,
                                     juce::GlyphArrangement& glyphs)
{
    glyphs.clear();
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), false);

    const auto box = glyphs.getBoundingBox (0, -1, true);
    glyphs.moveRangeOfGlyphs (0, -1, area.getWidth() * 0.5f - box.getCentreX(), area.getHeight() * 0.5f - box.getCentreY());

    juce::Path waves;

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        const auto& glyph = glyphs.getGlyph (i);

        if (glyph.getCharacter() != almostEqualTo)
            continue;

        juce::Path outline;
        glyph.createPath (outline);

        const float f = font.getHeight();
        const float gx = glyph.getLeft(), gw = glyph.getRight() - glyph.getLeft();
        const float cy = outline.getBounds().getCentreY() + area.getY();
        const float amplitude = 2.0f * 0.09f * f;
        const float x0 = area.getX() + gx + 0.1f * gw, span = 0.8f * gw;

        for (const float y : { cy - 0.11f * f, cy + 0.11f * f })
        {
            waves.startNewSubPath (x0, y);
            waves.quadraticTo (x0 + 0.25f * span, y - amplitude, x0 + 0.5f * span, y);
            waves.quadraticTo (x0 + 0.75f * span, y + amplitude, x0 + span, y);
        }

        glyphs.removeRangeOfGlyphs (i, 1);
        break;
    }

    glyphs.moveRangeOfGlyphs (0, -1, area.getX(), area.getY());
    return waves;
}

void ButtonLAF::drawWaveGlyphText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area) const
{
    const auto font = g.getCurrentFont();
    juce::GlyphArrangement glyphs;
    const auto waves = waveGlyphPath (font, text, area, glyphs);

    if (! waves.isEmpty())
        g.strokePath (waves, juce::PathStrokeType (0.09f * font.getHeight(), juce::PathStrokeType::mitered,
                                                   juce::PathStrokeType::butt));

    glyphs.draw (g);
}

void ButtonLAF::drawSplitToggle (juce::Graphics& g, juce::Button& button, bool highlighted) const
{
    const auto frame = innerFrame (button);
    const float w = frame.getWidth(), h = frame.getHeight();
    const float split = w * 0.5f + 1.0f;

    const juce::Rectangle<float> halves[] { { juce::jmin (split, 1.0f), 1.0f, juce::jmax (split - 1.0f, 0.0f), h },
                                            { split, 1.0f, juce::jmax (w + 1.0f - split, 0.0f), h } };
    const int litHalf = button.getToggleState() ? 0 : 1;
    const auto dimText = theme->getColour (highlighted ? glow::primary : glow::secondary);

    g.setFont (theme->getFont (10.0f));

    for (int half = 0; half < 2; ++half)
    {
        if (half == litHalf)
        {
            g.setColour (theme->getColour (glow::lit));
            g.fillRect (halves[half]);
            g.setColour (theme->getBackground());
        }
        else
        {
            g.setColour (dimText);
        }

        g.drawText (half == 0 ? "A" : "B", halves[half], juce::Justification::centred, false);
    }

    g.setColour (theme->getColour (highlighted ? glow::primary : glow::frame));
    g.drawRect (frame, 1.0f);
    g.drawLine (split, 1.0f, split, h + 1.0f, 1.0f);
}

void ButtonLAF::drawMenuGlyph (juce::Graphics& g, juce::Button& button) const
{
    const float width = (float) button.getWidth(), height = (float) button.getHeight();

    g.setColour (theme->getColour (glow::frame));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (width - 1.0f, 0.0f), juce::jmax (height - 1.0f, 0.0f), 3.0f, 1.0f);

    g.setColour (theme->getColour (glow::secondary));

    for (const float dy : { -0.18f, 0.0f, 0.18f })
    {
        const float y = height * 0.5f + dy * height;
        g.drawLine (0.25f * width, y, 0.75f * width, y, 1.5f);
    }
}

SliderLAF::SliderLAF (PhosphorTheme& t) : theme (&t) {}

void SliderLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                  float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle sliderStyle,
                                  juce::Slider& slider)
{
    if (style == 1 && sliderStyle == juce::Slider::LinearHorizontal)
        drawLineSlider (g, x, y, width, height, sliderPos);
    else
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, sliderStyle, slider);
}

void SliderLAF::drawLineSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos) const
{
    PhosphorLookAndFeel::drawLineSlider (g, *theme, x, y, width, height, sliderPos);
}

void addStyledButton (juce::Component& parent, juce::Button& button, ButtonLAF& lookAndFeel)
{
    if (lookAndFeel.getStyle() != plainButton && &button.getLookAndFeel() != &lookAndFeel)
        button.setLookAndFeel (&lookAndFeel);

    button.setWantsKeyboardFocus (false);
    button.setVisible (true);
    parent.addChildComponent (button);
}
} // namespace LAFs
