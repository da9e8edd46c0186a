/*
 * Lays out and paints the top bar of the editor and turns clicks on it into callbacks. The buttons
 * do not change the A/B slots themselves: they call the owner, then read the slot store again to
 * refresh their look. Help texts come by two routes, the menu button's own hooks and the mouse
 * listeners placed on the other children, and both end in sendHelpText(). Colours, fonts and the
 * button styles depend on the theme, which must outlive the bar.
 */
#include "editor/HeaderBar.h"

#include "editor/HelpTexts.h"
#include "editor/JuceCompat.h"
#include "processor/ABSlotStore.h"

#include <cmath>

namespace
{
// The header's entries in the editor's help-text table (the title has its own).
enum HeaderHelp
{
    // The order is that of the entries in helpTexts::headerBar(), because the value is used as the
    // index there.
    abToggleHelp,
    copyIntoAHelp,
    copyIntoBHelp,
    menuHelp,
    brightnessHelp,
    layoutHelp
};
juce::String headerHelp (HeaderHelp which) { return helpTexts::headerBar()[(int) which]; }

const juce::String copyAToB { juce::CharPointer_UTF8 ("A\xe2\x86\x92"
                                                      "B") };
const juce::String copyBToA { juce::CharPointer_UTF8 ("B\xe2\x86\x92"
                                                      "A") };

constexpr int titleZoneRight = 222;
constexpr int layoutTextX = 185;
constexpr int layoutHelpX = 228;
constexpr int layoutZoneWidth = 80;
} // namespace

void HeaderBar::MenuButton::mouseEnter (const juce::MouseEvent& event)
{
    // The help callback is optional, and the base class still gets the event so that the button's
    // hover state works.
    if (onHelpText)
        onHelpText (helpText);
    juce::TextButton::mouseEnter (event);
}

void HeaderBar::MenuButton::mouseExit (const juce::MouseEvent& event)
{
    if (onHelpText)
        onHelpText ({});
    juce::TextButton::mouseExit (event);
}

//==============================================================================================
HeaderBar::HeaderBar (PhosphorTheme& t, ABSlotStore& slots, std::function<void (float)> brightnessFeed)
    : theme (t),
      sliderLookAndFeel (t),
      onBrightness (std::move (brightnessFeed)),
      menuLookAndFeel (LAFs::menuButton, t),
      abSlots (slots),
      abLookAndFeel (LAFs::abButton, t),
      copyLookAndFeel (LAFs::copyButton, t)
{
    theme.addListener (this);

    brightnessSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    brightnessSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    brightnessSlider.setRange (-1.0, 1.0, 0.01);
    // Set without notification, so building the bar sends no brightness to the owner.
    brightnessSlider.setValue (0.0, juce::dontSendNotification);
    brightnessSlider.setDoubleClickReturnValue (true, 0.0);
    brightnessSlider.setMouseClickGrabsKeyboardFocus (false);
    brightnessSlider.onValueChange = [this] {
        if (onBrightness)
            onBrightness ((float) brightnessSlider.getValue());
    };
    brightnessSlider.setLookAndFeel (&sliderLookAndFeel);
    addAndMakeVisible (brightnessSlider);
    // JUCE gives mouse events to the child under the pointer, so the bar has to listen to the
    // slider to show its help text. The menu button needs no listener, as it reports its own.
    brightnessSlider.addMouseListener (this, false);

    menuButton.onClick = [this] {
        if (onMenu)
            onMenu();
    };
    menuButton.helpText = headerHelp (menuHelp);
    menuButton.onHelpText = [this] (const juce::String& text) { sendHelpText (text); };
    LAFs::addStyledButton (*this, menuButton, menuLookAndFeel);

    // Clicks do not flip the toggle by themselves; its state is set from the store, so it stays
    // right even when the owner does not switch.
    abToggle.setClickingTogglesState (false);
    abToggle.onClick = [this] {
        // Asks for the slot that is not active now. The refresh below has to follow this call,
        // since the active slot may have changed in it.
        if (onSwitchSlot)
            onSwitchSlot (slotBIsActive() ? 0 : 1);
        updateCopyButtonText();
    };
    LAFs::addStyledButton (*this, abToggle, abLookAndFeel);

    copyButton.setClickingTogglesState (false);
    copyButton.onClick = [this] {
        if (onCopySlot)
            onCopySlot();
        updateCopyButtonText();
    };
    LAFs::addStyledButton (*this, copyButton, copyLookAndFeel);

    updateCopyButtonText();

    abToggle.addMouseListener (this, false);
    copyButton.addMouseListener (this, false);
}

