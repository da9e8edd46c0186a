#include "editor/widgets/LoudnessPanel.h"
#include "editor/HelpTexts.h"
#include "editor/Utf8.h"
#include "editor/widgets/TypedSliderEntry.h"

#include <cmath>

namespace
{
// The y of rows 2 to 14 in a "STEREO" layout without LFE, reference or fold-down rows.
constexpr std::array<float, 15> baseRowY { 0, 22, 46, 68, 90, 116, 138, 160, 184, 206, 228, 250, 272, 294, 320 };

// Room of the three group rows, reserved above the reset row whether they are drawn or not.
constexpr float groupRowsRoom = 66.0f;

constexpr double rowFlashMs = 100.0, resetFlashMs = 150.0, matchFlashMs = 2000.0;

bool inside (juce::Rectangle<float> r, juce::Point<float> p) noexcept
{
    return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}

float snapshotValue (float v) noexcept
{
    return std::isnan (v) ? -1.0e30f : v;
}

float snapshotValue (bool v) noexcept
{
    return v ? 1.0f : 0.0f;
}
} // namespace

LoudnessPanel::LoudnessPanel (PhosphorTheme& t, HiResClock c)
    : trimLookAndFeel (t), theme (t), clock (std::move (c))
{
    theme.addListener (this);

    trimSlider.setLookAndFeel (&trimLookAndFeel);
    trimSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    trimSlider.setRange (-12.0, 6.0, 0.1);
    trimSlider.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys());
    trimSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    trimSlider.setRotaryParameters (5.0f * juce::MathConstants<float>::pi / 4.0f,
                                    11.0f * juce::MathConstants<float>::pi / 4.0f, true);
    trimSlider.setVelocityBasedMode (false);
    addAndMakeVisible (trimSlider);

    trimLabel.setJustificationType (juce::Justification::centredRight);
    trimLabel.setEditable (true, false, false);
    trimLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    trimLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    styleTrimLabel();
    trimLabel.setText (juce::String (trimSlider.getValue(), 1), juce::dontSendNotification);
    addAndMakeVisible (trimLabel);

    trimLabel.onTextChange = [this] { applyTypedTrim(); };
    trimLabel.getEditText = [this] { return juce::String (trimSlider.getValue(), 1); };
    trimSlider.onValueChange = [this] { trimLabel.setText (juce::String (trimSlider.getValue(), 1), juce::dontSendNotification); };

    startTimer (pollIntervalMs);
}

LoudnessPanel::~LoudnessPanel()
{
    stopTimer();
    trimSlider.setLookAndFeel (nullptr);
    theme.removeListener (this);
}

void LoudnessPanel::styleTrimLabel()
{
    trimLabel.setFont (theme.getFont (14.0f));
    trimLabel.setColour (juce::Label::textColourId, theme.getColour (glow::primary));
    trimLabel.setColour (juce::Label::backgroundWhenEditingColourId, theme.getBackground().brighter (0.06f));
    trimLabel.setColour (juce::Label::outlineWhenEditingColourId, theme.getColour (glow::secondary));
    trimLabel.setColour (juce::Label::textWhenEditingColourId, theme.getColour (glow::lit));
}

void LoudnessPanel::applyTypedTrim()
{
    applyTypedSliderValue (trimSlider, trimLabel.getText());
    trimLabel.setText (juce::String (trimSlider.getValue(), 1), juce::dontSendNotification);
}

void LoudnessPanel::themeChanged()
{
    styleTrimLabel();
    repaints.repaint (*this);
}

//==================================================================================================
// Setters

void LoudnessPanel::setLayoutInfo (const juce::String& name, bool stereo, bool lfe)
{
    if (name == layoutName && stereo == isStereo && lfe == hasLfe)
        return;

    layoutName = name;
    isStereo = stereo;
    hasLfe = lfe;
    layoutTrim();
    repaints.repaint (*this);
}

