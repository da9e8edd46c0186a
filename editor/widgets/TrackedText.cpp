#include "editor/widgets/TrackedText.h"
#include "editor/JuceCompat.h"

namespace TrackedText
{
namespace
{
float letterWidth (const juce::Font& font, juce::juce_wchar letter)
{
    return compat::getStringWidthFloat (font, juce::String::charToString (letter));
}
} // namespace

float width (const juce::Font& font, const juce::String& text, float tracking)
{
    if (text.isEmpty())
        return 0.0f;

    float total = tracking * (float) (text.length() - 1);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        total += letterWidth (font, p.getAndAdvance());

    return total;
}

void draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float tracking)
{
    const auto font = g.getCurrentFont();
    float x = area.getX() + (area.getWidth() - width (font, text, tracking)) * 0.5f;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto letter = p.getAndAdvance();
        const auto w = letterWidth (font, letter);
        g.drawText (juce::String::charToString (letter), juce::Rectangle<float> (x, area.getY(), w, area.getHeight()),
                    juce::Justification::centred, false);
        x += w + tracking;
    }
}
} // namespace TrackedText
