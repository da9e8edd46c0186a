#include "editor/widgets/KnobFaces.h"
#include "editor/PhosphorPalette.h"

void drawComposureGlyph (juce::Graphics& g, juce::Rectangle<float> area, PhosphorTheme& theme)
{
    const float u = area.getWidth() / 16.0f;
    const float v = area.getHeight() / 11.0f;
    const float x = area.getX();
    const float y = area.getY();

    // A settled curve: a calm shoulder either side of a low middle.
    juce::Path path;
    path.startNewSubPath (x, y);
    path.lineTo (x, y + 4 * v);
    path.quadraticTo (x + 2 * u, y + 4 * v, x + 3 * u, y + 6 * v);
    path.quadraticTo (x + 5 * u, y + 10 * v, x + 8 * u, y + 10 * v);
    path.quadraticTo (x + 11 * u, y + 10 * v, x + 13 * u, y + 6 * v);
    path.quadraticTo (x + 14 * u, y + 4 * v, x + 16 * u, y + 4 * v);
    path.lineTo (x + 16 * u, y);
    path.closeSubPath();

    g.setColour (phosphorTints (theme).composureGlyph);
    g.fillPath (path);
}

void drawGripGlyph (juce::Graphics& g, juce::Rectangle<float> area, PhosphorTheme& theme)
{
    const float u = area.getWidth() / 16.0f;
    const float v = area.getHeight() / 11.0f;
    const float x = area.getX();
    const float y = area.getY();

    g.setColour (phosphorTints (theme).gripGlyph);
    g.fillRect (x + 2 * u, y, 2 * u, 8 * v);
    g.fillRect (x + 7 * u, y, 2 * u, 10 * v);
    g.fillRect (x + 12 * u, y, 2 * u, 6 * v);
}
