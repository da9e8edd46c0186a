#include "editor/widgets/LoudnessPanel.h"
#include "editor/widgets/KnobFaces.h"
#include "editor/JuceCompat.h"
#include "editor/Utf8.h"

#include <cmath>

namespace
{
juce::Colour scaledAlpha (juce::Colour c, float factor)
{
    return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt ((float) c.getAlpha() * factor)));
}

float fractionalPart (double x) noexcept
{
    return (float) (x - std::floor (x));
}
} // namespace

void LoudnessPanel::drawReadoutRow (juce::Graphics& g, int row, const juce::String& label, float value, float labelLevel,
                                    float valueLevel, float fontSize, double flashUntil, double now, float x0)
{
    const float w = (float) getWidth();
    const juce::Rectangle<int> r (juce::roundToInt (x0), juce::roundToInt (rowY (row)), juce::roundToInt (w - x0 - 4.0f), 22);

    g.setColour (theme.getColour (labelLevel));
    g.setFont (theme.getFont (11.0f));
    g.drawText (label, r, juce::Justification::centredLeft, false);

    g.setColour (theme.getColour (now < flashUntil ? glow::lit : valueLevel));
    g.setFont (theme.getFont (fontSize));
    g.drawText (formatReadout (value), r, juce::Justification::centredRight, false);
}

void LoudnessPanel::drawFaintRule (juce::Graphics& g, float y)
{
    g.setColour (scaledAlpha (theme.getColour (glow::frame), 0.45f));
    g.drawLine (4.0f, y, (float) getWidth() - 4.0f, y, 1.0f);
}

void LoudnessPanel::drawDashedRule (juce::Graphics& g, float y)
{
    const float dashes[] { 4.0f, 3.0f };
    g.setColour (theme.getColour (glow::secondary));
    g.drawDashedLine ({ 4.0f, y, (float) getWidth() - 4.0f, y }, dashes, 2, 1.0f);
}

void LoudnessPanel::drawSegmentButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool active)
{
    if (active)
    {
        const auto inner = juce::Rectangle<float> (r.getX() + 1.0f, r.getY() + 1.0f,
                                                   juce::jmax (0.0f, r.getWidth() - 2.0f), juce::jmax (0.0f, r.getHeight() - 2.0f));
        g.setColour (theme.getColour (glow::lit));
        g.fillRoundedRectangle (inner, 3.0f);
        g.setColour (theme.getBackground());
    }
    else
    {
        g.setColour (theme.getColour (glow::secondary));
    }

    g.setFont (theme.getFont (10.0f));
    g.drawText (text, r.toNearestInt(), juce::Justification::centred, false);
}

void LoudnessPanel::paint (juce::Graphics& g)
{
    const double now = clock();
    const double t = now * 0.001;
    const float w = (float) getWidth();

    drawReadoutRow (g, peakOutRow, "PEAK OUT", samplePeakOut, glow::secondary, glow::primary, 14.0f, 0.0, now);

    if (hasLfe)
    {
        g.setColour (scaledAlpha (theme.getColour (glow::secondary), 0.08f));
        g.fillRect (juce::Rectangle<float> (4.0f, rowY (lfePeakRow), w - 8.0f, rowHeight));
        drawReadoutRow (g, lfePeakRow, "LFE PEAK", lfePeak, glow::secondary, lfePeak >= -3.0f ? glow::highlight : glow::primary, 14.0f, 0.0, now);
    }

    if (isStereo)
        paintCorrelationRow (g, t);

    paintGainReductionRows (g, now);
    paintTrimAndPeakRows (g, now, t);

    drawFaintRule (g, rowY (lufsIRow) - 1.0f);
    drawReadoutRow (g, lufsIRow, "LUFS-I", lufsIntegrated, glow::secondary, glow::lit, 18.0f, flashUntilMs[lufsIFlash], now);

    paintReferenceRows (g);
    paintMatchRow (g, now, t);

    drawReadoutRow (g, lufsSRow, "LUFS-S", lufsShortTerm, glow::secondary, glow::primary, 14.0f, 0.0, now);
    drawReadoutRow (g, lufsMRow, "LUFS-M", lufsMomentary, glow::secondary, glow::primary, 14.0f, 0.0, now);
    drawReadoutRow (g, lraRow, "LRA", loudnessRange, glow::secondary, glow::primary, 14.0f, flashUntilMs[lraFlash], now);
    drawReadoutRow (g, plrRow, "PLR", plr, glow::secondary, glow::primary, 14.0f, 0.0, now);

    paintGroupRows (g, now);

    drawDashedRule (g, rowY (resetRow) - 2.0f);
    paintResetButton (g, now);
}

