/*
 * Checks how an editor is joined to its processor, its theme and the state shared by every editor
 * in the process. Each test builds editors over a processor rig, calls the operations the widgets
 * would call, and reads the result from the processor, the meter, the palettes or a rendered
 * image. Audio tests push blocks through the rig first, because the polls and the match commit
 * work on what the meter has measured. The palette, the default look and feel and the tooltip
 * switch are process-wide, so tests that touch them also care about the order in which editors
 * die.
 */
#include "browser/QMBankBar.h"
#include "browser/QMBankBrowser.h"
#include "editor/ComponentWalks.h"
#include "editor/PluginEditor.h"
#include "editor/TooltipsHook.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"
#include "tests/editor/EditorSnapshots.h"
#include "tests/editor/PluginEditorTestAccess.h"
#include "tests/support/ParameterLog.h"
#include "tests/support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// The returned function points back at this object, so the object must stay in place and outlive
// every editor given the clock.
struct FakeClock
{
    juce::uint32 nowMs = 1000;
    PluginEditor::Clock clock()
    {
        return [this] { return nowMs; };
    }
};

// Members are built in the order written: the processor reference needs the rig to exist already.
// Editors are locals of the tests, so they are gone before the rig and the clock are destroyed.
class EditorWiring : public testing::Test
{
protected:
    std::unique_ptr<PluginEditor> makeEditor() { return std::make_unique<PluginEditor> (*rig.processor, clock.clock()); }

    // Reads the value in the parameter's own units, not normalised. An unknown id would give a
    // null pointer here.
    float parameter (const juce::String& id) const { return rig.processor->parameters.getRawParameterValue (id)->load(); }

    FakeClock clock;
    testing_support::ProcessorRig rig;
    PluginProcessor& processor = *rig.processor;
};

// The names of an editor's children, in child order, for the order check.
juce::StringArray childKinds (const juce::Component& editor)
{
    // The list follows the order of getChildren(), which in JUCE runs from back to front. A child
    // of a type not named below is listed by its type name, so a newly added one appears in the
    // failure text instead of being skipped.
    juce::StringArray kinds;

    for (auto* child : editor.getChildren())
    {
        if (dynamic_cast<const juce::ResizableCornerComponent*> (child) != nullptr)
            kinds.add ("corner resizer");
        else if (dynamic_cast<const MeteringRegion*> (child) != nullptr)
            kinds.add ("metering region");
        else if (dynamic_cast<const TooltipStrip*> (child) != nullptr)
            kinds.add ("help strip");
        else if (dynamic_cast<const HeaderBar*> (child) != nullptr)
            kinds.add ("header");
        else if (dynamic_cast<const VersionWindowGui*> (child) != nullptr)
            kinds.add ("version window");
        else if (dynamic_cast<const ModKeysCard*> (child) != nullptr)
            kinds.add ("gesture card");
        else if (dynamic_cast<const OverlayBackdrop*> (child) != nullptr)
            kinds.add ("backdrop");
        else if (dynamic_cast<const QMBankBrowser*> (child) != nullptr)
            kinds.add ("browser");
        else if (dynamic_cast<const QMBankBar*> (child) != nullptr)
            kinds.add ("preset bar");
        else if (dynamic_cast<const ControlsRow*> (child) != nullptr)
            kinds.add ("controls");
        else if (dynamic_cast<const UtilityRow*> (child) != nullptr)
            kinds.add ("utility row");
        else if (dynamic_cast<const TooltipStrip*> (child) != nullptr)
            kinds.add ("help strip");
        else
            kinds.add (typeid (*child).name());
    }

    return kinds;
}
} // namespace

TEST_F (EditorWiring, OpensAtTheDesignSizeInAmberWithItsChildrenInOrder)
{
    auto editor = makeEditor();

    EXPECT_EQ (editor->getWidth(), 780);
    EXPECT_EQ (editor->getHeight(), 643);
    EXPECT_EQ (inside (*editor).getTheme().getType(), PhosphorThemeType::amber);
    // The order is also the paint order, so a later entry lies over an earlier one. The backdrop
    // is above the version window and all the rows, while the gesture card and the corner resizer
    // stay above the backdrop. Adding a child at the wrong place changes what covers what.
    EXPECT_EQ (childKinds (*editor).joinIntoString (", "),
               juce::String ("header, metering region, controls, utility row, help strip, browser, preset bar, "
                             "version window, backdrop, gesture card, corner resizer"));

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    // The amber background, the same value the palette tests expect as amber's entry 0.
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0xFF0A0500u);
    EXPECT_EQ (image.getPixelAt (390, 300).getARGB(), 0xFF0A0500u);
}

