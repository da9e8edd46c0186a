/*
 * Connects the editor's meters, loudness panel and help strip to a real processor and checks both
 * directions: polls carry engine readouts into the widgets, and clicks reach the engine or the
 * stored settings. A test usually builds the editor, plays a generated program through the
 * processor, then calls a widget's timer callback or mouse handler directly. Two hand-driven
 * clocks replace real time, one for click and status timing and one for the age of the audio.
 * play() brings the second up to the meter's stamp, so the audio counts as fresh until a test
 * moves that clock on.
 */
#include "editor/HelpTexts.h"
#include "editor/PluginEditor.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"
#include "tests/editor/PluginEditorTestAccess.h"
#include "tests/support/CaseName.h"
#include "tests/support/LoudProgram.h"
#include "tests/support/ParameterLog.h"
#include "tests/editor/MeteringTestSupport.h"

#include <functional>

// The editor's metering feeds and help strip on a real processor: what a click or a poll in a
// widget reaches in the engine, and what the help strip shows.
namespace
{
using testing_support::ProcessorRig;
using Target = LoudnessPanel::ResetTarget;

// The rig and both clocks are declared before the editor, so they outlive it; the editor's lambdas
// read the clocks through the fixture.
class EditorMetering : public testing::Test
{
protected:
    // Runs at 48 kHz in blocks of 512. The 9 dB of GAIN pushes a full-level program into the
    // limiter, so the gain reduction readouts have something to show.
    explicit EditorMetering (const juce::AudioChannelSet& layout = juce::AudioChannelSet::stereo()) : rig (layout)
    {
        rig.prepare (48000.0, 512);
        rig.set (ids::gain, 9.0f);
    }

    // Separate from the constructor, so a test can check the state before an editor exists or
    // build a second one on the same processor.
    void makeEditor()
    {
        editor = std::make_unique<PluginEditor> (*rig.processor, [this] { return clockMs; });
        inside (*editor).setMeterClock ([this] { return hiResMs; });
    }

    void play (double seconds, double level = 1.0)
    {
        rig.run (testing_support::loudProgram (48000.0, seconds, rig.channels(), level), 512);
        // Rendering is not in real time, so the clock is set to the meter's last audio stamp. The
        // audio then has an age of 0 ms at the next poll.
        hiResMs = rig.processor->getMeter().getAudioStampMs();
    }

    LoudnessPanel& panel() { return inside (*editor).getMetering().getLoudnessPanel(); }
    const LoudnessMeter& meter() { return rig.processor->getMeter(); }
    // Sends press and release at the same point, as a plain click without a drag.
    void clickPanel (juce::Point<float> p)
    {
        panel().mouseDown (mouseEventAt (panel(), p));
        panel().mouseUp (mouseEventAt (panel(), p));
    }
    // The offset of 11 puts the click inside the row. The row has to exist in the current layout,
    // because rowY() is negative for an absent one.
    void clickRow (int row) { clickPanel ({ 100.0f, panel().rowY (row) + 11.0f }); }