HeaderBar::~HeaderBar()
{
    brightnessSlider.removeMouseListener (this);
    abToggle.removeMouseListener (this);
    copyButton.removeMouseListener (this);
    theme.removeListener (this);

    // JUCE expects no component to refer to a look-and-feel when that object is destroyed, so the
    // links are cut before the members go.
    brightnessSlider.setLookAndFeel (nullptr);
    menuButton.setLookAndFeel (nullptr);
    abToggle.setLookAndFeel (nullptr);
    copyButton.setLookAndFeel (nullptr);
}

bool HeaderBar::slotBIsActive() const noexcept
{
    // Clamped in the same way as in the switch code, so a stray value still counts as one of the
    // two slots: -1 as A, 5 as B.
    return juce::jlimit (0, 1, abSlots.active) == 1;
}

void HeaderBar::updateCopyButtonText()
{
    // On means A is active. The copy button shows the direction from the active slot to the other
    // one, and the repaint also brings the difference dot up to date.
    abToggle.setToggleState (! slotBIsActive(), juce::dontSendNotification);
    copyButton.setButtonText (slotBIsActive() ? copyBToA : copyAToB);
    repaint();
}

void HeaderBar::setLayoutName (const juce::String& name)
{
    if (name == layoutName)
        return;

    layoutName = name;
    repaint();
}

void HeaderBar::setBrightness (float value)
{
    // Silent, so a value that comes from outside is not sent back through onBrightness.
    brightnessSlider.setValue ((double) value, juce::dontSendNotification);
}

bool HeaderBar::slotsDiffer() const
{
    // Both slots must hold something first; an unused slot does not count as a difference.
    return abSlots.hasContent[0] && abSlots.hasContent[1] && ! abSlots.bothSlotsHoldSameState();
}

//==============================================================================================
juce::Rectangle<int> HeaderBar::menuArea() const
{
    // At a height of 36 the button is 24 high at y 6. At a height of 20 the minimum applies,
    // giving 12 at y 4.
    const int buttonHeight = juce::jmax (getHeight() - 12, 12);
    return { getWidth() - 34, (getHeight() - buttonHeight) / 2, 26, buttonHeight };
}

void HeaderBar::resized()
{
    const int width = getWidth();
    const int buttonHeight = juce::jmax (getHeight() - 12, 12);
    const int buttonY = (getHeight() - buttonHeight) / 2;

    // Positions are counted from the right edge. In a bar 760 wide the slider spans 528 to 602,
    // the toggle 610 to 666, the copy button 670 to 718 and the menu button 726 to 752.
    copyButton.setBounds (width - 90, buttonY, 48, buttonHeight);
    abToggle.setBounds (width - 150, buttonY, 56, buttonHeight);
    brightnessSlider.setBounds (width - 232, 6, 74, getHeight() - 12);
    menuButton.setBounds (menuArea());
}

//==============================================================================================
juce::String HeaderBar::helpTextAt (juce::Point<int> p) const
{
    // The zones are tested in turn and the first hit wins, so the title zone has priority over
    // whatever else lies at the same point.
    if (p.x >= 3 && p.x <= titleZoneRight && p.y >= 0 && p.y < getHeight())
        return helpTexts::title();
    if (abToggle.getBounds().contains (p))
        return headerHelp (abToggleHelp);
    // Names the slot that would be overwritten, which is A while B is active.
    if (copyButton.getBounds().contains (p))
        return headerHelp (slotBIsActive() ? copyIntoAHelp : copyIntoBHelp);
    if (menuArea().contains (p))
        return headerHelp (menuHelp);
    if (brightnessSlider.getBounds().contains (p))
        return headerHelp (brightnessHelp);
    if (layoutName.isNotEmpty() && juce::Rectangle<int> (layoutHelpX, 0, layoutZoneWidth, getHeight()).contains (p))
        return headerHelp (layoutHelp);
    return {};
}

void HeaderBar::sendHelpText (const juce::String& text)
{
    if (onHelpText)
        onHelpText (text);
}

void HeaderBar::mouseMove (const juce::MouseEvent& event)
{
    // Events from the children arrive in the child's own coordinates, so they are converted to the
    // bar's before the zones are tested.
    if (onHelpText)
        sendHelpText (helpTextAt (event.getEventRelativeTo (this).getPosition()));
}

void HeaderBar::mouseEnter (const juce::MouseEvent& event)
{
    // Shows the text as soon as the pointer arrives, without waiting for a movement.
    mouseMove (event);
}

void HeaderBar::mouseExit (const juce::MouseEvent&)
{
    // Empties the help line. When the pointer passes from the bar to a child, that child's enter
    // event follows and fills it again.
    sendHelpText ({});
}

