#include "editor/widgets/GRStrip.h"
#include "editor/HelpTexts.h"
#include "editor/JuceCompat.h"
#include "editor/Utf8.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr float buttonSize = 14.0f, buttonTop = 5.5f;

// A NaN reduction is no reduction: drawn and compared as 0.
float orZero (float db) noexcept
{
    return std::isfinite (db) ? db : 0.0f;
}

void strokeDashedLine (juce::Graphics& g, juce::Line<float> line)
{
    juce::Path path;
    path.startNewSubPath (line.getStart());
    path.lineTo (line.getEnd());

    juce::Path dashed;
    const float dashes[] { 3.0f, 5.0f };
    juce::PathStrokeType stroke (1.0f);
    stroke.createDashedStroke (dashed, path, dashes, 2);
    g.fillPath (dashed);
}
} // namespace

GRStrip::GRStrip (PhosphorTheme& t) : theme (t)
{
    theme.addListener (this);
    setOpaque (true);
    startTimer (tickIntervalMs);
}

GRStrip::~GRStrip()
{
    stopTimer();
    theme.removeListener (this);
}

void GRStrip::setRangeDb (int rangeDb)
{
    int best = 0;

    for (int i = 1; i < (int) kRangesDb.size(); ++i)
        if (std::abs (kRangesDb[(size_t) i] - rangeDb) < std::abs (kRangesDb[(size_t) best] - rangeDb))
            best = i;

    if (best == rangeIndex)
        return;

    rangeIndex = best;
    repaints.repaint (*this);
}

GRStrip::GRSample GRStrip::getSampleAtColumn (int column) const noexcept
{
    return ring[(size_t) ((juce::jlimit (0, historySize - 1, column) + writeIndex) % historySize)];
}

float GRStrip::dbToY (float db) const noexcept
{
    const float range = std::abs ((float) getRangeDb());
    const float plotHeight = plotBottom() - plotTop;
    return plotTop + juce::jlimit (0.0f, 1.0f, -orZero (db) / range) * plotHeight;
}

float GRStrip::columnX (float column) const noexcept
{
    return graphLeft + column * (graphRight() - graphLeft) / (float) (historySize - 1);
}

juce::Rectangle<float> GRStrip::getZoomOutBounds() const noexcept
{
    return { (float) getWidth() - 124.0f, buttonTop, buttonSize, buttonSize };
}

juce::Rectangle<float> GRStrip::getZoomInBounds() const noexcept
{
    return { (float) getWidth() - 74.0f, buttonTop, buttonSize, buttonSize };
}

std::vector<int> GRStrip::getGridValuesDb() const
{
    const int n = std::abs (getRangeDb());
    const int step = juce::jmax (1, (n + 3) / 4);
    std::vector<int> values;

    for (int k = 0; k < n / step + 1; ++k)
        values.push_back (-k * step);

    return values;
}

void GRStrip::timerCallback()
{
    GRSample sample = sampleProvider ? sampleProvider() : GRSample {};
    sample = { orZero (sample.slowDb), orZero (sample.peakDb) };

    ring[(size_t) writeIndex] = sample;
    writeIndex = (writeIndex + 1) % historySize;

    const bool same = sample.slowDb == lastSample.slowDb && sample.peakDb == lastSample.peakDb;
    unchangedTicks = same ? juce::jmin (unchangedTicks + 1, historySize + 1) : 0;
    lastSample = sample;

    const bool hadMarkers = ! markers.empty();

    for (auto& m : markers)
        ++m.age;

    markers.erase (std::remove_if (markers.begin(), markers.end(), isMarkerExpired), markers.end());

    if (! hadMarkers && unchangedTicks > historySize)
        return;

    repaints.repaint (*this);
}

void GRStrip::themeChanged()
{
    repaints.repaint (*this);
}