void LoudnessPanel::paintCorrelationRow (juce::Graphics& g, double t)
{
    const float w = (float) getWidth();
    const float y1 = rowY (corrRow);

    juce::Colour base = theme.getColour (glow::primary);
    float f = 1.0f;

    if (correlationState == CorrelationState::warning)
        f = 0.8f + 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * t);
    else if (correlationState == CorrelationState::bad)
    {
        base = theme.getColour (glow::lit);
        f = 0.7f + 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::twoPi * t);
    }

    const juce::Rectangle<float> r (4.0f, y1, w - 8.0f, rowHeight);
    g.setColour (theme.getColour (glow::secondary));
    g.setFont (theme.getFont (11.0f));
    g.drawText ("CORR", r, juce::Justification::centredLeft, false);

    const float e = (w - 8.0f) * 0.5f + 4.0f;
    const float yc = y1 + 11.0f;

    g.setColour (scaledAlpha (theme.getColour (glow::secondary), 0.5f));
    g.fillRect (juce::Rectangle<float> (e - 35.0f, yc - 0.5f, 70.0f, 1.0f));
    g.setColour (theme.getColour (glow::secondary));
    g.fillRect (juce::Rectangle<float> (e - 35.5f, yc - 2.0f, 1.0f, 4.0f));
    g.fillRect (juce::Rectangle<float> (e - 0.5f, yc - 3.0f, 1.0f, 6.0f));
    g.fillRect (juce::Rectangle<float> (e + 34.5f, yc - 2.0f, 1.0f, 4.0f));

    if (! std::isfinite (correlation))
        return;

    const float position = e + juce::jlimit (-1.0f, 1.0f, correlation) * 35.0f;

    if (std::abs (position - e) > 0.5f)
    {
        g.setColour (scaledAlpha (base, f));
        g.fillRect (juce::Rectangle<float> (juce::jmin (e, position), yc - 4.0f, std::abs (position - e), 8.0f));
    }

    g.setColour (scaledAlpha (base, juce::jmin (1.2f * f, 1.0f)));
    g.fillRect (juce::Rectangle<float> (position - 1.0f, yc - 5.6f, 2.0f, 11.2f));

    g.setColour (scaledAlpha (base, f));
    g.setFont (theme.getFont (14.0f));
    g.drawText (formatCorrelation (correlation), r, juce::Justification::centredRight, false);
}

