/*
 * Draws and hit-tests the GREEN/AMBER switch and the KEY LINK box by hand in fixed pixels, while
 * MATCH and BYPASS are child buttons bound to their parameters. The row listens to the mouse on
 * both buttons, so its handlers get events from three components and sort them by eventComponent.
 * Clicks on the painted parts leave only through callbacks; the lit half is read from the theme,
 * and the Key Link look from the values last passed to setKeyLinkState. The pixel numbers in
 * paint, the hit tests and the repaint area describe the same boxes and must change together.
 */
#include "editor/UtilityRow.h"
#include "editor/HelpTexts.h"
#include "processor/StringIds.h"

#include <cmath>

namespace
{
constexpr float fontSize = 10.0f;
constexpr float corner = 3.0f;

// The row's entries in the editor's help-text table.
enum UtilityHelp
{
    // These values index the table, so their order must follow the order of its entries.
    phosphorHelp,
    keyLinkOffHelp,
    rateMismatchHelp,
    keyLinkAloneHelp,
    matchHelp,
    bypassHelp
};
juce::String utilityHelp (UtilityHelp which) { return helpTexts::utilityRow()[(int) which]; }
} // namespace

// The fixed texts are looked up once, at static initialisation; the Key Link texts depend on the
// state and are looked up on each call.
const juce::String UtilityRow::phosphorHelpText { utilityHelp (phosphorHelp) };
const juce::String UtilityRow::matchHelpText { utilityHelp (matchHelp) };
const juce::String UtilityRow::bypassHelpText { utilityHelp (bypassHelp) };

UtilityRow::UtilityRow (PhosphorTheme& t, juce::AudioProcessorValueTreeState& parameters,
                        std::function<void (PhosphorThemeType)> themeChosen)
    : theme (&t), state (&parameters), onThemeChosen (std::move (themeChosen)),
      matchLaf (LAFs::matchButton, t), bypassLaf (LAFs::bypassButton, t)
{
    theme->addListener (this);

    matchButton.setClickingTogglesState (true);
    LAFs::addStyledButton (*this, matchButton, matchLaf);
    matchAttachment = makeButtonAttachment (*state, ids::match, matchButton);

    bypassButton.setClickingTogglesState (true);
    LAFs::addStyledButton (*this, bypassButton, bypassLaf);
    bypassAttachment = makeButtonAttachment (*state, ids::bypass, bypassButton);

    // The row gets no hover events for its child buttons by itself; as their listener it can show
    // their help lines too.
    matchButton.addMouseListener (this, false);
    bypassButton.addMouseListener (this, false);
}

UtilityRow::~UtilityRow()
{
    matchButton.removeMouseListener (this);
    bypassButton.removeMouseListener (this);
    theme->removeListener (this);
    // An attachment unregisters from its button when it is destroyed, so both go while the buttons
    // still exist.
    bypassAttachment.reset();
    matchAttachment.reset();
    // The buttons go before their look-and-feels (declaration order).
    matchButton.setLookAndFeel (nullptr);
    bypassButton.setLookAndFeel (nullptr);
}

std::unique_ptr<juce::ButtonParameterAttachment> UtilityRow::makeButtonAttachment (juce::AudioProcessorValueTreeState& parameters,
                                                                                   const juce::String& parameterId,
                                                                                   juce::Button& button)
{
    auto* parameter = parameters.getParameter (parameterId);

    // With an unknown id there is no attachment: the button still toggles but drives no parameter.
    if (parameter == nullptr)
        return nullptr;

    return std::make_unique<juce::ButtonParameterAttachment> (*parameter, button, parameters.undoManager);
}

void UtilityRow::setKeyLinkState (bool on, int count, bool mismatch, bool isPooling)
{
    // The breathing fill depends on the clock, so it needs a repaint even when no value changed.
    // With a rate mismatch the fill is steady and a repeated call returns early.
    const bool breathes = on && isPooling && ! mismatch;

    if (on == keyLinkOn && count == linkedCount && mismatch == rateMismatch && isPooling == pooling && ! breathes)
        return;

    keyLinkOn = on;
    linkedCount = count;
    rateMismatch = mismatch;
    pooling = isPooling;
    repaint (getKeyLinkRepaintArea());
}

juce::String UtilityRow::getKeyLinkHelpText() const
{
    if (! keyLinkOn)
        return utilityHelp (keyLinkOffHelp);

    // A rate mismatch outranks pooling here, just as it does for the fill in paint.
    if (rateMismatch)
        return utilityHelp (rateMismatchHelp);

    // The text gets the count less one: 3 gives 2, while 0 or 1 is raised to 1.
    if (pooling)
        return helpTexts::keyLinkPooling (juce::jmax (linkedCount - 1, 1));

    if (linkedCount < 2)
        return utilityHelp (keyLinkAloneHelp);

    return helpTexts::keyLinkNotPooling (linkedCount - 1);
}

void UtilityRow::resized()
{
    // Both buttons hang on the right edge: at a width of 400 MATCH covers 225 to 313 and BYPASS
    // 321 to 399, which leaves 8 pixels between them and 1 at the edge.
    const int w = getWidth();
    const int h = getHeight();
    matchButton.setBounds (w - 175, 1, 88, h - 2);
    bypassButton.setBounds (w - 79, 1, 78, h - 2);
}

void UtilityRow::drawThemeOption (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool lit)
{
    if (lit)
    {
        // One pixel smaller on each side, so the fill does not cover the frame that paint has
        // already drawn.
        g.setColour (theme->getColour (glow::lit));
        g.fillRoundedRectangle (area.reduced (1.0f), corner);
    }

    g.setColour (lit ? theme->getBackground() : theme->getColour (glow::secondary));
    g.setFont (theme->getFont (fontSize));
    g.drawText (text, area.toNearestInt(), juce::Justification::centred, false);
}