void LoudnessPanel::setRefLiveAvailable (bool available, bool active51)
{
    const bool active = active51 && available;

    if (available == referenceAvailable && active == reference51Active)
        return;

    referenceAvailable = available;
    reference51Active = active;
    layoutTrim();
    repaints.repaint (*this);
}

void LoudnessPanel::setCorrelation (float c)
{
    correlation = c;
    correlationState = nextCorrelationState (correlationState, c);
}

void LoudnessPanel::setMatch (float value, bool drift)
{
    matchValue = value;
    driftMode = drift;
}

void LoudnessPanel::setMatchAvailable (bool available)
{
    if (available == commitAvailable)
        return;

    commitAvailable = available;

    if (! available)
        commitHovered = false;

    repaints.repaint (*this);
}

void LoudnessPanel::flashMatchCaptured()
{
    matchFlashUntilMs = clock() + matchFlashMs;
}

//==================================================================================================
// Geometry

float LoudnessPanel::rowY (int row) const noexcept
{
    if (row == peakOutRow)
        return 0.0f;

    if (row == corrRow)
        return isStereo ? rowHeight : -1.0f;

    if (row >= grSlowRow && row <= resetRow)
    {
        float y = baseRowY[(size_t) row];

        if (hasLfe)
            y += rowHeight;

        if (! isStereo)
            y -= rowHeight;

        if (row >= matchRow)
        {
            if (reference51Active)
                y += rowHeight;

            if (referenceAvailable)
                y += rowHeight;
        }

        if (row != resetRow)
            return y;

        // With LFE, fold-down and reference rows all shown the reset row would leave a panel of
        // the editor's height; it stays inside, over the reserved room's last pixels.
        y += groupRowsRoom;
        return getHeight() >= (int) rowHeight ? juce::jmin (y, (float) getHeight() - rowHeight) : y;
    }

    if (row == lfePeakRow)
        return hasLfe ? rowHeight : -1.0f;

    if (row == tpOutRow)
        return reference51Active ? rowY (lufsIRow) + rowHeight : -1.0f;

    if (row == refRow)
    {
        if (! referenceAvailable)
            return -1.0f;

        return rowY (lufsIRow) + (reference51Active ? 2.0f : 1.0f) * rowHeight;
    }

    if (row >= groupLufsRow && row <= groupLraRow)
        return rowY (plrRow) + (float) (row - groupLufsRow + 1) * rowHeight;

    return -1.0f;
}

int LoudnessPanel::rowAtY (float y) const noexcept
{
    if (y < 0.0f)
        return -1;

    if (y < rowHeight)
        return peakOutRow;

    if (hasLfe && y < 2.0f * rowHeight)
        return lfePeakRow;

    auto within = [y] (float top) { return top >= 0.0f && y >= top && y < top + rowHeight; };

    if (reference51Active && within (rowY (lufsIRow) + rowHeight))
        return tpOutRow;

    if (referenceAvailable && within (rowY (refRow)))
        return refRow;

    for (int row = groupLufsRow; row <= groupLraRow; ++row)
        if (within (rowY (row)))
            return row;

    // Rows 1 to 14: the gap below a row belongs to it.
    for (int row = corrRow; row <= resetRow; ++row)
    {
        const float top = rowY (row);

        if (top < 0.0f || y < top)
            continue;

        float next = top + rowHeight;

        for (int below = row + 1; below <= resetRow; ++below)
        {
            if (rowY (below) >= 0.0f)
            {
                next = rowY (below);
                break;
            }
        }

        if (y < next)
            return row;
    }

    return -1;
}

juce::Rectangle<float> LoudnessPanel::getCommitButtonBounds() const noexcept
{
    return { ((float) getWidth() - 48.0f) * 0.5f, rowY (matchRow) + 2.5f, 48.0f, 17.0f };
}

juce::Rectangle<float> LoudnessPanel::getRefLiveBounds() const noexcept
{
    const float y = rowY (refRow);

    if (! referenceAvailable || y < 0.0f)
        return {};

    return { (float) getWidth() - 4.0f - 64.0f, y + 2.0f, 64.0f, 18.0f };
}

