/*
 * Drives the editor's host and status timers by calling them directly, with a clock that moves
 * only when a test adds to nowMs. The fixture builds a processor, a listener that counts state
 * notifications and an editor on top, and takes them down in reverse. Tests change the editor or
 * the processor, tick a timer, then check the notification count, the window width, the status
 * text or the preset names. Ticking and advancing the clock are separate acts, so a test that
 * depends on a deadline has to do both.
 */
#include <gtest/gtest.h>

#include "browser/QMBankBar.h"
#include "browser/QMBankBrowser.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"
#include "tests/browser/QMBankBrowserTestAccess.h"
#include "tests/editor/PluginEditorTestAccess.h"
#include "tests/presets/SmallBank.h"
#include "tests/support/CaseName.h"
#include "tests/support/SettingsFiles.h"

// The editor's timers driven by hand with an injected clock, and the A/B paths that need the
// preset bar.

namespace
{
// Stands in for the host and counts only the notices that say non-parameter state changed.
// Parameter changes are ignored, so moving gain or bypass can't disturb the count.
struct HostNotifications : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++count;
    }
    int count = 0;
};

// Takes a value in the parameter's own units and sends it normalised, as a host would. The id must
// exist, since the looked-up pointer is used unchecked.
void setPlain (PluginProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace

class EditorTimersTest : public testfiles::WithoutSettingsFolders
{
protected:
    // The base class sets up first, so the processor is made under its settings arrangement. The
    // listener is attached before the editor exists, so a notification sent while the editor opens
    // would be counted too. The clock lambda reads nowMs at each call, which is why a later change
    // to nowMs is seen.
    void SetUp() override
    {
        testfiles::WithoutSettingsFolders::SetUp();
        processor = std::make_unique<PluginProcessor>();
        processor->addListener (&host);
        editor = std::make_unique<PluginEditor> (*processor, [this] { return nowMs; });
    }

    // The editor refers to the processor and must go first. The listener is removed while the
    // processor still exists, and the base class cleans up last.
    void TearDown() override
    {
        editor.reset();
        processor->removeListener (&host);
        processor.reset();
        testfiles::WithoutSettingsFolders::TearDown();
    }

    // Runs the callback synchronously and leaves nowMs alone, so three ticks without a clock
    // change are three timer periods at the same instant.
    void tick (int timerId, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            inside (*editor).timerCallback (timerId);
    }

    // What a host restore carrying `width` leaves for the editor to see.
    void restoreWithWidth (int width)
    {
        // The width is stored before the generation is raised, so the status tick that notices the
        // new generation finds the width already there.
        processor->savedWindowWidth = width;
        ++processor->baselineGeneration;
    }

    SmallBank bank;
    // The editor opens at 50000, so a 2000 ms window ends around 52000 and a 4000 ms message shown
    // at once ends at 54000.
    juce::uint32 nowMs = 50000;
    HostNotifications host;
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<PluginEditor> editor;
};

TEST_F (EditorTimersTest, AWidthIsCommittedOnceItStoodStillForATick)
{
    // Opening the editor is not a resize: the first tick has nothing to report.
    tick (PluginEditor::hostTimerId);
    EXPECT_EQ (host.count, 0);

    // Heights keep the 780 by 643 proportion: 1000 * 643 / 780 is about 824.4, hence 824, and 900
    // gives 742.
    editor->setSize (1000, 824);
    tick (PluginEditor::hostTimerId); // still moving
    EXPECT_EQ (host.count, 0);
    tick (PluginEditor::hostTimerId); // stood still for one period
    EXPECT_EQ (host.count, 1);
    tick (PluginEditor::hostTimerId, 3);
    EXPECT_EQ (host.count, 1);

    editor->setSize (900, 742); // and back within one period: nothing to report
    editor->setSize (1000, 824);
    tick (PluginEditor::hostTimerId, 2);
    EXPECT_EQ (host.count, 1);
}

TEST_F (EditorTimersTest, AnExtraChangeTellsTheHostOnceAtTheNextTick)
{
    // Each call sets the same stateDirty flag. The host tick turns the flag into one notification
    // and clears it, so the number of changes before the tick doesn't matter.
    inside (*editor).onGrRangeChanged (-8);
    inside (*editor).onReferenceToggled (true); // two changes, one notification
    EXPECT_EQ (host.count, 0);
    tick (PluginEditor::hostTimerId);
    EXPECT_EQ (host.count, 1);
    tick (PluginEditor::hostTimerId);
    EXPECT_EQ (host.count, 1);
    EXPECT_FALSE (processor->stateDirty.load());
}

TEST_F (EditorTimersTest, ARestoredWidthIsTakenOnlyWithin2000msOfOpening)
{
    // 1999 ms after opening is still inside the window. The requested 300 is taken but raised to
    // 410.
    nowMs += 1999;
    restoreWithWidth (300);
    tick (PluginEditor::statusTimerId);
    EXPECT_EQ (editor->getWidth(), 410); // the smallest the editor takes
    tick (PluginEditor::hostTimerId, 2);
    EXPECT_EQ (host.count, 0); // an adopted width is not reported back

    // Now 2001 ms after opening, so the 1200 is ignored and the width stays at 410.
    nowMs += 2;
    restoreWithWidth (1200);
    tick (PluginEditor::statusTimerId);
    EXPECT_EQ (editor->getWidth(), 410);
}

TEST_F (EditorTimersTest, AHostRestoreTooLateToResizeLeavesTheWindowsOwnWidthInTheState)
{
    juce::MemoryBlock blob;
    // Goes through a real state blob instead of restoreWithWidth: save, change one attribute, pack
    // again, restore. This also covers what setStateInformation does with the width.
    processor->getStateInformation (blob);
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    xml->setAttribute (ids::windowWidth, 1200);
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);

    nowMs += 2500;
    processor->setStateInformation (blob.getData(), (int) blob.getSize());
    tick (PluginEditor::statusTimerId);
    ASSERT_EQ (editor->getWidth(), 780) << "restored too late to resize";

    // The next project save stores the size the window has, not the one it refused.
    processor->getStateInformation (blob);
    xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute (ids::windowWidth), 780);
}

