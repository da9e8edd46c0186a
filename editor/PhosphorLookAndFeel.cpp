#include "editor/PhosphorLookAndFeel.h"
#include "editor/PhosphorTheme.h"

#include <cmath>

PhosphorLookAndFeel::PhosphorLookAndFeel (PhosphorTheme& t) : theme (&t)
{
    applyThemeColours();
}

void PhosphorLookAndFeel::applyThemeColours()
{
    const auto b = theme->getBackground();
    const auto text = theme->getColour (glow::primary);

    setColour (juce::ResizableWindow::backgroundColourId, b);
    setColour (juce::DocumentWindow::textColourId, text);
    setColour (juce::Label::textColourId, text);
    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::TextButton::buttonColourId, b);
    setColour (juce::TextButton::textColourOffId, text);
    setColour (juce::TextButton::textColourOnId, theme->getColour (glow::lit));
    setColour (juce::Slider::textBoxTextColourId, text);
    setColour (juce::Slider::textBoxBackgroundColourId, b);
    setColour (juce::Slider::textBoxOutlineColourId, theme->getColour (glow::secondary));

    setDefaultSansSerifTypeface (theme->getTypeface());
}

juce::Font PhosphorLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return theme->getFont (12.0f);
}

void PhosphorLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                            juce::Slider& slider)
{
    if (style == juce::Slider::LinearHorizontal)
        drawLineSlider (g, *theme, x, y, width, height, sliderPos);
    else
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void PhosphorLookAndFeel::drawLineSlider (juce::Graphics& g, const PhosphorTheme& theme, int x, int y, int width,
                                          int height, float sliderPos)
{
    const float left = (float) x, right = (float) (x + width);
    const float cy = (float) y + (float) height * 0.5f;
    const float centre = (left + right) * 0.5f;
    const float p = sliderPos;

    g.setColour (theme.getColour (glow::secondary));
    g.drawLine (left, cy, right, cy, 1.0f);

    // The segment starts at the centre, so the slider reads as bipolar.
    const float lo = juce::jmin (p, centre), hi = juce::jmax (p, centre);

    if (hi - lo > 0.5f)
    {
        g.setColour (theme.getColour (glow::primary));
        g.drawLine (lo, cy, hi, cy, 1.5f);
    }

    g.setColour (theme.getColour (glow::tick));
    g.drawLine (centre, cy - 2.5f, centre, cy + 2.5f, 1.0f);

    g.setColour (theme.getColour (glow::lit));
    const float h = (float) height - 2.0f;
    g.fillRect (juce::Rectangle<float> (p - 0.75f, cy - h * 0.5f, 1.5f, h));
    const float h2 = juce::jmin (h, 8.0f);
    g.fillRect (juce::Rectangle<float> (p - 2.5f, cy - h2 * 0.5f, 5.0f, h2));
}

PhosphorLookAndFeel::RotaryGeometry PhosphorLookAndFeel::rotaryGeometry (int x, int y, int width, int height,
                                                                         float proportion, float startAngle,
                                                                         float endAngle) noexcept
{
    RotaryGeometry k {};
    k.angle = startAngle + proportion * (endAngle - startAngle);
    k.radius = (float) juce::jmin (width, height) * 0.5f;
    k.ringRadius = k.radius - 4.0f;
    k.centreX = (float) x + (float) width * 0.5f;
    k.centreY = (float) y + (float) height * 0.5f;
    k.dotRadius = juce::jmin (k.radius * 0.12f, 4.0f);
    return k;
}

void PhosphorLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                            float startAngle, float endAngle, juce::Slider&)
{
    const auto k = rotaryGeometry (x, y, width, height, proportion, startAngle, endAngle);
    const float r = k.ringRadius;

    juce::Path ring;
    ring.addEllipse (k.centreX - r, k.centreY - r, r * 2.0f, r * 2.0f);
    g.setColour (theme->getColour (glow::frame));
    g.strokePath (ring, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    const juce::PathStrokeType arcStroke (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc (k.centreX, k.centreY, r, r, 0.0f, startAngle, endAngle, true);
    g.setColour (theme->getColour (glow::secondary));
    g.strokePath (track, arcStroke);

    juce::Path value;
    value.addCentredArc (k.centreX, k.centreY, r, r, 0.0f, startAngle, k.angle, true);
    g.setColour (theme->getColour (glow::primary));
    g.strokePath (value, arcStroke);

    g.setColour (theme->getColour (glow::lit));
    g.drawLine (k.centreX, k.centreY, k.centreX + std::sin (k.angle) * r, k.centreY - std::cos (k.angle) * r, 2.0f);
    g.fillEllipse (k.centreX - k.dotRadius, k.centreY - k.dotRadius, k.dotRadius * 2.0f, k.dotRadius * 2.0f);
}