void LoudnessPanel::paintGainReductionRows (juce::Graphics& g, double now)
{
    const float w = (float) getWidth();

    drawFaintRule (g, rowY (grSlowRow) - 1.0f);

    auto bar = [&] (int row, float reductionDb) {
        const float y = rowY (row) + 7.0f;
        g.setColour (theme.getColour (glow::secondary));
        g.drawRect (juce::Rectangle<float> (w - 122.0f, y, 60.0f, 8.0f), 1.0f);

        const float depth = std::isfinite (reductionDb) ? juce::jlimit (0.0f, 6.0f, -reductionDb) : 0.0f;
        g.setColour (theme.getColour (glow::primary));
        g.fillRect (juce::Rectangle<float> (w - 122.0f, y, depth / 6.0f * 60.0f, 8.0f));
    };

    drawComposureGlyph (g, { 4.0f, rowY (grSlowRow) + 5.5f, 16.0f, 11.0f }, theme);
    drawReadoutRow (g, grSlowRow, "GR SLOW", grSlow, glow::secondary, glow::primary, 14.0f, 0.0, now, 27.0f);
    bar (grSlowRow, grSlow);

    drawGripGlyph (g, { 4.0f, rowY (grFastRow) + 5.5f, 16.0f, 11.0f }, theme);
    drawReadoutRow (g, grFastRow, "GR FAST", grFast, glow::secondary, glow::primary, 14.0f, 0.0, now, 27.0f);
    bar (grFastRow, grFast);

    drawReadoutRow (g, grMaxRow, "GR MAX", grMax, glow::secondary, glow::primary, 14.0f, flashUntilMs[grMaxFlash], now, 27.0f);
}

void LoudnessPanel::paintTrimAndPeakRows (juce::Graphics& g, double now, double t)
{
    const float w = (float) getWidth();

    drawDashedRule (g, rowY (trimRow) - 2.0f);

    g.setColour (theme.getColour (glow::secondary));
    g.setFont (theme.getFont (11.0f));
    g.drawText ("TRIM", juce::Rectangle<float> (52.0f, rowY (trimRow), w - 56.0f, rowHeight), juce::Justification::centredLeft, false);

    const juce::Rectangle<float> peakArea (52.0f, rowY (trimPeakRow), w - 56.0f, rowHeight);
    g.drawText ("TRIM PEAK", peakArea, juce::Justification::centredLeft, false);

    const bool over = std::isfinite (trimPeak) && trimPeak > 0.0f;
    g.setColour (theme.getColour (now < flashUntilMs[trimPeakFlash] ? glow::lit : (over ? glow::highlight : glow::primary)));
    g.setFont (theme.getFont (14.0f));
    g.drawText (formatReadout (trimPeak), peakArea, juce::Justification::centredRight, false);

    const juce::Rectangle<float> tpArea (4.0f, rowY (tpMaxRow), w - 8.0f, rowHeight);
    const auto labelFont = theme.getFont (11.0f);
    g.setColour (theme.getColour (glow::secondary));
    g.setFont (labelFont);
    g.drawText ("TP MAX", tpArea, juce::Justification::centredLeft, false);

    // The over dot blinks 1.5 times a second after a true peak above 0 dBFS.
    const float m = compat::getStringWidthFloat (labelFont, "TP MAX");
    const bool dotLit = ! noOver && fractionalPart (1.5 * t) < 0.5f;
    g.setColour (theme.getColour (dotLit ? glow::lit : glow::secondary));
    g.fillEllipse (m + 22.0f, rowY (tpMaxRow) + 7.0f, 8.0f, 8.0f);

    g.setColour (theme.getColour (now < flashUntilMs[tpMaxFlash] ? glow::lit : glow::primary));
    g.setFont (theme.getFont (14.0f));
    g.drawText (formatReadout (truePeakMax), tpArea, juce::Justification::centredRight, false);
}

void LoudnessPanel::paintReferenceRows (juce::Graphics& g)
{
    if (reference51Active)
        drawReadoutRow (g, tpOutRow, "TP OUT", foldDownTruePeak, glow::secondary, glow::primary, 14.0f, 0.0, 0.0);

    const float y = rowY (refRow);

    if (! referenceAvailable || y < 0.0f)
        return;

    g.setColour (theme.getColour (glow::secondary));
    g.setFont (theme.getFont (11.0f));
    g.drawText ("REF", juce::Rectangle<float> (4.0f, y, (float) getWidth() - 8.0f, rowHeight), juce::Justification::centredLeft, false);

    const auto toggle = getRefLiveBounds();
    g.setColour (theme.getColour (glow::frame));
    g.drawRoundedRectangle (toggle.getX() + 0.5f, toggle.getY() + 0.5f, 63.0f, 17.0f, 3.0f, 1.0f);
    drawSegmentButton (g, toggle.withWidth (32.0f), "LIVE", ! reference51Active);
    drawSegmentButton (g, toggle.withTrimmedLeft (32.0f), "5.1", reference51Active);
}

