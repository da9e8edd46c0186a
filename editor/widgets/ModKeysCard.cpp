#include "editor/widgets/ModKeysCard.h"

#include "editor/JuceCompat.h"
#include "editor/PhosphorPalette.h"
#include "editor/widgets/OverlayPanel.h"

#include <cmath>

namespace
{
const juce::String twiceMark { juce::CharPointer_UTF8 ("\xc3\x97"
                                                       "2") };

// The modifier bits in drawing order, with their names.
struct ModifierName
{
    int bit;
    const char* name;
};
constexpr ModifierName modifierNames[] { { ModKeysGesture::shiftBit, "Shift" },
                                         { ModKeysGesture::ctrlBit, "Ctrl" },
                                         { ModKeysGesture::altBit, "Alt" },
                                         { ModKeysGesture::commandBit, "Ctrl" } };

juce::Font headingFont() { return compat::FontOptions (ModKeysCard::headingFontHeight); }

float widthOf (const juce::Font& font, const juce::String& text) { return compat::getStringWidthFloat (font, text); }
} // namespace

ModKeysCard::ModKeysCard()
{
    backdrop.onClick = [this] { dismiss(); };
    setVisible (false);
    backdrop.setVisible (false);
}

void ModKeysCard::setContent (ModKeysCardContent& content)
{
    rows = std::move (content.rows);
    std::swap (footnote, content.footnote);
    columnX.clear();
    columnGlyphWidth.clear();
    columnDescriptionWidth.clear();
    placed.clear();
    repaint();
}

juce::Font ModKeysCard::mainFont() const
{
    return compat::FontOptions (fontSize);
}

//==============================================================================================
float ModKeysCard::measureGesture (const ModKeysGesture& gesture) const
{
    const auto font = mainFont();
    const float fh = font.getHeight();
    const float space = widthOf (font, " ");
    const float pointer = 0.15f * fh + 0.95f * fh;
    float width = 0.0f;

    for (const auto& modifier : modifierNames)
        if ((gesture.modifierMask & modifier.bit) != 0)
            width += widthOf (font, modifier.name) + space;

    switch (gesture.gestureKind)
    {
        case ModKeysGesture::drag: width += widthOf (font, "Drag"); break;
        case ModKeysGesture::held: width += widthOf (font, "held"); break;
        case ModKeysGesture::click: width += widthOf (font, "L") + pointer; break;
        case ModKeysGesture::doubleClick: width += widthOf (font, "L") + pointer + space + widthOf (font, twiceMark); break;
        case ModKeysGesture::rightClick: width += widthOf (font, "R") + pointer; break;
        default: break;
    }

    if (gesture.text.isNotEmpty())
        width += space + widthOf (font, gesture.text);

    return width;
}

std::vector<ModKeysCard::LegendEntry> ModKeysCard::buildLegend() const
{
    bool anyLeft = false, anyRight = false, anyTwice = false;

    for (const auto& row : rows)
        for (const auto& gesture : row.gestures)
        {
            anyLeft = anyLeft || gesture.gestureKind == ModKeysGesture::click || gesture.gestureKind == ModKeysGesture::doubleClick;
            anyRight = anyRight || gesture.gestureKind == ModKeysGesture::rightClick;
            anyTwice = anyTwice || gesture.gestureKind == ModKeysGesture::doubleClick;
        }

    std::vector<LegendEntry> legend;
    if (anyLeft)
        legend.push_back ({ 1, "Left click" });
    if (anyRight)
        legend.push_back ({ 2, "Right click" });
    if (anyTwice)
        legend.push_back ({ 3, "Twice" });
    return legend;
}

float ModKeysCard::glyphPartWidth (int legendGlyph) const
{
    const auto font = mainFont();
    const float fh = font.getHeight();

    if (legendGlyph == 1)
        return widthOf (font, "L") + 0.15f * fh + 0.95f * fh;
    if (legendGlyph == 2)
        return widthOf (font, "R") + 0.15f * fh + 0.95f * fh;
    if (legendGlyph == 3)
        return widthOf (font, twiceMark);
    return 0.0f;
}