juce::Rectangle<float> LoudnessPanel::getResetButtonBounds() const noexcept
{
    return { (float) getWidth() - 60.0f, rowY (resetRow) + 3.3f, 56.0f, 15.4f };
}

bool LoudnessPanel::isClickableRow (int row) noexcept
{
    switch (row)
    {
        case grMaxRow:
        case trimPeakRow:
        case tpMaxRow:
        case lufsIRow:
        case lraRow:
        case resetRow:
        case lfePeakRow:
        case tpOutRow:
        case refRow:
            return true;
        default:
            return false;
    }
}

void LoudnessPanel::layoutTrim()
{
    const float w = (float) getWidth();
    const float y5 = rowY (trimRow);

    trimSlider.setBounds (4, juce::roundToInt (y5 + 2.0f), 40, 40);
    trimLabel.setBounds (juce::roundToInt (w - w * 0.2f), juce::roundToInt (y5), juce::roundToInt (w * 0.2f), 22);
    trimSlider.setMouseDragSensitivity ((int) (40 * 2.0));
}

void LoudnessPanel::resized()
{
    layoutTrim();
}

//==================================================================================================
// Texts

static_assert (LoudnessPanel::numRows == helpTexts::loudnessPanelRowCount, "the help-text table has a text per row");
static_assert (LoudnessPanel::matchRow == helpTexts::loudnessPanelMatchRow, "the help-text table's drift text is MATCH's");

juce::String LoudnessPanel::getRowHelpText (int row, bool drift)
{
    return helpTexts::loudnessPanelRow (row, drift);
}

juce::String LoudnessPanel::getCommitHelpText()
{
    return helpTexts::loudnessPanelCommit();
}

juce::String LoudnessPanel::formatReadout (float value)
{
    if (! std::isfinite (value))
        return {};

    // No reduction is 0.0, not the "-0.0" that negating it gives.
    return juce::String (value == 0.0f ? 0.0 : (double) value, 1);
}

juce::String LoudnessPanel::formatMatch (float value)
{
    if (! std::isfinite (value))
        return {};

    return value < 0.0f ? utf8 ("\xe2\x88\x92") + juce::String (-(double) value, 1) : "+" + juce::String ((double) value, 1);
}

juce::String LoudnessPanel::formatCorrelation (float value)
{
    if (! std::isfinite (value))
        return {};

    return (value >= 0.0f ? "+" : "") + juce::String ((double) value, 2);
}

//==================================================================================================
// Mouse

void LoudnessPanel::resetStatistic (ResetTarget target, int flashSlot, double flashEnd)
{
    onReset (target);

    if (flashSlot >= 0)
        flashUntilMs[(size_t) flashSlot] = flashEnd;
}

void LoudnessPanel::mouseDown (const juce::MouseEvent& e)
{
    const int row = rowAtY (e.position.y);
    const double now = clock();

    if (row == resetRow)
    {
        resetHeld = true;
        resetFlashUntilMs = now + resetFlashMs;
        repaints.repaint (*this);

        if (onReset)
            onReset (ResetTarget::all);

        return;
    }

    if (row == matchRow)
    {
        if (commitAvailable && onCommitMatch && inside (getCommitButtonBounds(), e.position))
            onCommitMatch();

        return;
    }

    if (row == refRow)
    {
        // The reference is no statistic: the toggle works without the reset feed.
        const auto toggle = getRefLiveBounds();

        if (! inside (toggle, e.position) || ! onReferenceToggled)
            return;

        const bool active51 = e.position.x >= toggle.getX() + 32.0f;

        if (active51 == reference51Active)
            return;

        reference51Active = active51;
        onReferenceToggled (active51);
        repaints.repaint (*this);
        return;
    }

    if (! onReset)
        return;

    const double flashEnd = now + rowFlashMs;

    switch (row)
    {
        case grMaxRow: resetStatistic (ResetTarget::gainReductionMax, grMaxFlash, flashEnd); break;
        case trimPeakRow: resetStatistic (ResetTarget::trimPeak, trimPeakFlash, flashEnd); break;
        case tpMaxRow:
            resetStatistic (ResetTarget::truePeak, tpMaxFlash, flashEnd);
            noOver = true;
            break;
        case lufsIRow: resetStatistic (ResetTarget::integratedLoudness, lufsIFlash, flashEnd); break;
        case lraRow: resetStatistic (ResetTarget::loudnessRange, lraFlash, flashEnd); break;
        case lfePeakRow: resetStatistic (ResetTarget::lfePeak, -1, flashEnd); break;
        case tpOutRow: resetStatistic (ResetTarget::foldDownTruePeak, -1, flashEnd); break;
        default:
            return;
    }

    repaints.repaint (*this);
}