void LoudnessPanel::paintMatchRow (juce::Graphics& g, double now, double t)
{
    const float y9 = rowY (matchRow);
    const juce::Rectangle<float> r (4.0f, y9, (float) getWidth() - 8.0f, rowHeight);
    const bool capturing = now < matchFlashUntilMs;
    const float gFactor = 0.7f + 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::twoPi * t);

    g.setColour (capturing ? scaledAlpha (theme.getColour (glow::lit), gFactor) : theme.getColour (glow::secondary));
    g.setFont (theme.getFont (11.0f));
    g.drawText (utf8 (driftMode ? "DRIFT \xe2\x96\xb3" : "MATCH \xe2\x96\xb3"), r, juce::Justification::centredLeft, false);

    g.setColour (capturing ? scaledAlpha (theme.getColour (glow::lit), gFactor) : theme.getColour (glow::primary));
    g.setFont (theme.getFont (14.0f));
    g.drawText (formatMatch (matchValue), r, juce::Justification::centredRight, false);

    if (! commitAvailable)
        return;

    const auto box = getCommitButtonBounds();
    g.setColour (theme.getColour (commitHovered ? glow::lit : glow::secondary));
    g.drawRoundedRectangle (box, box.getHeight() * 0.5f, 1.0f);
    g.setColour (theme.getColour (commitHovered ? glow::lit : glow::primary));
    g.setFont (theme.getFont (10.0f));
    g.drawText (utf8 ("\xe2\x86\x92 TRIM"), box.toNearestInt(), juce::Justification::centred, false);
}

void LoudnessPanel::paintGroupRows (juce::Graphics& g, double now)
{
    if (! groupVisible)
        return;

    // Live group figures are brighter than the instance's own; held ones dim.
    const float labelLevel = groupHeld ? glow::secondary : glow::primary;
    const float valueLevel = groupHeld ? glow::primary : glow::lit;

    g.setColour (scaledAlpha (theme.getColour (glow::secondary), 0.1f));
    g.fillRect (juce::Rectangle<float> (4.0f, rowY (groupLufsRow), (float) getWidth() - 8.0f, 3.0f * rowHeight));

    drawReadoutRow (g, groupLufsRow, "GROUP LUFS-I", groupLufsIntegrated, labelLevel, valueLevel, 14.0f, 0.0, now);
    drawReadoutRow (g, groupTpRow, "GROUP TP MAX", groupTruePeakMax, labelLevel, valueLevel, 14.0f, 0.0, now);
    drawReadoutRow (g, groupLraRow, "GROUP LRA", groupLoudnessRange, labelLevel, valueLevel, 14.0f, 0.0, now);
    drawFaintRule (g, rowY (groupTpRow));
    drawFaintRule (g, rowY (groupLraRow));
}

void LoudnessPanel::paintResetButton (juce::Graphics& g, double now)
{
    const auto r = getResetButtonBounds();
    const bool flashing = now < resetFlashUntilMs;
    const juce::Rectangle<int> textArea (juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), 56, 15);

    if (resetHeld)
    {
        g.setColour (theme.getColour (glow::primary));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (theme.getBackground());
    }
    else
    {
        g.setColour (theme.getColour (flashing ? glow::lit : (resetHover ? glow::primary : glow::secondary)));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
        g.setColour (theme.getColour (flashing ? glow::lit : glow::secondary));
    }

    g.setFont (theme.getFont (11.0f));
    g.drawText ("reset", textArea, juce::Justification::centred, false);
}
