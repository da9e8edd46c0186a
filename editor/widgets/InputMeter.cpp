#include "editor/widgets/InputMeter.h"
#include "editor/HelpTexts.h"
#include "editor/Utf8.h"

#include <cmath>

namespace
{
const juce::String minusSign = utf8 ("\xe2\x88\x92");

float barFraction (float db) noexcept
{
    if (! std::isfinite (db))
        return db > 0.0f ? 1.0f : 0.0f;

    return juce::jlimit (0.0f, 1.0f, (db - InputMeter::floorDb) / -InputMeter::floorDb);
}
} // namespace

InputMeter::InputMeter (PhosphorTheme& t, HiResClock c) : theme (t), clock (std::move (c))
{
    theme.addListener (this);
    setOpaque (true);
    startTimer (pollIntervalMs);
}

InputMeter::~InputMeter()
{
    stopTimer();
    theme.removeListener (this);
}

void InputMeter::setLevels (float leftDb, float rightDb) noexcept
{
    levelDb = { leftDb, rightDb };
}

void InputMeter::setPeaks (float leftDb, float rightDb) noexcept
{
    peakDb = { leftDb, rightDb };
}

juce::String InputMeter::formatPeak (float db)
{
    if (std::isnan (db))
        return {};

    if (db <= -139.95f)
        return minusSign + "140.0";

    if (db < 0.0f)
        return minusSign + juce::String (-(double) db, 1);

    return juce::String ((double) db, 1);
}

juce::String InputMeter::getHelpText()
{
    return helpTexts::inputMeter();
}

int InputMeter::barAt (juce::Point<float> p) const noexcept
{
    if (p.y < 0.0f || p.y >= (float) getHeight())
        return -1;

    if (p.x >= leftBarX && p.x < leftBarX + barWidth)
        return 0;

    if (p.x >= rightBarX && p.x < rightBarX + barWidth)
        return 1;

    return -1;
}

void InputMeter::timerCallback()
{
    if (onPoll)
        onPoll (*this);

    const double now = clock();
    const bool flashing = flashUntilMs[0] > now || flashUntilMs[1] > now;
    const std::array<float, 4> readings { levelDb[0], levelDb[1], peakDb[0], peakDb[1] };

    bool unchanged = hasPainted;
    for (size_t i = 0; i < readings.size() && unchanged; ++i)
        unchanged = sameReading (readings[i], lastPainted[i]);

    if (unchanged && ! flashing && ! lastPaintedFlash)
        return;

    lastPainted = readings;
    hasPainted = true;
    repaints.repaint (*this);
    lastPaintedFlash = flashing;
}

void InputMeter::themeChanged()
{
    repaints.repaint (*this);
}

void InputMeter::paint (juce::Graphics& g)
{
    const double now = clock();
    const float h = (float) getHeight();

    g.fillAll (theme.getBackground());

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi).translated (0.0f, h - slotBottomMargin));
        g.setColour (theme.getColour (glow::secondary));
        g.setFont (theme.getFont (11.0f));
        g.drawText ("INPUT", juce::Rectangle<int> (0, 0, (int) (h - 30.0f), 14), juce::Justification::centred, false);
    }

    paintSide (g, 0, leftBarX, "L", now);
    paintSide (g, 1, rightBarX, "R", now);
}

void InputMeter::paintSide (juce::Graphics& g, int side, float x, const juce::String& label, double now)
{
    const float h = (float) getHeight();
    const float slotHeight = h - 30.0f;

    g.setColour (theme.getColour (glow::frame));
    g.drawRect (juce::Rectangle<float> (x, slotTop, barWidth, slotHeight), 1.0f);

    const float level = barFraction (levelDb[(size_t) side]);
    g.setColour (theme.getColour (glow::accent));
    g.fillRect (juce::Rectangle<float> (x + 1.0f, slotTop + slotHeight - slotHeight * level, 10.0f, slotHeight * level));

    const float peak = peakDb[(size_t) side];

    if (peak > floorDb)
    {
        const float t = barFraction (peak);
        g.setColour (theme.getColour (glow::lit));
        g.fillRect (juce::Rectangle<float> (x + 1.0f, slotTop + slotHeight - slotHeight * t - 1.0f, 10.0f, 2.0f));
    }

    auto readoutColour = theme.getColour (glow::lit);
    if (flashUntilMs[(size_t) side] > now)
        readoutColour = readoutColour.withAlpha (1.0f);

    g.setColour (readoutColour);
    g.setFont (theme.getFont (10.0f));
    g.drawText (formatPeak (peak), juce::Rectangle<int> ((int) (x - 22.0f), 0, 56, 16), juce::Justification::centred, false);

    g.setColour (theme.getColour (glow::secondary));
    g.drawText (label, juce::Rectangle<int> ((int) x, (int) (h - 13.0f), 12, 14), juce::Justification::centred, false);
}

void InputMeter::setHoveredBar (int bar)
{
    if (bar == hoveredBar)
        return;

    hoveredBar = bar;
    setMouseCursor (bar >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void InputMeter::mouseMove (const juce::MouseEvent& e)
{
    setHoveredBar (barAt (e.position));
}

void InputMeter::mouseEnter (const juce::MouseEvent&)
{
    if (onHelpText)
        onHelpText (getHelpText());
}

void InputMeter::mouseExit (const juce::MouseEvent&)
{
    if (onHelpText)
        onHelpText ({});

    setHoveredBar (-1);
}

void InputMeter::mouseDown (const juce::MouseEvent& e)
{
    const int bar = barAt (e.position);

    if (bar < 0)
        return;

    flashUntilMs[(size_t) bar] = clock() + flashMs;

    if (onPeakReset)
        onPeakReset (bar == 1);

    repaints.repaint (*this);
}