void UtilityRow::paint (juce::Graphics& g)
{
    const float h = (float) getHeight();
    const auto background = theme->getBackground();
    g.fillAll (background);

    g.setColour (theme->getColour (glow::frame));
    // The half-pixel origin puts the 1-pixel stroke on whole pixels, so it stays sharp. The height
    // is held at 0 for a row lower than 3 pixels.
    g.drawRoundedRectangle (7.5f, 1.5f, 85.0f, juce::jmax (h - 3.0f, 0.0f), corner, 1.0f);

    const bool green = theme->getType() == PhosphorThemeType::green;
    drawThemeOption (g, { 7.0f, 1.0f, 43.0f, h - 2.0f }, "GREEN", green);
    drawThemeOption (g, { 50.0f, 1.0f, 43.0f, h - 2.0f }, "AMBER", ! green);

    g.setColour (theme->getColour (glow::frame));
    g.drawRoundedRectangle (99.5f, 1.5f, 63.0f, juce::jmax (h - 3.0f, 0.0f), corner, 1.0f);

    auto textColour = theme->getColour (keyLinkHovered ? glow::primary : glow::secondary);

    if (keyLinkOn)
    {
        // A pooling box breathes once per second.
        float weight = 1.0f;

        // The weight swings between 0.4 and 1.0: 1.0 at a quarter of a second, 0.4 at three
        // quarters. The remainder is taken in double, because a large uptime cast straight to
        // float would lose the fraction and make the motion jerky.
        if (pooling && ! rateMismatch)
            weight = 0.7f + 0.3f * std::sin (juce::MathConstants<float>::twoPi * (float) std::fmod (juce::Time::getMillisecondCounterHiRes() * 0.001, 1.0));

        const float level = rateMismatch ? glow::secondary : pooling ? glow::lit
                                                                     : glow::primary;
        const auto fill = theme->getColour (level);
        g.setColour (fill.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (fill.getAlpha() * weight))));
        g.fillRoundedRectangle (100.0f, 2.0f, 62.0f, juce::jmax (h - 4.0f, 0.0f), corner);
        // Text on the filled box takes the background colour, so the hover colour shows only while
        // Key Link is off.
        textColour = background;
    }

    g.setColour (textColour);
    g.setFont (theme->getFont (fontSize));
    g.drawText ("KEY LINK", juce::Rectangle<float> (99.0f, 1.0f, 64.0f, h - 2.0f), juce::Justification::centred, false);
}

bool UtilityRow::isInKeyLink (juce::Point<int> p) const noexcept
{
    // Both ends are inclusive: 99 to 162 are the 64 pixels of the label's area in paint.
    return p.x >= 99 && p.x <= 162 && p.y >= 1 && p.y <= getHeight() - 2;
}

bool UtilityRow::isInPhosphorSwitch (juce::Point<int> p) const noexcept
{
    // 7 to 92 are the 86 pixels of the two 43-pixel halves.
    return p.x >= 7 && p.x <= 92 && p.y >= 1 && p.y <= getHeight() - 2;
}

void UtilityRow::handleRowMove (juce::Point<int> position)
{
    const bool inside = isInKeyLink (position);

    // Cursor and repaint follow only a change of hover, but the help text below is sent on each
    // move, so it keeps up with a Key Link state that changes under a resting hover.
    if (inside != keyLinkHovered)
    {
        keyLinkHovered = inside;
        setMouseCursor (inside ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        repaint (getKeyLinkRepaintArea());
    }

    if (onHelpText == nullptr)
        return;

    if (inside)
        onHelpText (getKeyLinkHelpText());
    else if (isInPhosphorSwitch (position))
        onHelpText (phosphorHelpText);
    else
        onHelpText ({});
}

void UtilityRow::mouseMove (const juce::MouseEvent& e)
{
    // Moves over a button carry that button's own coordinates: x = 10 inside MATCH would otherwise
    // pass for the phosphor switch.
    if (e.eventComponent == this)
        handleRowMove (e.getPosition());
}

void UtilityRow::mouseEnter (const juce::MouseEvent& e)
{
    if (onHelpText == nullptr)
        return;

    if (e.eventComponent == &matchButton)
        onHelpText (matchHelpText);
    else if (e.eventComponent == &bypassButton)
        onHelpText (bypassHelpText);
    else if (e.eventComponent == this)
        handleRowMove (e.getPosition());
}

void UtilityRow::mouseExit (const juce::MouseEvent&)
{
    // This also runs when the mouse leaves one of the buttons; the hover flag is then normally
    // false already and only the help line is cleared.
    if (keyLinkHovered)
    {
        keyLinkHovered = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaint (getKeyLinkRepaintArea());
    }

    if (onHelpText != nullptr)
        onHelpText ({});
}

void UtilityRow::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the buttons arrive here as well, but the buttons toggle themselves.
    if (e.eventComponent != this)
        return;

    const auto position = e.getPosition();

    if (isInPhosphorSwitch (position))
    {
        // The split matches paint, where AMBER starts at 50: x = 49 chooses green, x = 50 amber.
        const auto chosen = position.x < 50 ? PhosphorThemeType::green : PhosphorThemeType::amber;

        // A click on the half that is already lit reports nothing.
        if (chosen != theme->getType() && onThemeChosen != nullptr)
            onThemeChosen (chosen);
    }
    else if (isInKeyLink (position))
    {
        // The click does not touch keyLinkOn; the box changes its look once setKeyLinkState brings
        // the new state.
        if (onKeyLinkClicked != nullptr)
            onKeyLinkClicked();

        repaint (getKeyLinkRepaintArea());
    }
}