float ModKeysCard::measureLegendLine (const std::vector<LegendEntry>& legend, size_t from, size_t to) const
{
    if (from >= to)
        return 0.0f;

    const auto font = mainFont();
    const float gap = 1.2f * font.getHeight();
    float width = 0.0f;

    for (size_t i = from; i < to; ++i)
        width += glyphPartWidth (legend[i].glyph) + widthOf (font, " ") + widthOf (font, legend[i].label) + gap;

    return width - gap;
}

juce::Point<int> ModKeysCard::layoutRows (float size)
{
    fontSize = size;
    const auto font = mainFont();
    const auto heading = headingFont();
    lineHeight = (int) std::ceil (size * 1.4f);
    headingHeight = (int) std::ceil (heading.getHeight() * 1.6f);

    const size_t columns = rows.size();
    columnGlyphWidth.assign (columns, 0.0f);
    columnDescriptionWidth.assign (columns, 0.0f);
    columnX.assign (columns, 0.0f);
    placed.assign (columns, {});

    std::vector<float> columnWidth (columns, 0.0f);
    size_t maxLines = 0;
    float columnsWidth = 0.0f;

    for (size_t i = 0; i < columns; ++i)
    {
        for (const auto& gesture : rows[i].gestures)
        {
            columnGlyphWidth[i] = juce::jmax (columnGlyphWidth[i], measureGesture (gesture));
            columnDescriptionWidth[i] = juce::jmax (columnDescriptionWidth[i], widthOf (font, gesture.detail));
        }

        columnWidth[i] = juce::jmax (widthOf (heading, rows[i].action),
                                     (float) glyphGap + columnGlyphWidth[i] + columnDescriptionWidth[i]);
        maxLines = juce::jmax (maxLines, rows[i].gestures.size());
        columnsWidth += columnWidth[i];
    }

    if (columns > 1)
        columnsWidth += (float) (columnGap * (int) (columns - 1));

    // The legend on one line, or split where the longer of its two lines is shortest.
    const auto legend = buildLegend();
    legendSplit = 0;
    float legendWidth = measureLegendLine (legend, 0, legend.size());

    if (legendWidth > wrapWidth && legend.size() >= 2)
    {
        for (size_t k = 1; k < legend.size(); ++k)
        {
            const float longer = juce::jmax (measureLegendLine (legend, 0, k), measureLegendLine (legend, k, legend.size()));
            if (longer < legendWidth)
            {
                legendWidth = longer;
                legendSplit = k;
            }
        }
    }

    const float footWidth = footnote.isNotEmpty() ? widthOf (font, footnote) : 0.0f;
    contentWidth = juce::jmax (legendWidth, columnsWidth, footWidth);

    const int width = (int) std::ceil (contentWidth) + 2 * margin;
    int height = (int) maxLines * lineHeight + headingHeight + 2 * margin;
    if (legendWidth > 0.0f || footWidth > 0.0f)
        height += lineHeight / 2;
    if (legendWidth > 0.0f)
        height += legendSplit != 0 ? 2 * lineHeight : lineHeight;
    if (footWidth > 0.0f)
        height += lineHeight;

    float x = (contentWidth - columnsWidth) * 0.5f + (float) margin;

    for (size_t i = 0; i < columns; ++i)
    {
        columnX[i] = x;
        for (size_t j = 0; j < rows[i].gestures.size(); ++j)
        {
            const float y = (float) (margin + headingHeight + (int) j * lineHeight);
            placed[i].push_back ({ { x, y }, { x + columnGlyphWidth[i] + (float) glyphGap, y } });
        }
        x += (float) columnGap + columnWidth[i];
    }

    return { width, height };
}