void LoudnessPanel::mouseUp (const juce::MouseEvent&)
{
    if (! resetHeld)
        return;

    resetHeld = false;
    repaints.repaint (*this);
}

void LoudnessPanel::setCursorForHover()
{
    setMouseCursor (isClickableRow (hoveredRow) || commitHovered ? juce::MouseCursor::PointingHandCursor
                                                                 : juce::MouseCursor::NormalCursor);
}

void LoudnessPanel::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAtY (e.position.y);
    const bool overBox = row == matchRow && commitAvailable && inside (getCommitButtonBounds(), e.position);

    if (onHelpText)
        onHelpText (overBox ? getCommitHelpText() : getRowHelpText (row, driftMode));

    if (overBox != commitHovered)
    {
        commitHovered = overBox;
        setCursorForHover();
        repaints.repaint (*this);
    }

    if (row != hoveredRow)
    {
        hoveredRow = row;
        setCursorForHover();
    }

    const bool overReset = row == resetRow;

    if (overReset != resetHover)
    {
        resetHover = overReset;
        repaints.repaint (*this);
    }
}

void LoudnessPanel::mouseEnter (const juce::MouseEvent& e)
{
    if (onHelpText)
        onHelpText (getRowHelpText (rowAtY (e.position.y), driftMode));
}

void LoudnessPanel::mouseExit (const juce::MouseEvent&)
{
    if (onHelpText)
        onHelpText ({});

    if (resetHover || commitHovered || hoveredRow >= 0)
    {
        resetHover = false;
        commitHovered = false;
        hoveredRow = -1;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaints.repaint (*this);
    }
}

//==================================================================================================
// Timer

LoudnessPanel::Snapshot LoudnessPanel::takeSnapshot() const noexcept
{
    return { snapshotValue (lufsIntegrated), snapshotValue (lufsShortTerm), snapshotValue (lufsMomentary),
             snapshotValue (loudnessRange), snapshotValue (matchValue), snapshotValue (driftMode),
             snapshotValue (commitAvailable), snapshotValue (commitHovered), snapshotValue (samplePeakOut),
             snapshotValue (truePeakMax), snapshotValue (plr), snapshotValue (correlation), snapshotValue (isStereo),
             snapshotValue (hasLfe), snapshotValue (lfePeak), snapshotValue (foldDownTruePeak),
             snapshotValue (referenceAvailable), snapshotValue (reference51Active), snapshotValue (groupLufsIntegrated),
             snapshotValue (groupTruePeakMax), snapshotValue (groupLoudnessRange), snapshotValue (groupVisible),
             snapshotValue (trimPeak), snapshotValue (grSlow), snapshotValue (grFast), snapshotValue (grMax),
             snapshotValue (noOver), (float) (int) correlationState, snapshotValue (resetHover), snapshotValue (resetHeld),
             snapshotValue (groupHeld) };
}

void LoudnessPanel::timerCallback()
{
    if (onPoll)
        onPoll (*this);

    const double now = clock();
    bool animating = correlationState != CorrelationState::normal || now < matchFlashUntilMs || now < resetFlashUntilMs;

    for (double until : flashUntilMs)
        animating = animating || now < until;

    const auto snapshot = takeSnapshot();
    const bool changed = snapshot != cache;
    cache = snapshot;

    if (animating || animating != wasAnimating || changed)
        repaints.repaint (*this);

    wasAnimating = animating;
}
