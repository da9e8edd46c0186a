#pragma once

#include "editor/PhosphorTheme.h"
#include "editor/widgets/CorrelationHysteresis.h"
#include "editor/widgets/EditableValueLabel.h"
#include "editor/widgets/FineTuneSlider.h"
#include "editor/widgets/TrimKnobLookAndFeel.h"
#include "editor/widgets/WidgetTiming.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <limits>

// The statistics table at the right of the metering region: output peaks, correlation, gain
// reduction, the TRIM knob, true peak, the three loudness figures, the loudness match (MATCH
// or DRIFT) with its "→ TRIM" commit box, loudness range, PLR, the 5.1 reference toggle, three
// Key Link group rows and a reset button. A click on a statistic asks the editor to reset it.
//
// It never reads the processor: every 50 ms its timer calls onPoll, through which the editor
// writes the readouts (silence as -140, gain reduction negated), and it repaints only when a
// value it shows changed or an animation runs. NaN readouts draw as no value. Message thread.
class LoudnessPanel : public juce::Component,
                      public PhosphorTheme::Listener,
                      private juce::Timer
{
public:
    // What a click asks the editor to reset.
    enum class ResetTarget
    {
        truePeak = 0,           // TP MAX and the over indicator
        samplePeak = 1,         // sent by no row
        lfePeak = 2,            // LFE PEAK
        trimPeak = 3,           // TRIM PEAK
        gainReductionMax = 4,   // GR MAX
        integratedLoudness = 5, // LUFS-I of both measurement sets
        loudnessRange = 6,      // LRA
        foldDownTruePeak = 7,   // TP OUT of the 5.1 fold-down
        all = 8                 // every time-integrated readout, done by the audio thread
    };

    // The rows, in the order the table names them; a row's number is its index.
    enum Row
    {
        peakOutRow = 0,
        corrRow,
        grSlowRow,
        grFastRow,
        grMaxRow,
        trimRow,
        trimPeakRow,
        tpMaxRow,
        lufsIRow,
        matchRow,
        lufsSRow,
        lufsMRow,
        lraRow,
        plrRow,
        resetRow,
        lfePeakRow,
        tpOutRow,
        refRow,
        groupLufsRow,
        groupTpRow,
        groupLraRow,
        numRows
    };

    explicit LoudnessPanel (PhosphorTheme&, HiResClock clock = systemHiResClock());
    ~LoudnessPanel() override;

    std::function<void (bool active51)> onReferenceToggled;
    std::function<void()> onCommitMatch;
    std::function<void (const juce::String&)> onHelpText;
    std::function<void (ResetTarget)> onReset;
    std::function<void (LoudnessPanel&)> onPoll;

    //==============================================================================================
    // The readouts the editor's poll writes (dB, dBFS, dBTP, LUFS or LU; -140 is silence).
    float lufsIntegrated = -140.0f, lufsShortTerm = -140.0f, lufsMomentary = -140.0f;
    float loudnessRange = 0.0f;
    float matchValue = std::numeric_limits<float>::quiet_NaN(); // NaN: nothing to show
    bool driftMode = false;
    double matchFlashUntilMs = 0.0;
    bool commitAvailable = false, commitHovered = false;
    float samplePeakOut = -140.0f, truePeakMax = -140.0f, plr = 0.0f;
    float correlation = 1.0f;
    juce::String layoutName = "STEREO";
    bool isStereo = true, hasLfe = false;
    float lfePeak = -140.0f, foldDownTruePeak = -140.0f;
    bool referenceAvailable = false, reference51Active = false;
    float groupLufsIntegrated = -140.0f, groupTruePeakMax = -140.0f, groupLoudnessRange = 0.0f;
    bool groupVisible = false, groupHeld = false;
    CorrelationState correlationState = CorrelationState::normal;

    TrimKnobLookAndFeel trimLookAndFeel;
    FineTuneSlider trimSlider;
    EditableValueLabel trimLabel;

    float trimPeak = -140.0f;
    float grSlow = 0.0f, grFast = 0.0f, grMax = 0.0f; // 0 or negative
    bool noOver = true;

    //==============================================================================================
    // Setters of the poll. Only the layout, reference and commit setters repaint; the timer
    // decides for the rest.
    void setLayoutInfo (const juce::String& name, bool stereo, bool lfe);
    void setRefLiveAvailable (bool available, bool active51);
    void setCorrelation (float c);
    void setMatch (float value, bool drift);
    void setMatchAvailable (bool available);
    void flashMatchCaptured();
    void setSamplePeakOut (float v) noexcept { samplePeakOut = v; }
    void setTruePeakMax (float v) noexcept { truePeakMax = v; }
    void setPlr (float v) noexcept { plr = v; }
    void setLfePeak (float v) noexcept { lfePeak = v; }
    void setTrimPeak (float v) noexcept { trimPeak = v; }
    void setGrSlow (float v) noexcept { grSlow = v; }
    void setGrFast (float v) noexcept { grFast = v; }
    void setGrMax (float v) noexcept { grMax = v; }
    void setNoOver (bool v) noexcept { noOver = v; }
    void setLufsIntegrated (float v) noexcept { lufsIntegrated = v; }
    void setLufsShortTerm (float v) noexcept { lufsShortTerm = v; }
    void setLufsMomentary (float v) noexcept { lufsMomentary = v; }
    void setLra (float v) noexcept { loudnessRange = v; }

    // Places the TRIM knob and its label for the current rows; resized calls it too.
    void layoutTrim();

    //==============================================================================================
    // Geometry and texts. Rows are 22 high; a row not shown has y -1.
    float rowY (int row) const noexcept;
    int rowAtY (float y) const noexcept;
    juce::Rectangle<float> getCommitButtonBounds() const noexcept;
    juce::Rectangle<float> getRefLiveBounds() const noexcept;
    juce::Rectangle<float> getResetButtonBounds() const noexcept;
    static bool isClickableRow (int row) noexcept;
    // The texts of the editor's help-text table (editor/HelpTexts.h) for a row and the box.
    static juce::String getRowHelpText (int row, bool drift);
    static juce::String getCommitHelpText();

    // Display texts: one decimal with the ASCII minus, empty for a value that is not finite;
    // the match with U+2212 or "+"; the correlation with two decimals and a sign.
    static juce::String formatReadout (float value);
    static juce::String formatMatch (float value);
    static juce::String formatCorrelation (float value);

    int getHoveredRow() const noexcept { return hoveredRow; }
    bool isResetHeld() const noexcept { return resetHeld; }
    int getRepaintCount() const noexcept { return repaints.get(); }

    void timerCallback() override; // public so tests can tick it
    void themeChanged() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    static constexpr float rowHeight = 22.0f;
    static constexpr int pollIntervalMs = 50;

private:
    // The values whose change between two ticks repaints; NaN is stored as -1e30 so that NaN
    // equals NaN. The group's held flag is among them: it dims the group rows.
    using Snapshot = std::array<float, 31>;
    Snapshot takeSnapshot() const noexcept;

    // The rows whose click flashes their value: 7, 6, 4, 8 and 12.
    enum FlashSlot
    {
        tpMaxFlash = 0,
        trimPeakFlash,
        grMaxFlash,
        lufsIFlash,
        lraFlash,
        numFlashes
    };

    void applyTypedTrim();
    void styleTrimLabel();
    void setCursorForHover();
    void resetStatistic (ResetTarget, int flashSlot, double flashEnd);

    // Painting (LoudnessPanelPainting.cpp).
    void drawReadoutRow (juce::Graphics&, int row, const juce::String& label, float value, float labelLevel,
                         float valueLevel, float fontSize, double flashUntil, double now, float x0 = 4.0f);
    void drawFaintRule (juce::Graphics&, float y);
    void drawDashedRule (juce::Graphics&, float y);
    void drawSegmentButton (juce::Graphics&, juce::Rectangle<float>, const juce::String&, bool active);
    void paintCorrelationRow (juce::Graphics&, double t);
    void paintGainReductionRows (juce::Graphics&, double now);
    void paintTrimAndPeakRows (juce::Graphics&, double now, double t);
    void paintReferenceRows (juce::Graphics&);
    void paintMatchRow (juce::Graphics&, double now, double t);
    void paintGroupRows (juce::Graphics&, double now);
    void paintResetButton (juce::Graphics&, double now);

    PhosphorTheme& theme;
    HiResClock clock;
    std::array<double, numFlashes> flashUntilMs {};
    bool resetHover = false, resetHeld = false;
    double resetFlashUntilMs = 0.0;
    Snapshot cache {};
    bool wasAnimating = false;
    int hoveredRow = -1;
    RepaintCounter repaints;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoudnessPanel)
};
