#include "editor/widgets/ForesightKnob.h"

#include <cmath>

namespace
{
// 88.8 beats per minute sits at 65: the setting whose look-ahead spans about one beat there.
constexpr double referenceTempo = 88.8;
constexpr double referencePercent = 65.0;

constexpr float ringInset = 4.0f + 6.0f; // inside the knob's ring
constexpr float tickLength = 7.0f;
} // namespace

ForesightKnob::ForesightKnob (PhosphorTheme& t, juce::AudioProcessorValueTreeState& state, juce::String parameterId,
                              juce::String knobName, juce::String knobUnit, juce::String knobHelpText)
    : PhosphorKnob (t, state, std::move (parameterId), std::move (knobName), std::move (knobUnit), std::move (knobHelpText))
{
}

double ForesightKnob::markerPercent (double tempo) noexcept
{
    if (! std::isfinite (tempo) || tempo <= 0.0)
        return -1.0;

    return juce::jlimit (0.0, 100.0, referenceTempo / tempo * referencePercent);
}

double ForesightKnob::markerLower (double tempo) noexcept
{
    const auto p = markerPercent (tempo);
    return p < 0.0 ? -1.0 : juce::jlimit (0.0, 100.0, p - bandHalfWidth);
}

double ForesightKnob::markerUpper (double tempo) noexcept
{
    const auto p = markerPercent (tempo);
    return p < 0.0 ? -1.0 : juce::jlimit (0.0, 100.0, p + bandHalfWidth);
}

double ForesightKnob::percentToAngle (double percent) noexcept
{
    constexpr double pi = juce::MathConstants<double>::pi;
    return 7.0 * pi / 6.0 + juce::jlimit (0.0, 1.0, percent / 100.0) * 5.0 * pi / 3.0;
}

void ForesightKnob::setMarker (double tempo, bool enabled)
{
    if ((! markerEnabled && ! enabled) || (markerEnabled && enabled && tempo == markerTempo))
        return;

    markerTempo = tempo;
    markerEnabled = enabled;
    ++markerChanges;
    repaint();
}

void ForesightKnob::followHostTempo (double tempo)
{
    const bool known = std::isfinite (tempo) && tempo > 0.0;
    setMarker (known ? tempo : 0.0, known);
}

void ForesightKnob::paint (juce::Graphics& g)
{
    PhosphorKnob::paint (g);

    const auto p = markerPercent (markerTempo);

    if (! markerEnabled || p < 0.0)
        return;

    const auto area = slider.getBounds().toFloat();
    const float r = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f - ringInset;

    if (r <= 0.0f)
        return;

    const auto centre = area.getCentre();

    juce::Path band;
    band.addCentredArc (centre.x, centre.y, r, r, 0.0f, (float) percentToAngle (markerLower (markerTempo)),
                        (float) percentToAngle (markerUpper (markerTempo)), true);
    g.setColour (theme.getColour (glow::secondary));
    g.strokePath (band, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const auto a = (float) percentToAngle (p);
    g.setColour (theme.getColour (glow::primary));
    g.drawLine (centre.x + std::sin (a) * r, centre.y - std::cos (a) * r, centre.x + std::sin (a) * (r + tickLength),
                centre.y - std::cos (a) * (r + tickLength), 2.0f);
}
