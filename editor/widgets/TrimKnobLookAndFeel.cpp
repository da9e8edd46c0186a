#include "editor/widgets/TrimKnobLookAndFeel.h"
#include "editor/PhosphorPalette.h"

#include <cmath>

namespace
{
constexpr float degreesToRadians = 0.017453292f;
} // namespace

float TrimKnobLookAndFeel::pointerAngleDegrees (double value, double minimum, double maximum) noexcept
{
    if (value >= 0.0)
        return maximum != 0.0 ? (float) (value / maximum * 135.0) : 0.0f;

    return minimum != 0.0 ? (float) (value / std::abs (minimum) * 135.0) : 0.0f;
}

void TrimKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float, float, juce::Slider& slider)
{
    const auto& c = phosphorTints (theme);

    const float s = (float) juce::jmin (width, height);
    const float u = s / 56.0f;
    const float ox = (float) x + ((float) width - s) * 0.5f;
    const float oy = (float) y + ((float) height - s) * 0.5f;
    auto at = [=] (float a, float b) { return juce::Point<float> (ox + a * u, oy + b * u); };

    const double lo = slider.getMinimum(), hi = slider.getMaximum();
    const double value = lo + (hi - lo) * (double) sliderPos;
    const float angle = pointerAngleDegrees (value, lo, hi);

    auto circle = [&] (float cx, float cy, float radius) {
        const auto centre = at (cx, cy);
        return juce::Rectangle<float> (centre.x - radius * u, centre.y - radius * u, 2.0f * radius * u, 2.0f * radius * u);
    };

    g.setColour (c.trimRingWide);
    g.drawEllipse (circle (28.0f, 28.0f, 23.0f), juce::jmax (2.5f * u, 1.0f));
    g.setColour (c.trimRingThin);
    g.drawEllipse (circle (28.0f, 28.0f, 23.0f), juce::jmax (u, 0.8f));

    g.setColour (c.trimInnerRing);
    g.drawEllipse (circle (28.7f, 28.7f, 19.5f), juce::jmax (0.8f * u, 0.7f));

    const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;
    const juce::PathStrokeType::EndCapStyle rounded = juce::PathStrokeType::rounded;

    if (std::abs (angle) > 0.5f)
    {
        const auto centre = at (28.35f, 28.35f);
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, 21.25f * u, 21.25f * u, 0.0f, 0.0f, angle * degreesToRadians, true);

        g.setColour (c.trimArcWide);
        g.strokePath (arc, juce::PathStrokeType (juce::jmax (4.5f * u, 1.5f), curved, rounded));
        g.setColour (c.trimArcNarrow);
        g.strokePath (arc, juce::PathStrokeType (juce::jmax (2.0f * u, 1.0f), curved, rounded));
    }

    g.setColour (c.trimPointer);
    g.drawLine (juce::Line<float> (at (28.0f, 3.5f), at (28.0f, 7.0f)), juce::jmax (1.4f * u, 1.0f));

    const float a = angle * degreesToRadians;
    juce::Path pointer;
    pointer.startNewSubPath (at (28.0f, 28.0f));
    pointer.lineTo (at (28.7f + std::sin (a) * 19.5f, 28.7f - std::cos (a) * 19.5f));
    g.strokePath (pointer, juce::PathStrokeType (juce::jmax (1.5f * u, 1.0f), curved, rounded));

    const float hubRadius = juce::jmax (1.6f * u, 0.8f);
    const auto hub = at (28.0f, 28.0f);
    g.setColour (c.trimHub);
    g.fillEllipse (hub.x - hubRadius, hub.y - hubRadius, 2.0f * hubRadius, 2.0f * hubRadius);
}