int GRStrip::buttonAt (juce::Point<float> p) const noexcept
{
    auto hits = [p] (juce::Rectangle<float> r) { return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom(); };

    if (hits (getZoomOutBounds()))
        return 1;

    if (hits (getZoomInBounds()))
        return 2;

    return 0;
}

void GRStrip::mouseDown (const juce::MouseEvent& e)
{
    const int button = buttonAt (e.position);

    if (button != 0)
    {
        const int next = rangeIndex + (button == 1 ? 1 : -1);

        if (next < 0 || next >= (int) kRangesDb.size())
            return;

        rangeIndex = next;

        if (onRangeChanged)
            onRangeChanged (getRangeDb());

        repaints.repaint (*this);
        return;
    }

    addMarkerAt (e.getPosition());
}

void GRStrip::addMarkerAt (juce::Point<int> p)
{
    const float right = graphRight();

    // A strip too narrow for a graph has no columns to mark.
    if (right - graphLeft <= 0.0f || (float) p.x < graphLeft || (float) p.x > right)
        return;

    const int column = juce::jlimit (0, historySize - 1,
                                     (int) std::round (((float) p.x - graphLeft) / (right - graphLeft) * (float) (historySize - 1)));

    if ((int) markers.size() >= maxMarkers)
        markers.erase (markers.begin());

    markers.push_back ({ column, 0, getSampleAtColumn (column).peakDb, p.y });
    repaints.repaint (*this);
}

void GRStrip::mouseMove (const juce::MouseEvent& e)
{
    const int button = buttonAt (e.position);

    if (button == hoveredButton)
        return;

    hoveredButton = button;
    repaints.repaint (*this);
}

juce::String GRStrip::getHelpText() { return helpTexts::grStrip(); }

void GRStrip::mouseEnter (const juce::MouseEvent&)
{
    if (onHelpText)
        onHelpText (getHelpText());
}

void GRStrip::mouseExit (const juce::MouseEvent&)
{
    if (onHelpText)
        onHelpText ({});

    if (hoveredButton != 0)
    {
        hoveredButton = 0;
        repaints.repaint (*this);
    }
}

//==================================================================================================

void GRStrip::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float right = graphRight();
    const float graphWidth = right - graphLeft;

    g.fillAll (theme.getBackground());

    g.setColour (theme.getColour (glow::secondary));
    g.setFont (theme.getFont (10.0f));
    g.drawText ("GAIN REDUCTION", juce::Rectangle<float> (graphLeft, 0.0f, 200.0f, plotTop), juce::Justification::centredLeft, true);

    g.setFont (theme.getFont (9.0f));
    g.drawText ("-3s", juce::Rectangle<float> (graphLeft + graphWidth / 2.0f - 10.0f, 0.0f, 30.0f, plotTop), juce::Justification::bottomRight, true);
    g.drawText ("NOW", juce::Rectangle<float> (right - 30.0f, 0.0f, 30.0f, plotTop), juce::Justification::bottomRight, true);

    drawZoomButton (g, getZoomOutBounds(), utf8 ("\xe2\x88\x92"), 1, rangeIndex < (int) kRangesDb.size() - 1);
    drawZoomButton (g, getZoomInBounds(), "+", 2, rangeIndex > 0);

    g.setColour (theme.getColour (glow::primary));
    g.setFont (theme.getFont (10.0f));
    g.drawText (juce::String (getRangeDb()), juce::Rectangle<int> (juce::roundToInt (w - 106.0f), 6, 28, 14), juce::Justification::centred, true);

    drawGrid (g);
    drawHistory (g);

    g.setColour (theme.getColour (glow::secondary));
    strokeDashedLine (g, { right, plotTop, right, plotBottom() });

    drawMarkers (g);
}

void GRStrip::drawZoomButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& glyph, int id, bool enabled)
{
    const float outlineLevel = enabled && hoveredButton == id ? glow::primary : glow::frame;
    const float glyphLevel = ! enabled ? glow::frame : (hoveredButton == id ? glow::primary : glow::secondary);

    g.setColour (theme.getColour (outlineLevel));
    g.drawRect (r, 1.0f);
    g.setColour (theme.getColour (glyphLevel));
    g.setFont (theme.getFont (10.0f));
    g.drawText (glyph, r.toNearestInt(), juce::Justification::centred, false);
}

