#include "browser/BrowserPanels.h"

#include "browser/BrowserPalette.h"

// The save panel's layout and painting. Every length is k * u, u = width / 480, rounded; rows
// are taken from the top of the inner area and never take more than is left, so a small panel
// squeezes its fields instead of overlapping them.

namespace
{
struct PanelScale
{
    explicit PanelScale (int width) : u ((float) width / 480.0f) {}
    int operator() (float k) const { return juce::roundToInt (k * u); }
    float u;
};

// Takes a row of up to `height` from the top of `area`.
juce::Rectangle<int> takeRow (juce::Rectangle<int>& area, int height)
{
    return area.removeFromTop (juce::jlimit (0, area.getHeight(), height));
}

// Splits a title row: the counter takes its right end, the title the rest.
void splitTitleRow (juce::Rectangle<int> row, int counterWidth, juce::Label& title, juce::Label& counter)
{
    counter.setBounds (row.removeFromRight (juce::jmin (row.getWidth(), counterWidth)));
    title.setBounds (row);
}
} // namespace

juce::Rectangle<int> BrowserSavePanel::noteBounds() const
{
    const PanelScale s (getWidth());
    const auto width = juce::jmax (0, getWidth() - 2 * s (12));
    const auto y = getHeight() - s (52);
    const auto height = juce::jmax (0, s (16));

    if (juce::Font (12.0f * s.u).getStringWidthFloat (headingText) > (float) width)
        return { s (12), y - s (15), width, height + s (15) };
    return { s (12), y, width, height };
}

juce::Rectangle<int> BrowserSavePanel::hintBounds() const
{
    const PanelScale s (getWidth());
    const juce::Component* reference = &nameEditor;
    for (const juce::Component* field : { static_cast<const juce::Component*> (&modeToggle),
                                          static_cast<const juce::Component*> (&tagsEditor),
                                          static_cast<const juce::Component*> (&descriptionEditor) })
        if (field->isVisible())
        {
            reference = field;
            break;
        }

    const auto top = reference->getBottom() + s (4);
    const auto height = noteBounds().getY() - s (2) - top;
    if (height < s (10))
        return {};
    return { s (12), top, getWidth() - 2 * s (12), height };
}

void BrowserSavePanel::resized()
{
    const PanelScale s (getWidth());

    for (auto* label : { &nameLabel, &descriptionLabel, &tagsLabel, &descriptionCounter, &tagCounter })
        label->setFont (juce::Font (10.0f * s.u));
    for (auto* field : { &nameEditor, &descriptionEditor, &tagsEditor })
    {
        field->setFont (juce::Font (14.0f * s.u));
        field->applyFontToAllText (juce::Font (14.0f * s.u));
    }

    const auto mx = s (12), my = s (10);
    const juce::Rectangle<int> inner (mx, my, juce::jmax (0, getWidth() - 2 * mx), juce::jmax (0, getHeight() - 2 * my));
    const auto fw = inner.getWidth();
    auto rest = inner;

    nameLabel.setBounds (takeRow (rest, s (14)));

    auto nameRow = takeRow (rest, s (22));
    lockBox = nameRow.removeFromRight (juce::jmin (fw, s (26)));
    nameEditor.setBounds (nameRow);

    takeRow (rest, s (6));
    splitTitleRow (takeRow (rest, s (14)), s (56), descriptionLabel, descriptionCounter);

    // The description takes what the heading, tags and buttons leave, but never less than 52 u.
    const auto ny = noteBounds().getY();
    descriptionEditor.setBounds (takeRow (rest, juce::jmax (s (52), ny - s (30) - s (42) - rest.getY())));

    takeRow (rest, s (6));
    splitTitleRow (takeRow (rest, s (14)), s (56), tagsLabel, tagCounter);
    tagsEditor.setBounds (takeRow (rest, s (22)));

    // The mode toggle, when an opener ever shows it, sits under the tags.
    modeToggle.setBounds (takeRow (rest, s (20)));

    const auto bh = juce::jmin (inner.getHeight(), s (24));
    placeOkAndCancel ({ mx, my + inner.getHeight() - bh, fw, bh }, s (90), s (8), okButton, &cancelButton);
}

void BrowserSavePanel::paint (juce::Graphics& g)
{
    activateBrowserPalette (this);
    const PanelScale s (getWidth());
    const auto u = s.u;
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.setColour (browserColour (paletteEntry::panelFill));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f * u);

    const auto inset = 1.25f * u;
    g.setColour (browserColour (paletteEntry::text));
    g.drawRoundedRectangle (inset, inset, juce::jmax (0.0f, w - 2.0f * inset), juce::jmax (0.0f, h - 2.0f * inset),
                            6.0f * u, 2.5f * u);

    const auto note = noteBounds();
    g.setColour (browserColour (paletteEntry::dimText));
    g.setFont (juce::Font (12.0f * u));
    if (note.getHeight() > s (16))
        g.drawFittedText (headingText, note, juce::Justification::centredLeft, 2, 1.0f);
    else
        g.drawText (headingText, note, juce::Justification::centredLeft, true);

    if (const auto area = hintBounds(); hintText.isNotEmpty() && ! area.isEmpty())
    {
        g.setFont (juce::Font (10.0f * u));
        g.drawFittedText (hintText, area, juce::Justification::topLeft, juce::jmax (1, area.getHeight() / juce::jmax (1, s (12))),
                          0.85f);
    }

    if (nameIsFixed() && lockBox.getWidth() > 0 && lockBox.getHeight() > 0)
    {
        const auto centreX = (float) lockBox.getCentreX();
        const auto bodyTop = (float) lockBox.getCentreY() - 4.5f * u + 2.0f * u;
        const juce::Rectangle<float> body (centreX - 6.5f * u, bodyTop, 13.0f * u, 9.0f * u);

        juce::Path shackle;
        shackle.startNewSubPath (centreX - 4.0f * u, bodyTop);
        shackle.lineTo (centreX - 4.0f * u, bodyTop - 4.0f * u);
        shackle.addCentredArc (centreX, bodyTop - 4.0f * u, 4.0f * u, 4.0f * u, 0.0f, -juce::MathConstants<float>::halfPi,
                               juce::MathConstants<float>::halfPi);
        shackle.lineTo (centreX + 4.0f * u, bodyTop);

        g.setColour (browserColour (paletteEntry::dimText).withMultipliedAlpha (0.9f));
        g.strokePath (shackle, juce::PathStrokeType (1.6f * u));
        g.fillRoundedRectangle (body, 1.5f * u);
    }
}