TEST_F (EditorTimersTest, AStatusTextExpiresAtTheFirstTickAfterItsDeadline)
{
    inside (*editor).showStatus ("hello", 4000);
    // The deadline is 50000 + 4000 = 54000. At 53999 the text still stands, and a tick at exactly
    // 54000 removes it.
    nowMs += 3999;
    tick (PluginEditor::statusTimerId);
    EXPECT_EQ (inside (*editor).getStatusText(), "hello");
    EXPECT_TRUE (inside (*editor).isTransientMessageActive());
    nowMs += 1;
    tick (PluginEditor::statusTimerId);
    EXPECT_FALSE (inside (*editor).isTransientMessageActive());
    EXPECT_NE (inside (*editor).getStatusText(), "hello");
}

TEST_F (EditorTimersTest, AStateChangeBringsTheNamesAndTheReferenceAlong)
{
    auto& bar = *inside (*editor).getBankBar();
    auto& browser = *inside (*editor).getBrowser();
    inside (browser).newFolder(); // some panel open
    // An empty identity is shown as INIT, in the bar and in the browser's header alike.
    processor->setLoadedPresetIdentity ({}, {}, 0);
    ++processor->baselineGeneration;
    tick (PluginEditor::statusTimerId);
    EXPECT_EQ (bar.getPresetName(), "INIT");
    EXPECT_EQ (inside (browser).headerName(), "INIT");
    EXPECT_FALSE (inside (browser).savePanel().isVisible());

    processor->setLoadedPresetIdentity (bank.kick, "Kick Punch", 0);
    ++processor->baselineGeneration;
    tick (PluginEditor::statusTimerId);
    EXPECT_EQ (bar.getPresetName(), "Kick Punch");
}