juce::Rectangle<int> ModKeysCard::computeCardSize (juce::Rectangle<int> area)
{
    const int availableWidth = juce::jmax (area.getWidth() - 16, 0);
    const int availableHeight = juce::jmax (area.getHeight() - 16, 0);
    const float passWrapWidths[] { 1.0e9f, (float) (availableWidth - 2 * margin) };

    for (const float passWrap : passWrapWidths)
    {
        wrapWidth = passWrap;

        for (int tenths = 144; tenths >= 120; --tenths)
        {
            const auto size = layoutRows ((float) tenths / 10.0f);
            if (size.x <= availableWidth && size.y <= availableHeight)
                return { 0, 0, size.x, size.y };
        }
    }

    const auto size = layoutRows (smallestFontSize);
    return { 0, 0, size.x, size.y };
}

void ModKeysCard::centreIn (juce::Rectangle<int> area)
{
    const auto size = computeCardSize (area);
    setBounds (area.getX() + area.getWidth() / 2 - size.getWidth() / 2,
               area.getY() + area.getHeight() / 2 - size.getHeight() / 2, size.getWidth(), size.getHeight());
    backdrop.setBounds (area);
}

void ModKeysCard::show()
{
    backdrop.setVisible (true);
    setVisible (true);
    backdrop.toFront (false);
    toFront (false);
}

void ModKeysCard::dismiss()
{
    setVisible (false);
    backdrop.setVisible (false);
}