void GRStrip::drawGrid (juce::Graphics& g)
{
    for (int v : getGridValuesDb())
    {
        const float y = dbToY ((float) v);
        g.setColour (theme.getColour (v == 0 ? glow::secondary : glow::frame));
        strokeDashedLine (g, { graphLeft, y, graphRight(), y });

        g.setColour (theme.getColour (glow::tick));
        g.setFont (theme.getFont (9.0f));
        g.drawText (juce::String (v), juce::Rectangle<float> (0.0f, y - 6.0f, 27.0f, 12.0f), juce::Justification::centredRight, false);
    }
}

void GRStrip::drawHistory (juce::Graphics& g)
{
    juce::Path area;
    area.startNewSubPath (columnX (0.0f), dbToY (0.0f));

    for (int i = 0; i < historySize; ++i)
        area.lineTo (columnX ((float) i), dbToY (getSampleAtColumn (i).slowDb));

    area.lineTo (graphRight(), dbToY (0.0f));
    area.closeSubPath();

    g.setColour (theme.getColour (glow::accent).withAlpha ((juce::uint8) 102));
    g.fillPath (area);

    g.setColour (theme.getColour (glow::lit));

    for (int i = 0; i < historySize; ++i)
    {
        const auto s = getSampleAtColumn (i);

        if (s.peakDb < s.slowDb)
        {
            const float x = columnX ((float) i);
            g.drawLine (x, dbToY (s.slowDb), x, dbToY (s.peakDb), 1.0f);
        }
    }
}

void GRStrip::drawMarkers (juce::Graphics& g)
{
    const float right = graphRight();
    const float bottom = plotBottom();
    const auto font = theme.getFont (10.0f);
    std::vector<juce::Rectangle<float>> placed;

    g.setFont (font);

    for (const auto& m : markers)
    {
        const int c = m.column - m.age;

        if (c < 0 || c >= historySize)
            continue;

        const float mx = columnX ((float) c);
        g.setColour (theme.getColour (glow::primary).withAlpha ((juce::uint8) 178));
        g.drawLine (mx, plotTop, mx, bottom, 1.0f);

        const auto text = juce::String ((double) m.valueDb, 1) + " dB";
        const float bw = compat::getStringWidthFloat (font, text) + 10.0f;
        const float bh = font.getHeight() + 4.0f;

        const float x0 = mx - bw / 2.0f;
        const float y0 = (float) m.clickY + 6.0f;
        juce::Rectangle<float> box (x0 < graphLeft ? graphLeft : juce::jmin (right - bw, x0),
                                    y0 < plotTop ? plotTop : juce::jmin (bottom - bh, y0), bw, bh);

        // Step below any label already placed that it would cover, but stay inside the plot.
        bool settled = false;
        for (size_t pass = 0; pass < placed.size() + 4 && ! settled; ++pass)
        {
            bool moved = false;

            for (const auto& other : placed)
            {
                if (! box.intersects (other))
                    continue;

                box.setY (other.getBottom() + 2.0f);
                moved = true;

                if (box.getBottom() > bottom)
                {
                    box.setY (bottom - bh);
                    settled = true;
                    break;
                }
            }

            settled = settled || ! moved;
        }

        g.setColour (theme.getBackground().withAlpha ((juce::uint8) 235));
        g.fillRoundedRectangle (box, 2.0f);
        g.setColour (theme.getColour (glow::primary));
        g.drawRoundedRectangle (box, 2.0f, 1.0f);
        g.setColour (theme.getColour (glow::lit));
        g.drawText (text, box.toNearestInt(), juce::Justification::centred, false);

        placed.push_back (box);
    }
}