//==============================================================================================
void HeaderBar::drawSpacedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                float spacing, juce::Justification justification)
{
    const auto font = g.getCurrentFont();
    juce::StringArray characters;
    juce::Array<float> widths;
    float total = 0.0f;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const juce::String character = juce::String::charToString (p.getAndAdvance());
        const float w = compat::getStringWidthFloat (font, character);
        characters.add (character);
        widths.add (w);
        total += w;
    }

    if (characters.isEmpty())
        return;

    // Space goes between characters, not after the last: 7 characters at 0.7 add 4.2.
    total += spacing * (float) (characters.size() - 1);

    float x = area.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = area.getX() + (area.getWidth() - total) / 2.0f;
    else if (justification.testFlags (juce::Justification::right))
        x = area.getX() + area.getWidth() - total;

    for (int i = 0; i < characters.size(); ++i)
    {
        g.drawText (characters[i], juce::Rectangle<float> (x, area.getY(), widths[i], area.getHeight()),
                    juce::Justification::centred, false);
        x += widths[i] + spacing;
    }
}

void HeaderBar::paintBrightnessGlyph (juce::Graphics& g) const
{
    // The sun symbol scales with the bar. At a height of 36, length is 18.7, the circle's radius
    // 4.1 and the rays run from 5.4 to 8.2 around a centre 12.2 left of the slider.
    const float length = 0.52f * (float) getHeight();
    const float radius = 0.22f * length;
    const float thickness = juce::jmax (0.09f * length, 1.0f);
    const float cx = (float) brightnessSlider.getX() - 0.65f * length;
    const float cy = (float) getHeight() / 2.0f;

    g.setColour (theme.getColour (glow::secondary));
    g.drawEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius, thickness);

    // Eight rays, 45 degrees apart, starting a little outside the circle.
    for (int i = 0; i < 8; ++i)
    {
        const float angle = (float) i * juce::MathConstants<float>::twoPi / 8.0f;
        const float inner = 0.07f * length + radius;
        const float outer = 2.0f * radius;
        g.drawLine (cx + std::cos (angle) * inner, cy + std::sin (angle) * inner,
                    cx + std::cos (angle) * outer, cy + std::sin (angle) * outer, thickness);
    }
}

void HeaderBar::paint (juce::Graphics& g)
{
    const int height = juce::jmax (getHeight(), 0);
    const float centreY = (float) height / 2.0f;
    const auto fullHeight = (float) height;

    // Fills the whole bar first, as the rest is painted over it.
    g.fillAll (theme.getBackground());

    g.setColour (theme.getColour (glow::secondary));
    g.setFont (theme.getFont (10.0f));
    drawSpacedText (g, "QUENMAR", { 8.0f, 0.0f, 90.0f, fullHeight }, 0.7f, juce::Justification::centredLeft);

    g.setColour (theme.getColour (glow::frame));
    g.drawLine (106.0f, centreY - 10.0f, 106.0f, centreY + 10.0f, 1.0f);

    g.setColour (theme.getColour (glow::lit));
    g.setFont (theme.getFont (13.0f));
    g.drawText ("V19 ZELNA", 116, 0, 90, height, juce::Justification::centredLeft, false);

    if (layoutName.isNotEmpty())
    {
        g.setColour (theme.getColour (glow::secondary));
        g.setFont (theme.getFont (10.0f));
        g.drawText (layoutName, layoutTextX, 0, layoutZoneWidth, height, juce::Justification::centredLeft, true);
    }

    paintBrightnessGlyph (g);

    const auto slider = brightnessSlider.getBounds().toFloat();
    // Reaches 35 to the left of the slider to take in the sun symbol, and 3 beyond its right edge
    // (38 - 35).
    const auto frame = juce::Rectangle<float> (slider.getX() - 35.0f, slider.getY() - 2.0f, slider.getWidth() + 38.0f,
                                               slider.getHeight() + 4.0f);
    g.setColour (theme.getColour (glow::frame));
    // Moved in by half the line width, so the stroke of 1 stays within the frame rectangle; the
    // maximums keep a tiny bar from giving a negative size.
    g.drawRoundedRectangle (frame.getX() + 0.5f, frame.getY() + 0.5f, juce::jmax (frame.getWidth() - 1.0f, 0.0f),
                            juce::jmax (frame.getHeight() - 1.0f, 0.0f), 3.0f, 1.0f);

    if (slotsDiffer())
    {
        const auto copy = copyButton.getBounds();
        g.setColour (theme.getColour (glow::lit));
        // The dot is 4 wide and starts 2 after the copy button, which puts it in the middle of the
        // 8 units before the menu button.
        g.fillEllipse ((float) (copy.getRight() + 2), (float) (copy.getY() + copy.getHeight() / 2 - 2), 4.0f, 4.0f);
    }

    g.setColour (theme.getColour (glow::frame));
    // Centred half a unit above the bottom edge, so the full thickness of the line falls inside
    // the bar.
    g.drawLine (0.0f, (float) getHeight() - 0.5f, (float) getWidth(), (float) getHeight() - 0.5f, 1.0f);
}