TEST_F (EditorWiring, SnapshotsInBothPhosphorsAtFullAndHalfScale)
{
    // Set before the editor is made, so the message is already waiting when the editor opens.
    processor.pendingMessage = "The Default is locked. Unlock it.";
    auto editor = makeEditor();

    for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        inside (*editor).onThemeChosen (type);
        const auto name = juce::String (type == PhosphorThemeType::amber ? "amber" : "green");

        for (int width : { 780, 390 })
        {
            // Keeps the design proportion: 780 gives 643, and 390 gives 321.5, which lround takes
            // up to 322.
            editor->setSize (width, (int) std::lround (width * 643.0 / 780.0));
            const auto image = writeSnapshot (*editor, "editor-" + name + "-" + juce::String (width) + ".png");
            SCOPED_TRACE ((name + " " + juce::String (width)).toStdString());

            // Inside solid fills: the background above and below the status line.
            EXPECT_EQ (image.getPixelAt (width / 2, width / 4), inside (*editor).getTheme().getBackground());
            // Two pixels up from the bottom edge: row 641 at full scale, row 320 at half.
            EXPECT_EQ (image.getPixelAt (2, image.getHeight() - 2), inside (*editor).getTheme().getBackground());
        }
    }
}

TEST_F (EditorWiring, ChoosingAPhosphorRecolourTheLookAndFeelAndThePalette)
{
    auto editor = makeEditor();
    inside (*editor).onThemeChosen (PhosphorThemeType::green);

    EXPECT_EQ (inside (*editor).getPalette()[0], inside (*editor).getTheme().getBackground());
    // The process-wide palette has to follow as well, not just the editor's own copy checked
    // above.
    EXPECT_EQ (getCurrentPalette()[0].getARGB(), 0xFF020802u);
    EXPECT_EQ (editor->getLookAndFeel().findColour (juce::Label::textColourId).getARGB(), 0xFF2DE22Du);

    inside (*editor).onBrightnessChanged (4.0f);
    // Offsets are limited to 1, so 4 ends as 1. A NaN fails every comparison and could slip
    // through a plain limit, so it is expected to end as 0.
    EXPECT_EQ (inside (*editor).getTheme().getIntensityOffset(), 1.0f);
    inside (*editor).onBrightnessChanged (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (inside (*editor).getTheme().getIntensityOffset(), 0.0f);
}

TEST_F (EditorWiring, TwoEditorsInOneProcessEachPaintWithTheirOwnPalette)
{
    testing_support::ProcessorRig otherRig;
    auto first = makeEditor();
    auto second = std::make_unique<PluginEditor> (*otherRig.processor, clock.clock());
    inside (*second).onThemeChosen (PhosphorThemeType::green);

    // Bare components stand in for widgets; all that links them to a palette is the editor they
    // are added to.
    juce::Component insideFirst, insideSecond;
    first->addChildComponent (insideFirst);
    second->addChildComponent (insideSecond);

    // Activation writes the palette of the component's editor into the one global palette.
    // Painters read the global, so it has to be activated again whenever painting moves to another
    // editor.
    activateThemeScopeFor (&insideFirst);
    EXPECT_EQ (getCurrentPalette()[0].getARGB(), 0xFF0A0500u);
    activateThemeScopeFor (&insideSecond);
    EXPECT_EQ (getCurrentPalette()[0].getARGB(), 0xFF020802u);

    // The second editor changes again; the first one's painters still get the first's colours.
    inside (*second).onBrightnessChanged (-1.0f);
    activateThemeScopeFor (&insideFirst);
    EXPECT_EQ (getCurrentPalette(), inside (*first).getPalette());

    // The editors don't own these stack components, so they are taken out before either editor is
    // destroyed.
    first->removeChildComponent (&insideFirst);
    second->removeChildComponent (&insideSecond);
    second.reset();

    // Outside any editor the newest live editor's palette applies; with none, nothing changes.
    juce::Component loose;
    // Wipes the global first. Otherwise the first editor's colours, left from the activation
    // above, would let the check pass even if this activation did nothing.
    getCurrentPalette() = PhosphorPalette();
    activateThemeScopeFor (&loose);
    EXPECT_EQ (getCurrentPalette(), inside (*first).getPalette());

    first.reset();
    // The last editor takes the activator with it, leaving an empty function that no painter can
    // call into a dead editor.
    EXPECT_FALSE (getPaletteActivator());
}

TEST_F (EditorWiring, EditorsShareTheFontLookAndFeelAndTheLastOneTakesItAway)
{
    testing_support::ProcessorRig otherRig;
    auto first = makeEditor();
    auto* shared = dynamic_cast<V19FontLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel());
    ASSERT_NE (shared, nullptr);

    auto second = std::make_unique<PluginEditor> (*otherRig.processor, clock.clock());
    // Compares addresses: the second editor must reuse the installed object, not put an equal one
    // in its place.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), shared);

    // A plain label, as widgets make them, gets the embedded face through the default.
    juce::Label label ({}, "A");
    EXPECT_EQ (label.getFont().getTypefacePtr()->getName(), juce::String ("VT323"));

    // The editor that installed the look and feel goes first, so its release can't depend on the
    // installer being the last to leave.
    first.reset();
    second.reset();
    EXPECT_EQ (dynamic_cast<V19FontLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    // Installing must work again after a full release, as when a host closes and reopens the
    // window.
    auto third = makeEditor();
    EXPECT_NE (dynamic_cast<V19FontLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (EditorWiring, TheTooltipHookOutlivesTheEditorAndReadsTheSharedSwitch)
{
    // The editor is destroyed at once, so a hook that captured it would now be dangling.
    makeEditor().reset();
    auto hook = getTooltipsEnabledHook();
    ASSERT_TRUE (hook);

    // The switch is shared by the whole process, so its value is kept and put back for later
    // tests. The checks between are EXPECTs, which don't leave the test early, so the last line is
    // reached.
    const int before = tooltipsOn.load();
    tooltipsOn = 1;
    EXPECT_TRUE (hook());
    tooltipsOn = 0;
    EXPECT_FALSE (hook());
    tooltipsOn = before;
}

TEST_F (EditorWiring, StripAndMeterPollsReadSilenceWhenStaleOrBypassed)
{
    rig.prepare (48000.0, 512);
    auto editor = makeEditor();

    rig.set (ids::gain, 12.0f);
    // Half a second of a constant 0.9. With 12 dB of gain, a factor of about 3.98, that is about
    // 3.6, far over full scale, so the gain reduction must be below 0 dB.
    rig.run (testing_support::onEveryChannel (std::vector<double> (24000, 0.9), 2), 512);
    ASSERT_TRUE (inside (*editor).isAudioFresh());

    const auto fresh = inside (*editor).pollGrSample();
    EXPECT_LT (fresh.totalDb, 0.0f);
    EXPECT_GT (inside (*editor).pollInputMeter().levelLeftDb, -140.0f);

    rig.set (ids::bypass, 1.0f);
    // The audio is still recent here, so bypass alone must pull the level down to -140, the
    // reading for silence.
    EXPECT_EQ (inside (*editor).pollInputMeter().levelLeftDb, -140.0f);
    EXPECT_GT (inside (*editor).pollInputMeter().peakLeftDb, -140.0f); // peak holds show always

    // Bypass goes off again so that the silence checked next can come only from stale audio.
    rig.set (ids::bypass, 0.0f);
    // The stamp is the heartbeat's expected time of the next block, which a render faster than
    // real time pushes up to 250 ms ahead.
    juce::Thread::sleep (2 * (int) PluginEditor::staleAudioMs + 50);
    EXPECT_FALSE (inside (*editor).isAudioFresh());
    const auto stale = inside (*editor).pollGrSample();
    EXPECT_EQ (stale.stabilisedDb, 0.0f);
    EXPECT_EQ (stale.totalDb, 0.0f);
    EXPECT_EQ (inside (*editor).pollInputMeter().levelRightDb, -140.0f);

    // True means the right side: its peak falls to -140 while the left one keeps its hold.
    inside (*editor).onInputPeakReset (true);
    EXPECT_EQ (inside (*editor).pollInputMeter().peakRightDb, -140.0f);
    EXPECT_GT (inside (*editor).pollInputMeter().peakLeftDb, -140.0f);
}

TEST_F (EditorWiring, TheMatchCommitMovesTrimByTheShapedDifferenceInOneGestureAndRestartsIntegration)
{
    rig.prepare (48000.0, 512);
    auto editor = makeEditor();

    // Nothing measured yet: no commit.
    ParameterLog log;
    auto* trim = processor.parameters.getParameter (ids::trim);
    trim->addListener (&log);
    // With nothing measured there must be no gesture at all; even an empty begin and end pair
    // would reach the host as an edit.
    inside (*editor).onCommitMatch();
    EXPECT_TRUE (log.events.isEmpty());

    // The output louder than the input by what Match would take back.
    rig.set (ids::trim, -10.0f);
    rig.set (ids::gain, 12.0f);
    rig.set (ids::ceiling, 0.0f);
    // Two seconds of tone at 48 kHz. Its peak of 0.05 becomes about 0.2 after 12 dB of gain, well
    // below full scale.
    std::vector<double> tone (96000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.05 * std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * (double) i / 48000.0);
    rig.run (testing_support::onEveryChannel (tone, 2), 512);
    // Read before the commit, because the commit restarts the integration and the difference would
    // be lost. The check below asks for more than 1 dB, so a trim that didn't move can't pass
    // within the 0.051 tolerance.
    const float d = getShapedLoudnessDifference (processor.getMeter());
    ASSERT_LT (d, -1.0f);

    // Setting trim to -10 was logged too, so the log is emptied to leave only the commit's begin,
    // change and end.
    log.events.clear();
    inside (*editor).onCommitMatch();
    EXPECT_EQ (log.events.size(), 3);
    EXPECT_EQ (log.events[0], juce::String ("begin"));
    EXPECT_EQ (log.events[2], juce::String ("end"));
    // Rounding to a 0.1 dB step can be off by 0.05; the extra 0.001 allows for float error.
    EXPECT_NEAR (parameter (ids::trim), -10.0f + d, 0.051f); // the parameter's 0.1 dB step
    EXPECT_EQ (processor.getMeter().getIntegratedLufs(), -140.0f);
    // The parameter belongs to the processor and outlives the local log, so the log must be
    // detached before it goes out of scope.
    trim->removeListener (&log);
}

TEST_F (EditorWiring, StoredEditorValuesMarkTheStateForTheHost)
{
    auto editor = makeEditor();
    // Starts from a clear flag, whatever opening the editor did to it.
    processor.stateDirty = false;

    inside (*editor).onGrRangeChanged (-8);
    EXPECT_EQ (processor.getExtra (ids::grStripMaxRange), juce::String ("-8"));
    // Exchange reads the flag and clears it in one step, so each operation below has to set it
    // again by itself.
    EXPECT_TRUE (processor.stateDirty.exchange (false));

    // The test compares with the earlier state instead of a fixed value, so it holds whichever way
    // the link starts.
    const bool linkWasOn = processor.isKeyLinkOn();
    inside (*editor).onKeyLinkClicked();
    EXPECT_NE (processor.isKeyLinkOn(), linkWasOn);
    EXPECT_EQ (processor.getExtra (ids::linkState).getIntValue() != 0, ! linkWasOn);
    EXPECT_TRUE (processor.stateDirty.exchange (false));

    inside (*editor).onReferenceToggled (true);
    EXPECT_TRUE (processor.getMeterRef51Request());
    EXPECT_TRUE (processor.stateDirty.exchange (false));
}

TEST_F (EditorWiring, LoudnessResetsReachTheMeterAndUnknownTargetsDoNothing)
{
    rig.prepare (48000.0, 512);
    auto editor = makeEditor();
    rig.run (testing_support::onEveryChannel (std::vector<double> (4800, 0.5), 2), 512);
    // A peak must be there first, or the reset to zero at the end would prove nothing.
    ASSERT_GT (processor.getMeter().getSamplePeakLinear(), 0.0f);

    // One value above and one below the known targets; neither may clear the peak.
    inside (*editor).onLoudnessReset (99);
    inside (*editor).onLoudnessReset (-1);
    EXPECT_GT (processor.getMeter().getSamplePeakLinear(), 0.0f);

    inside (*editor).onLoudnessReset (MeterResetTarget::samplePeak);
    EXPECT_EQ (processor.getMeter().getSamplePeakLinear(), 0.0f);
}

TEST_F (EditorWiring, MatchReadsItsParameter)
{
    auto editor = makeEditor();
    EXPECT_FALSE (inside (*editor).isMatchOn());
    EXPECT_FALSE (inside (*editor).isBypassed());
    rig.set (ids::bypass, 1.0f);
    EXPECT_TRUE (inside (*editor).isBypassed());
}

TEST (ComponentWalks, ButtonsLeaveTheFocusChainAndSlidersKeepOnlyTheDoubleClickReset)
{
    juce::Component root, group;
    juce::TextButton button;
    juce::Slider resetting, plain;
    button.setWantsKeyboardFocus (true);
    resetting.setDoubleClickReturnValue (true, 0.5, juce::ModifierKeys::altModifier);
    // The button and one slider sit a level down inside group, while the plain slider hangs
    // directly on root, so the walks have to go through nested children to pass.
    root.addAndMakeVisible (group);
    group.addAndMakeVisible (button);
    group.addAndMakeVisible (resetting);
    root.addAndMakeVisible (plain);

    removeButtonKeyboardFocus (root);
    removeSliderClickResetModifiers (root);

    EXPECT_FALSE (button.getWantsKeyboardFocus());
    // Double-click reset must survive with its value of 0.5. The plain slider, which had none,
    // must not gain one from the walk.
    EXPECT_TRUE (resetting.isDoubleClickReturnEnabled());
    EXPECT_EQ (resetting.getDoubleClickReturnValue(), 0.5);
    EXPECT_FALSE (plain.isDoubleClickReturnEnabled());
}
