#include "browser/BrowserLookAndFeels.h"

#include "browser/BrowserPalette.h"

#include <optional>

void BrowserLAF::applyPaletteColours()
{
    struct Entry
    {
        int colourId, index;
    };
    static constexpr Entry plain[] {
        { juce::TextButton::buttonColourId, paletteEntry::buttonFill },
        { juce::TextButton::buttonOnColourId, paletteEntry::buttonFillOn },
        { juce::TextButton::textColourOffId, paletteEntry::buttonText },
        { juce::TextButton::textColourOnId, paletteEntry::buttonText },
        { juce::ComboBox::outlineColourId, paletteEntry::outline },
        { juce::ToggleButton::textColourId, paletteEntry::text },
        { juce::ToggleButton::tickColourId, paletteEntry::bright },
        { juce::ToggleButton::tickDisabledColourId, paletteEntry::outline },
        { juce::TextEditor::backgroundColourId, paletteEntry::fieldFill },
        { juce::TextEditor::textColourId, paletteEntry::text },
        { juce::TextEditor::outlineColourId, paletteEntry::outline },
        { juce::TextEditor::focusedOutlineColourId, paletteEntry::accent },
    };
    for (const auto& entry : plain)
        setColour (entry.colourId, browserColour (entry.index));

    setColour (juce::TextEditor::highlightColourId, browserColour (paletteEntry::accent).withAlpha ((juce::uint8) 0x66));
    setColour (juce::TextEditor::highlightedTextColourId, browserColour (paletteEntry::text));
    setColour (juce::CaretComponent::caretColourId, browserColour (paletteEntry::bright));
    setColour (juce::ScrollBar::thumbColourId, browserColour (paletteEntry::outline).brighter (0.15f));
    setColour (juce::ScrollBar::trackColourId, browserColour (paletteEntry::fieldFill).darker (0.25f));
    setColour (juce::ListBox::backgroundColourId, browserColour (paletteEntry::fieldFill));
    setColour (juce::ListBox::outlineColourId, browserColour (paletteEntry::outline));
}

juce::Font BrowserLAF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::Font ((float) buttonHeight * 0.6f);
}

void BrowserLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto fontSize = (float) button.getHeight() * 0.75f;
    const auto tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), highlighted, down);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontSize);
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    const auto left = juce::roundToInt (tickWidth) + 10;
    const juce::Rectangle<int> textArea (left, 0, juce::jmax (0, button.getWidth() - left - 2), button.getHeight());
    g.drawFittedText (button.getButtonText(), textArea, juce::Justification::centredLeft, 10);
}

void EdgeButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool highlighted, bool down)
{
    const auto accent = button.findColour (juce::TextButton::buttonColourId);
    const auto text = button.findColour (juce::TextButton::textColourOffId);
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));

    std::optional<juce::Colour> fill;
    if (filled)
        fill = down ? accent.darker (0.25f) : highlighted ? accent.brighter (0.12f)
                                                          : accent;
    else if (down)
        fill = accent;
    else if (highlighted)
        fill = accent.withAlpha ((juce::uint8) 64);

    if (fill)
    {
        g.setColour (*fill);
        g.fillRoundedRectangle (r, 3.0f);
    }

    g.setColour (accent);
    g.drawRoundedRectangle (r, 3.0f, down ? 1.6f : 1.2f);

    if (juce::Component::getCurrentlyFocusedComponent() == &button)
    {
        const auto d = juce::jmax (2.0f, 0.125f * (h - 1.0f));
        const auto ring = juce::Rectangle<float> (r.getX() + d, r.getY() + d, juce::jmax (0.0f, r.getWidth() - 2.0f * d),
                                                  juce::jmax (0.0f, r.getHeight() - 2.0f * d));
        g.setColour (text);
        g.drawRoundedRectangle (ring, 2.0f, juce::jmax (1.0f, 0.0625f * (h - 1.0f)));
    }
}

juce::Path GlyphFitLAF::starPath (float width, float height)
{
    const auto outer = 0.36f * juce::jmin (width, height);
    const auto inner = 0.42f * outer;
    const juce::Point<float> centre (width * 0.5f, height * 0.5f);

    juce::Path star;
    for (int i = 0; i < 10; ++i)
    {
        const auto angle = ((float) i / 5.0f - 0.5f) * juce::MathConstants<float>::pi;
        const auto radius = (i % 2 == 0) ? outer : inner;
        const juce::Point<float> p (centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle));
        if (i == 0)
            star.startNewSubPath (p);
        else
            star.lineTo (p);
    }
    star.closeSubPath();
    return star;
}

void GlyphFitLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    g.fillPath (starPath ((float) button.getWidth(), (float) button.getHeight()));
}