//==============================================================================================
void ModKeysCard::drawMouseGlyph (juce::Graphics& g, juce::Rectangle<float> square) const
{
    const float fh = mainFont().getHeight();
    const float t = juce::jmax (1.0f, 0.085f * fh);
    const auto r = square.reduced (t / 2.0f);
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    juce::Path pointer;
    pointer.startNewSubPath (x + 0.36f * w, y + 0.26f * h);
    pointer.lineTo (x + 0.36f * w, y + 0.98f * h);
    pointer.lineTo (x + 0.52f * w, y + 0.82f * h);
    pointer.lineTo (x + 0.64f * w, y + h);
    pointer.lineTo (x + 0.75f * w, y + 0.95f * h);
    pointer.lineTo (x + 0.63f * w, y + 0.77f * h);
    pointer.lineTo (x + 0.86f * w, y + 0.75f * h);
    pointer.closeSubPath();
    g.fillPath (pointer);

    // Two click marks around the tip.
    const float tipX = x + 0.36f * w, tipY = y + 0.26f * h;
    juce::Path marks;
    for (const float scale : { 0.19f, 0.34f })
        marks.addCentredArc (tipX, tipY, scale * w, scale * h, 0.0f, -1.4765485f, -0.0942478f, true);
    g.strokePath (marks, juce::PathStrokeType (0.9f * t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

float ModKeysCard::drawText (juce::Graphics& g, const juce::String& text, float x, float baseline) const
{
    g.drawSingleLineText (text, juce::roundToInt (x), juce::roundToInt (baseline));
    return x + widthOf (g.getCurrentFont(), text);
}

float ModKeysCard::drawPointerLabel (juce::Graphics& g, const juce::String& letter, float x, float baseline) const
{
    const float fh = mainFont().getHeight();
    x = drawText (g, letter, x, baseline) + 0.15f * fh;
    drawMouseGlyph (g, { x, baseline - 0.95f * fh, 0.95f * fh, 0.95f * fh });
    return x + 0.95f * fh;
}

void ModKeysCard::drawGestureRow (juce::Graphics& g, const ModKeysGesture& gesture, float x, float baseline) const
{
    const float space = widthOf (g.getCurrentFont(), " ");

    for (const auto& modifier : modifierNames)
        if ((gesture.modifierMask & modifier.bit) != 0)
            x = drawText (g, modifier.name, x, baseline) + space;

    switch (gesture.gestureKind)
    {
        case ModKeysGesture::drag: x = drawText (g, "Drag", x, baseline); break;
        case ModKeysGesture::held: x = drawText (g, "held", x, baseline); break;
        case ModKeysGesture::click: x = drawPointerLabel (g, "L", x, baseline); break;
        case ModKeysGesture::rightClick: x = drawPointerLabel (g, "R", x, baseline); break;
        case ModKeysGesture::doubleClick:
            x = drawText (g, twiceMark, drawPointerLabel (g, "L", x, baseline) + space, baseline);
            break;
        default: break;
    }

    if (gesture.text.isNotEmpty())
        drawText (g, gesture.text, x + space, baseline);
}

float ModKeysCard::drawLegendLine (juce::Graphics& g, const std::vector<LegendEntry>& legend, size_t from, size_t to,
                                   float baseline) const
{
    const float width = measureLegendLine (legend, from, to);
    if (width <= 0.0f)
        return 0.0f;

    const float space = widthOf (g.getCurrentFont(), " ");
    const float gap = 1.2f * mainFont().getHeight();
    float x = ((float) getWidth() - width) / 2.0f;

    for (size_t i = from; i < to; ++i)
    {
        const auto& entry = legend[i];
        if (entry.glyph == 1)
            x = drawPointerLabel (g, "L", x, baseline);
        else if (entry.glyph == 2)
            x = drawPointerLabel (g, "R", x, baseline);
        else if (entry.glyph == 3)
            x = drawText (g, twiceMark, x, baseline);

        x = drawText (g, entry.label, x + space, baseline) + gap;
    }

    return width;
}

void ModKeysCard::paint (juce::Graphics& g)
{
    activateThemeScopeFor (this);
    const auto& palette = getCurrentPalette();

    if (columnX.size() != rows.size() || placed.size() != rows.size())
        layoutRows (fontSize);

    paintOverlayPanel (g, getWidth(), getHeight());

    const auto font = mainFont();
    const auto heading = headingFont();
    const float lineBaseline = ((float) lineHeight - font.getHeight()) / 2.0f + font.getAscent();
    size_t maxLines = 0;

    for (size_t i = 0; i < rows.size(); ++i)
    {
        maxLines = juce::jmax (maxLines, rows[i].gestures.size());

        g.setColour (palette[paletteEntry::dimText]);
        g.setFont (heading);
        drawText (g, rows[i].action, columnX[i],
                  ((float) headingHeight - heading.getHeight()) / 2.0f + (float) margin + heading.getAscent());

        g.setColour (palette[paletteEntry::text]);
        g.setFont (font);
        for (size_t j = 0; j < rows[i].gestures.size(); ++j)
        {
            const auto& place = placed[i][j];
            drawGestureRow (g, rows[i].gestures[j], place.glyph.x, place.glyph.y + lineBaseline);
            drawText (g, rows[i].gestures[j].detail, place.description.x, place.description.y + lineBaseline);
        }

        if (i + 1 < rows.size())
        {
            g.setColour (palette[paletteEntry::softOutline]);
            g.fillRect (juce::Rectangle<float> (columnX[i + 1] - (float) columnGap / 2.0f, (float) margin, 1.0f,
                                                (float) ((int) rows[i].gestures.size() * lineHeight + headingHeight)));
        }
    }

    g.setColour (palette[paletteEntry::dimText]);
    g.setFont (font);
    const auto legend = buildLegend();
    int y = margin + headingHeight + (int) maxLines * lineHeight + lineHeight / 2;

    const size_t split = legendSplit != 0 ? legendSplit : legend.size();
    for (const auto& [from, to] : { std::pair<size_t, size_t> { 0, split }, std::pair<size_t, size_t> { split, legend.size() } })
        if (drawLegendLine (g, legend, from, to, (float) y + lineBaseline) > 0.0f)
            y += lineHeight;

    if (footnote.isNotEmpty())
        g.drawText (footnote, 0, y, getWidth(), lineHeight, juce::Justification::centred, false);
}