TEST_F (EditorTimersTest, ABrowserLoadTakesTheReferenceAndClearsTheMark)
{
    auto& bar = *inside (*editor).getBankBar();
    auto& browser = *inside (*editor).getBrowser();

    // Gain moves away from the reference, but the mark appears only once the status tick compares
    // them.
    setPlain (*processor, ids::gain, 5.0f);
    tick (PluginEditor::statusTimerId);
    EXPECT_TRUE (bar.isModified());

    inside (browser).showFolder (inside (browser).folderIndexOf (bank.folder ("Drums")));
    // No tick runs between this load and the checks below, so the load itself must update the
    // name, the mark and the active slot. The slot holds gain 0, not the 5 set before.
    inside (browser).loadRow (0, false);
    EXPECT_EQ (bar.getPresetName(), "Kick Punch");
    EXPECT_FALSE (bar.isModified());
    EXPECT_EQ (processor->abSlots().values[(size_t) processor->abSlots().active].at (ids::gain), 0.0f);
    EXPECT_TRUE (processor->presetSession().getBackPoint().held);

    setPlain (*processor, ids::bypass, 1.0f); // bypass never marks
    tick (PluginEditor::statusTimerId);
    EXPECT_FALSE (bar.isModified());
    // Gain 1 differs from the 0 just taken as reference, so the mark returns although bypass alone
    // did not bring it.
    setPlain (*processor, ids::gain, 1.0f);
    tick (PluginEditor::statusTimerId);
    EXPECT_TRUE (bar.isModified());
}

struct CopyCase
{
    std::string name;
    int active;
    juce::String text;
};

class EditorAbCopyTest : public EditorTimersTest,
                         public ::testing::WithParamInterface<CopyCase>
{
};

TEST_P (EditorAbCopyTest, CopiesTheActiveSlotOverTheOtherWithTheBarsName)
{
    const auto& c = GetParam();
    // Switches the processor's slots directly, without the editor's switchAbSlot, so only the copy
    // is under test.
    if (c.active != processor->abSlots().active)
        processor->abSlots().switchTo (c.active);
    // A name no preset in this test supplies: finding it in both slots shows that the copy takes
    // the name from the bar.
    inside (*editor).getBankBar()->setPresetName ("Shown Name");

    inside (*editor).copyAbSlot();
    EXPECT_EQ (inside (*editor).getStatusText(), c.text);
    EXPECT_EQ (processor->abSlots().name[(size_t) c.active], "Shown Name");
    EXPECT_EQ (processor->abSlots().name[(size_t) (1 - c.active)], "Shown Name");
    EXPECT_TRUE (processor->abSlots().hasContent[(size_t) (1 - c.active)]);
    EXPECT_EQ (processor->abSlots().active, c.active);
}

INSTANTIATE_TEST_SUITE_P (Cases, EditorAbCopyTest,
                          ::testing::Values (CopyCase { "a_over_b", 0, "A/B - copied A over B; both slots now match." },
                                             CopyCase { "b_over_a", 1, "A/B - copied B over A; both slots now match." }),
                          CaseName());

TEST_F (EditorTimersTest, SnapshotsOfTheEditorWithTheBrowserOpen)
{
    processor->presetSession().loadPresetFile (bank.kick);
    for (const auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        inside (*editor).onThemeChosen (type);
        inside (*editor).getBrowser()->setOpen (true);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto folder = juce::File (V19_BUILD_DIR "/snapshots");
        folder.createDirectory();
        const auto file = folder.getChildFile (juce::String ("editor-browser-open-")
                                               + (type == PhosphorThemeType::amber ? "amber" : "green") + ".png");
        // juce::FileOutputStream appends to an existing file, so an old snapshot has to go before
        // the new one is written.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);

        // The browser's frame is in this editor's palette entry 4.
        EXPECT_EQ (image.getPixelAt (12 + 377, 44 + 2), inside (*editor).getPalette()[4]);
        // Closed again so that the second pass opens the browser afresh under the green theme.
        inside (*editor).getBrowser()->setOpen (false);
    }
    // Gives the browser's thread up to 20 seconds to end before the fixture is torn down. It only
    // waits and does not ask the thread to stop.
    inside (*inside (*editor).getBrowser()).pollThread().waitForThreadToExit (20000);
}