    ProcessorRig rig;
    juce::uint32 clockMs = 100000;
    double hiResMs = 0.0;
    std::unique_ptr<PluginEditor> editor;
};

TEST_F (EditorMetering, TheRegionAndTheStripSitInTheirBandsAndFollowTheScale)
{
    makeEditor();
    EXPECT_EQ (inside (*editor).getMetering().getBounds(), juce::Rectangle<int> (10, 46, 760, 445));
    EXPECT_EQ (inside (*editor).getHelpStrip().getBounds(), juce::Rectangle<int> (10, 615, 760, 22));

    editor->setSize (390, 322);
    // Half scale puts the strip between y = 307.5 and 318.5. Its bounds in the parent cover whole
    // pixels, from 307 to 319, hence a height of 12 and not 11.
    EXPECT_EQ (inside (*editor).getHelpStrip().getBoundsInParent(), juce::Rectangle<int> (5, 307, 380, 12));
}

TEST_F (EditorMetering, PollsCarryTheReadoutsIntoTheWidgets)
{
    makeEditor();
    play (4.0);
    auto& region = inside (*editor).getMetering();

    region.getInputMeter().timerCallback();
    EXPECT_FLOAT_EQ (region.getInputMeter().getPeakDb (0), meter().getInputPeakLeftDb());
    EXPECT_GT (region.getInputMeter().getLevelDb (0), -40.0f);

    region.getGRStrip().timerCallback();
    // Column 179 shows what the latest poll added: a reduction here, and 0 after the stale poll
    // further down.
    EXPECT_LT (region.getGRStrip().getSampleAtColumn (179).slowDb, 0.0f);

    panel().timerCallback();
    EXPECT_EQ (panel().lufsIntegrated, meter().getIntegratedLufs());

    // No audio runs from here on, just the clock moves. Live values then fall back to their rest
    // values, -140 dB for the level, 0 for the reduction and 1 for the correlation, while peaks
    // keep what they measured.
    hiResMs += 250.0; // the audio stopped a quarter second ago
    region.getInputMeter().timerCallback();
    EXPECT_EQ (region.getInputMeter().getLevelDb (0), -140.0f);
    EXPECT_FLOAT_EQ (region.getInputMeter().getPeakDb (0), meter().getInputPeakLeftDb()) << "peaks hold";
    region.getGRStrip().timerCallback();
    EXPECT_EQ (region.getGRStrip().getSampleAtColumn (179).slowDb, 0.0f);
    panel().timerCallback();
    EXPECT_EQ (panel().correlation, 1.0f);
}

TEST_F (EditorMetering, ThePanelPollEmphasisesGainWhileFreshAudioIsLimitedHard)
{
    makeEditor();
    play (1.0);
    ASSERT_TRUE (rig.processor->gainReductionHoldActive.load());

    panel().timerCallback();
    EXPECT_TRUE (inside (*editor).getControls().gainKnob.isEmphasised());

    // No block has run in between, so the age of the audio is the one thing that has changed for
    // the poll.
    hiResMs += 250.0;
    panel().timerCallback();
    EXPECT_FALSE (inside (*editor).getControls().gainKnob.isEmphasised()) << "stale audio";
}

// Pairs a panel row with the engine readout it resets and the value that readout has when nothing
// is measured.
struct PanelResetCase
{
    std::string name;
    int row;
    std::function<float (const LoudnessMeter&)> readout;
    float empty;
};

void PrintTo (const PanelResetCase& c, std::ostream* os) { *os << c.name; }

class EditorPanelResets : public EditorMetering, public testing::WithParamInterface<PanelResetCase>
{
};

TEST_P (EditorPanelResets, AClickOnTheRowResetsTheEnginesReadout)
{
    makeEditor();
    play (4.0);
    // The program must have moved the readout first; otherwise the check after the click would
    // pass without any reset.
    ASSERT_NE (GetParam().readout (meter()), GetParam().empty);

    clickRow (GetParam().row);
    // Read straight after the click with no audio in between, so these rows reset at once, unlike
    // the row that resets everything.
    EXPECT_EQ (GetParam().readout (meter()), GetParam().empty);
}

// Levels and loudness are empty at -140, while the maximum reduction and the loudness range are
// empty at 0.
INSTANTIATE_TEST_SUITE_P (
    Rows, EditorPanelResets,
    testing::Values (PanelResetCase { "tpMax", LoudnessPanel::tpMaxRow, [] (const LoudnessMeter& m) { return m.getTruePeakMaxDb(); }, -140.0f },
                     PanelResetCase { "trimPeak", LoudnessPanel::trimPeakRow, [] (const LoudnessMeter& m) { return m.getTrimPeakDb(); }, -140.0f },
                     PanelResetCase { "grMax", LoudnessPanel::grMaxRow, [] (const LoudnessMeter& m) { return m.getGainReductionMaxDb(); }, 0.0f },
                     PanelResetCase { "lufsI", LoudnessPanel::lufsIRow, [] (const LoudnessMeter& m) { return m.getIntegratedLufs(); }, -140.0f },
                     PanelResetCase { "lra", LoudnessPanel::lraRow, [] (const LoudnessMeter& m) { return m.getLoudnessRange(); }, 0.0f }),
    CaseName());

class EditorMetering51 : public EditorMetering
{
protected:
    // The layout is 7.1.4: it has an LFE channel and can also be folded down to 5.1, so the LFE
    // row and the reference row are both there.
    EditorMetering51() : EditorMetering (juce::AudioChannelSet::create7point1point4()) {}
};

TEST_F (EditorMetering51, LfeAndFoldDownRowsResetTheirPeaksAndTheReferenceToggleReachesTheProcessor)
{
    makeEditor();
    play (2.0);
    panel().timerCallback();
    ASSERT_TRUE (panel().hasLfe);
    ASSERT_TRUE (panel().referenceAvailable);
    ASSERT_FALSE (panel().reference51Active);

    ASSERT_GT (meter().getLfePeakDb(), -140.0f);
    clickRow (LoudnessPanel::lfePeakRow);
    EXPECT_EQ (meter().getLfePeakDb(), -140.0f);

    // Cleared just before the click, so the flag checked below comes from the toggle.
    rig.processor->stateDirty = false;
    const auto toggle = panel().getRefLiveBounds();
    // Five pixels in from the right end, which is the side of the toggle that asks for the 5.1
    // reference.
    clickPanel ({ toggle.getRight() - 5.0f, toggle.getCentreY() });
    EXPECT_TRUE (rig.processor->getMeterRef51Request());
    EXPECT_TRUE (rig.processor->stateDirty.load());

    // The click only leaves a request. The panel shows the reference as active after more audio
    // has run and a poll has picked it up.
    play (2.0);
    panel().timerCallback();
    ASSERT_TRUE (panel().reference51Active) << "the fold-down measures after the next blocks";
    ASSERT_GT (meter().getFoldDownTruePeakDb(), -140.0f);
    clickRow (LoudnessPanel::tpOutRow);
    EXPECT_EQ (meter().getFoldDownTruePeakDb(), -140.0f);
}

//==================================================================================================
// One poll on each layout a host may set: the header and the panel show the layout the
// processor runs, with the rows that layout has.

struct LayoutFeedCase
{
    std::string name;
    juce::AudioChannelSet layout;
    juce::String layoutName;
    // Whether the panel has the row in this layout.
    bool correlationRow, lfeRow, referenceRow;
};

void PrintTo (const LayoutFeedCase& c, std::ostream* os) { *os << c.name; }

class EditorFeedsOnLayout : public EditorMetering, public testing::WithParamInterface<LayoutFeedCase>
{
protected:
    // GetParam() is static and its value is set before the fixture is constructed, so the layout
    // can already be passed to the base class here.
    EditorFeedsOnLayout() : EditorMetering (GetParam().layout) {}
};

TEST_P (EditorFeedsOnLayout, OnePollShowsTheProcessorsLayoutInTheHeaderAndThePanel)
{
    const auto& c = GetParam();
    makeEditor();
    // 1024 samples at 48 kHz are about 21 ms, or two blocks of 512.
    play (1024.0 / 48000.0); // two blocks
    ASSERT_EQ (rig.processor->getLayoutName(), c.layoutName);

    panel().timerCallback();

    EXPECT_EQ (inside (*editor).getHeader().getLayoutName(), c.layoutName);
    EXPECT_EQ (panel().layoutName, c.layoutName);
    // An absent row has a negative y, so the comparison turns the position into "present or not"
    // and is checked against the case's flag.
    EXPECT_EQ (panel().rowY (LoudnessPanel::corrRow) >= 0.0f, c.correlationRow) << "the correlation row";
    EXPECT_EQ (panel().rowY (LoudnessPanel::lfePeakRow) >= 0.0f, c.lfeRow) << "the LFE row";
    EXPECT_EQ (panel().rowY (LoudnessPanel::refRow) >= 0.0f, c.referenceRow) << "the 5.1 reference row";

    // Layouts without an LFE channel have no such peak to compare.
    if (c.lfeRow)
    {
        EXPECT_GT (meter().getLfePeakDb(), -140.0f);
        EXPECT_EQ (panel().lfePeak, meter().getLfePeakDb());
    }
}

// The correlation row belongs to stereo alone. 5.1 has an LFE row but no reference row, since it
// needs no fold-down to 5.1; 7.1.4 has both.
INSTANTIATE_TEST_SUITE_P (
    HostLayouts, EditorFeedsOnLayout,
    testing::Values (LayoutFeedCase { "Mono", juce::AudioChannelSet::mono(), "MONO", false, false, false },
                     LayoutFeedCase { "Stereo", juce::AudioChannelSet::stereo(), "STEREO", true, false, false },
                     LayoutFeedCase { "FivePointOne", juce::AudioChannelSet::create5point1(), "5.1", false, true, false },
                     LayoutFeedCase { "SevenPointOnePointFour", juce::AudioChannelSet::create7point1point4(), "7.1.4", false,
                                      true, true }),
    CaseName());

TEST_F (EditorMetering, ResetAllIsRequestedAndTheAudioThreadPerformsIt)
{
    makeEditor();
    play (2.0);
    // A tenth of a second of silence after the program. Any of the loud signal still coming out
    // after the reset would raise the peak again, while the peak held so far stays above -20 dB.
    rig.run (testing_support::onEveryChannel (std::vector<double> (4800, 0.0), 2), 512);
    ASSERT_GT (meter().getSamplePeakDb(), -20.0f);

    clickRow (LoudnessPanel::resetRow);
    EXPECT_GT (meter().getSamplePeakDb(), -20.0f) << "nothing is reset on the message thread";
    // The request is carried out by the blocks that run here. They are silent, so the readouts
    // stay at -140 afterwards.
    rig.run (testing_support::onEveryChannel (std::vector<double> (4800, 0.0), 2), 512);
    EXPECT_EQ (meter().getSamplePeakDb(), -140.0f);
    EXPECT_EQ (meter().getIntegratedLufs(), -140.0f);
}

TEST_F (EditorMetering, TheMatchCommitMovesTrimInOneGestureThenRestartsIntegratedLoudness)
{
    makeEditor();
    // A level of 0.1 is 20 dB down, so even with 9 dB of GAIN the signal stays 11 dB below the
    // full-level program.
    play (6.0, 0.1); // a quiet program that GAIN makes louder, without limiting
    panel().timerCallback();
    ASSERT_TRUE (panel().commitAvailable);

    // Read before the click, because the commit restarts the measurement this difference comes
    // from.
    const float shaped = getShapedLoudnessDifference (meter());
    // The expected move has to be larger than the 0.051 tolerance used below, or a TRIM that
    // stayed at 0 could pass.
    ASSERT_LT (shaped, -0.1f);
    auto* trim = rig.processor->parameters.getParameter (ids::trim);
    ParameterLog log;
    // Listens during the click alone, so the log holds just the commit's own events; it is
    // detached before the local log goes out of scope.
    trim->addListener (&log);

    clickPanel (panel().getCommitButtonBounds().getCentre());
    trim->removeListener (&log);

    // Begin, one value, end: a host sees a single gesture. A StringArray gives an empty string for
    // an index past its end, so a short log fails the next checks without reading out of bounds.
    EXPECT_EQ (log.events.size(), 3) << log.events.joinIntoString (" ");
    EXPECT_EQ (log.events[0], "begin");
    EXPECT_EQ (log.events[2], "end");
    // TRIM covers -12 to 6 dB, so a difference of -14 would be expected as -12. The tolerance
    // leaves room for rounding to one decimal, which is off by at most 0.05.
    EXPECT_NEAR (rig.processor->parameters.getRawParameterValue (ids::trim)->load(), juce::jlimit (-12.0f, 6.0f, shaped), 0.051f);
    EXPECT_EQ (meter().getIntegratedLufs(), -140.0f) << "the integrated measurement starts over";
    EXPECT_EQ (panel().trimLabel.getText(), juce::String (panel().trimSlider.getValue(), 1)) << "the knob follows";
}

TEST_F (EditorMetering, APeakClickResetsThatSideAndTheRangeIsStoredAndRestored)
{
    makeEditor();
    play (1.0);
    auto& inputMeter = inside (*editor).getMetering().getInputMeter();
    // x = 60 lies on the right channel's side. The left peak is checked too, because a click must
    // not reset both.
    inputMeter.mouseDown (mouseEventAt (inputMeter, { 60.0f, 100.0f }));
    EXPECT_EQ (meter().getInputPeakRightDb(), -140.0f);
    EXPECT_GT (meter().getInputPeakLeftDb(), -20.0f);

    auto& strip = inside (*editor).getMetering().getGRStrip();
    rig.processor->stateDirty = false;
    // Two clicks on zoom-out take the range from its default of -4 to -8, and the processor has
    // the new value at once.
    strip.mouseDown (mouseEventAt (strip, strip.getZoomOutBounds().getCentre()));
    strip.mouseDown (mouseEventAt (strip, strip.getZoomOutBounds().getCentre()));
    EXPECT_EQ (rig.processor->getGrStripRange(), -8);
    EXPECT_TRUE (rig.processor->stateDirty.load());

    // The old editor is destroyed first. Without this, makeEditor() would construct the new one
    // while the old one is still attached to the processor.
    editor.reset();
    makeEditor();
    EXPECT_EQ (inside (*editor).getMetering().getGRStrip().getRangeDb(), -8) << "a new editor takes the stored range";
}

//==================================================================================================
// Help strip

TEST_F (EditorMetering, HelpLinesAreOffOnAFreshInstallAndAStripClickTurnsThemOn)
{
    // Checked before an editor exists, so 0 is the starting value and not something the editor has
    // set.
    EXPECT_EQ (tooltipsOn.load(), 0);
    makeEditor();
    auto& strip = inside (*editor).getHelpStrip();
    auto& inputMeter = inside (*editor).getMetering().getInputMeter();

    inputMeter.mouseEnter (mouseEventAt (inputMeter, { 20.0f, 20.0f }));
    EXPECT_TRUE (strip.getHelpText().isEmpty()) << "hovering shows nothing";

    // In editor coordinates at full size, where the strip covers y = 615 to 637. The editor itself
    // receives the click and finds out that it lies on the strip.
    const juce::Point<float> onStrip { 300.0f, 625.0f };
    editor->mouseDown (mouseEventAt (*editor, onStrip));
    EXPECT_EQ (tooltipsOn.load(), 1);
    EXPECT_EQ (strip.getHelpText(), helpTexts::restingLine());
    EXPECT_TRUE (inside (*editor).isTransientMessageActive()) << "held as a status for 2.5 s";
    // The fallback of -1 tells a missing entry apart from a stored 0.
    EXPECT_EQ (readGlobalSettingsInteger (ids::tooltipOn, -1), 1) << "stored";

    // 2600 ms is past the 2.5 s hold. The status timer has to run as well, before hovering can
    // change the strip again.
    clockMs += 2600;
    inside (*editor).timerCallback (PluginEditor::statusTimerId);
    inputMeter.mouseEnter (mouseEventAt (inputMeter, { 20.0f, 20.0f }));
    EXPECT_EQ (strip.getHelpText(), InputMeter::getHelpText());
    inputMeter.mouseExit (mouseEventAt (inputMeter, { 200.0f, 20.0f }));
    EXPECT_EQ (strip.getHelpText(), helpTexts::restingLine()) << "leaving a control shows the resting line";

    // The knobs and the utility row reach the strip through the same feed.
    auto& gain = inside (*editor).getControls().gainKnob;
    gain.mouseEnter (mouseEventAt (gain, { 10.0f, 10.0f }));
    EXPECT_EQ (strip.getHelpText(), gain.getHelpText());
    auto& bypass = inside (*editor).getUtilityRow().getBypassButton();
    // The event belongs to the button but is handed to the row, which has to work out from it
    // which of its controls is meant.
    inside (*editor).getUtilityRow().mouseEnter (mouseEventAt (bypass, { 5.0f, 5.0f }));
    EXPECT_EQ (strip.getHelpText(), UtilityRow::bypassHelpText);
}

TEST_F (EditorMetering, StripClicksAreGuardedAgainstRepeatsDoubleClicksAndOtherButtons)
{
    makeEditor();
    const juce::Point<float> onStrip { 300.0f, 625.0f };

    editor->mouseDown (mouseEventAt (*editor, onStrip, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (tooltipsOn.load(), 0) << "right click";
    editor->mouseDown (mouseEventAt (*editor, { 300.0f, 300.0f }));
    EXPECT_EQ (tooltipsOn.load(), 0) << "outside the strip";

    editor->mouseDown (mouseEventAt (*editor, onStrip));
    // 200 ms after the first click, inside the 250 ms guard. A second toggle would have brought
    // the flag back to 0.
    clockMs += 200;
    editor->mouseDown (mouseEventAt (*editor, onStrip));
    EXPECT_EQ (tooltipsOn.load(), 1) << "a second click within 250 ms does nothing";

    // Now 500 ms after the first click, so the time guard no longer applies and the click count of
    // 2 is what stops the toggle.
    clockMs += 300;
    editor->mouseDown (mouseEventAt (*editor, onStrip, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (tooltipsOn.load(), 1) << "a double click toggles once";

    // Well clear of the earlier clicks, so a plain single click works again and switches the lines
    // off.
    clockMs += 900;
    editor->mouseDown (mouseEventAt (*editor, onStrip));
    EXPECT_EQ (tooltipsOn.load(), 0);
    EXPECT_TRUE (inside (*editor).getHelpStrip().getCurrentText().isEmpty()) << "off empties the strip at once";
}

TEST_F (EditorMetering, TheStripExplainsItselfWhileHelpLinesAreOn)
{
    makeEditor();
    inside (*editor).toggleTooltips();
    // Moves past the status that switching on leaves in the strip; while it is held, hover help
    // would not show.
    clockMs += 3000;
    inside (*editor).timerCallback (PluginEditor::statusTimerId);

    editor->mouseMove (mouseEventAt (*editor, { 300.0f, 625.0f }));
    EXPECT_EQ (inside (*editor).getHelpStrip().getHelpText(), helpTexts::stripLine());
    // The displayed text follows the requested line over several timer ticks, and 28 are enough
    // for it to arrive. Without them the snapshot could show an unfinished line.
    for (int tick = 0; tick < 28; ++tick)
        inside (*editor).getHelpStrip().timerCallback();
    EXPECT_EQ (inside (*editor).getHelpStrip().getCurrentText(), helpTexts::stripLine());
    EXPECT_TRUE (writeSnapshot (snapshotOf (*editor), "editor_helpLineOverTheStrip"));
    // The pointer can leave the strip in two ways: by moving elsewhere in the editor, or by
    // leaving the editor straight from the strip. Both must bring back the resting line.
    editor->mouseMove (mouseEventAt (*editor, { 300.0f, 300.0f }));
    EXPECT_EQ (inside (*editor).getHelpStrip().getHelpText(), helpTexts::restingLine());
    editor->mouseMove (mouseEventAt (*editor, { 300.0f, 625.0f }));
    editor->mouseExit (mouseEventAt (*editor, { 300.0f, 700.0f }));
    EXPECT_EQ (inside (*editor).getHelpStrip().getHelpText(), helpTexts::restingLine());

    // A status text holds hover help back until its deadline.
    inside (*editor).showStatus ("Saved.", 4000);
    // The clock has not moved since showStatus(), so the 4000 ms are still running and the hover
    // must not replace the text.
    inside (*editor).getMetering().getGRStrip().mouseEnter (mouseEventAt (inside (*editor).getMetering().getGRStrip(), { 50.0f, 50.0f }));
    EXPECT_EQ (inside (*editor).getHelpStrip().getHelpText(), "Saved.");
}

//==================================================================================================
// End to end

TEST_F (EditorMetering, ALoudOfflineRenderShowsTheProcessorsFiguresToOneDecimal)
{
    makeEditor();
    rig.run (testing_support::loudProgram (48000.0, 12.0), 512);
    // The same step as in play(): the render's last audio counts as fresh for the poll that
    // follows.
    hiResMs = meter().getAudioStampMs();

    panel().timerCallback(); // the 50 ms poll
    // Compares the text a user reads, not the raw floats: a readout of -8.04 has to appear as
    // "-8.0".
    auto shows = [] (float panelValue, float readout) { return LoudnessPanel::formatReadout (panelValue) == juce::String (readout, 1); };

    EXPECT_TRUE (shows (panel().lufsIntegrated, meter().getIntegratedLufs())) << panel().lufsIntegrated;
    EXPECT_TRUE (shows (panel().lufsShortTerm, meter().getShortTermLufs()));
    EXPECT_TRUE (shows (panel().lufsMomentary, meter().getMomentaryLufs()));
    EXPECT_TRUE (shows (panel().loudnessRange, meter().getLoudnessRange()));
    EXPECT_TRUE (shows (panel().truePeakMax, meter().getTruePeakMaxDb()));
    EXPECT_TRUE (shows (panel().samplePeakOut, meter().getSamplePeakDb()));
    EXPECT_TRUE (shows (panel().trimPeak, meter().getTrimPeakDb()));
    EXPECT_TRUE (shows (panel().plr, meter().plr()));
    // The signs differ: the meter keeps the reduction as a positive amount and the panel shows it
    // as negative, so 3.2 becomes "-3.2".
    EXPECT_TRUE (shows (panel().grMax, -meter().getGainReductionMaxDb()));
    EXPECT_EQ (LoudnessPanel::formatMatch (panel().matchValue), LoudnessPanel::formatMatch (meter().integratedDelta()));

    // Loud and limited: real figures, not silence.
    EXPECT_GT (panel().lufsIntegrated, -20.0f);
    EXPECT_LT (panel().truePeakMax, 0.0f);
    EXPECT_LT (panel().grMax, -1.0f);

    EXPECT_TRUE (writeSnapshot (snapshotOf (*editor), "editor_afterLoudRender"));
}
} // namespace
