#include "browser/QMBankBar.h"
#include "editor/HelpMenu.h"
#include "editor/PluginEditor.h"
#include "platform/DesktopOpener.h"
#include "platform/UserFolders.h"
#include "presets/DefaultPreset.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"
#include "tests/editor/PluginEditorTestAccess.h"
#include "tests/support/ProcessorRig.h"
#include "tests/support/SnapshotFile.h"
#include "tests/support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <memory>

// The editor's frame: A/B switching and copying with their status texts, the help menu and its
// actions, the user guides, the overlays and the in-window menu service.
namespace
{
struct FakeClock
{
    juce::uint32 nowMs = 0xffffe000u; // the 4 s and 2.5 s deadlines wrap past zero
    PluginEditor::Clock clock()
    {
        return [this] { return nowMs; };
    }
};

class EditorFrame : public testing::Test
{
protected:
    EditorFrame()
    {
        tooltipsOn = 0;
        wheelOn = 1;
        processor.abSlots().hasContent = { false, false };
    }

    ~EditorFrame() override
    {
        tooltipsOn = 0;
        wheelOn = 1;
    }

    std::unique_ptr<PluginEditor> makeEditor() { return std::make_unique<PluginEditor> (*rig.processor, clock.clock()); }

    void set (const juce::String& id, float value) { rig.set (id, value); }
    float get (const juce::String& id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    // The status holds until exactly `ms` after it was shown.
    void expectStatusHoldsFor (PluginEditor& editor, juce::uint32 ms)
    {
        const auto start = clock.nowMs;
        clock.nowMs = start + ms - 1;
        EXPECT_TRUE (inside (editor).isTransientMessageActive());
        clock.nowMs = start + ms;
        EXPECT_FALSE (inside (editor).isTransientMessageActive());
        clock.nowMs = start;
    }

    FakeClock clock;
    testing_support::ProcessorRig rig;
    PluginProcessor& processor = *rig.processor;
};
} // namespace

TEST_F (EditorFrame, SwitchingFromTheHeaderShowsTheSlotTextsForFourSeconds)
{
    auto editor = makeEditor();
    auto& header = inside (*editor).getHeader();
    set (ids::gain, 4.0f);

    header.getABToggle().onClick(); // A -> B: B starts from A
    EXPECT_EQ (inside (*editor).getStatusText(), "A/B - B started from A; change something, then compare.");
    EXPECT_EQ (header.getCopyButton().getButtonText(), juce::String (juce::CharPointer_UTF8 ("B\xe2\x86\x92"
                                                                                             "A")));
    expectStatusHoldsFor (*editor, 4000);
    EXPECT_FLOAT_EQ (get (ids::gain), 4.0f);

    set (ids::gain, -2.0f);
    header.getABToggle().onClick(); // B -> A: A is restored
    EXPECT_EQ (inside (*editor).getStatusText(), "A/B - now on A: " + processor.abSlots().name[0] + ".");
    EXPECT_FLOAT_EQ (get (ids::gain), 4.0f);
    EXPECT_TRUE (header.slotsDiffer());
    expectStatusHoldsFor (*editor, 4000);

    header.getCopyButton().onClick();
    EXPECT_EQ (inside (*editor).getStatusText(), "A/B - copied A over B; both slots now match.");
    EXPECT_FALSE (header.slotsDiffer());
}

TEST_F (EditorFrame, ANewerStatusReplacesTheOldAndRestartsItsTime)
{
    auto editor = makeEditor();
    inside (*editor).showStatus ("first", 4000);
    clock.nowMs += 3000;
    inside (*editor).switchAbSlot (1);
    EXPECT_EQ (inside (*editor).getStatusText(), "A/B - B started from A; change something, then compare.");
    expectStatusHoldsFor (*editor, 4000);

    inside (*editor).switchAbSlot (1); // already active: nothing, no text
    EXPECT_EQ (inside (*editor).getStatusText(), "A/B - B started from A; change something, then compare.");
}

//==============================================================================================
TEST_F (EditorFrame, TheHelpMenuOpensUnderTheMenuButtonInDesignUnits)
{
    auto editor = makeEditor();
    auto& menu = inside (*editor).getMenu();
    const auto& button = inside (*editor).getHeader().getMenuButton();

    for (const int width : { 780, 1560 })
    {
        editor->setSize (width, width * 643 / 780);
        inside (*editor).getHeader().onMenu();
        ASSERT_TRUE (menu.isOpen());
        EXPECT_EQ (menu.getParentComponent(), editor.get());
        EXPECT_EQ (menu.getTransform(), juce::AffineTransform::scale ((float) width / 780.0f));

        // The anchor is the button's bottom-left corner, in design units; the menu is moved in
        // from the right edge.
        const auto anchorX = inside (*editor).getHeader().getX() + button.getX();
        EXPECT_EQ (menu.getY(), inside (*editor).getHeader().getY() + button.getBottom());
        EXPECT_EQ (menu.getRight(), juce::jmin (anchorX + menu.getWidth(), 776));
        EXPECT_EQ (menu.getBackdrop().getBounds(), juce::Rectangle<int> (0, 0, 780, inside (*editor).contentHeightAboveStrip()));
        menu.dismiss();
    }
}

TEST_F (EditorFrame, AMenuNearTheBottomNeverCoversTheHelpLine)
{
    auto editor = makeEditor();
    std::vector<InlineMenuItem> items;
    for (int i = 0; i < 5; ++i)
        items.push_back ({ i + 1, "Row", true, false, {} });

    editor->showInlineMenu (juce::Point<int> (100, 640), std::move (items), [] (int) {});
    auto& menu = inside (*editor).getMenu();
    ASSERT_TRUE (menu.isOpen());
    EXPECT_LE (menu.getBottom(), inside (*editor).contentHeightAboveStrip());
    EXPECT_EQ (inside (*editor).contentHeightAboveStrip(), 615);
}

TEST_F (EditorFrame, AChildFindsTheEditorAsItsMenuHost)
{
    auto editor = makeEditor();
    juce::Component child;
    editor->addAndMakeVisible (child);
    child.setBounds (200, 100, 50, 20);

    auto* host = child.findParentComponentOfClass<InlineMenuHost>();
    ASSERT_EQ (host, editor.get());

    int picked = 0;
    std::vector<InlineMenuItem> items { { 7, "Tag", true, false, "help" } };
    host->showInlineMenu ({ 200, 120 }, std::move (items), [&picked] (int id) { picked = id; });
    auto& menu = inside (*editor).getMenu();
    EXPECT_EQ (menu.getPosition(), juce::Point<int> (200, 120));
    menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (picked, 7);
}

//==============================================================================================
TEST_F (EditorFrame, HelpMenuSwitchesAreStoredAndReadBackWhenTheMenuOpens)
{
    auto editor = makeEditor();

    inside (*editor).runHelpItem (helpmenu::tooltips);
    EXPECT_EQ (tooltipsOn.load(), 1);
    EXPECT_EQ (readGlobalSettingsInteger (ids::tooltipOn, -1), 1);
    EXPECT_EQ (inside (*editor).getStatusText(), "V19 ZELNA. Hover over any control to see what it does.");
    expectStatusHoldsFor (*editor, 2500);

    inside (*editor).runHelpItem (helpmenu::mouseWheel);
    EXPECT_EQ (wheelOn.load(), 0);
    EXPECT_EQ (readGlobalSettingsInteger (ids::wheelOn, -1), 0);

    inside (*editor).showHelpPages();
    inside (*editor).getMenu().keyPressed (juce::KeyPress (juce::KeyPress::endKey));
    inside (*editor).getMenu().keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    inside (*editor).getMenu().keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    inside (*editor).getMenu().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // "Mouse Wheel is OFF"
    EXPECT_EQ (wheelOn.load(), 1);

    inside (*editor).runHelpItem (helpmenu::tooltips);
    EXPECT_EQ (tooltipsOn.load(), 0);
    EXPECT_FALSE (inside (*editor).isTransientMessageActive());
    EXPECT_TRUE (inside (*editor).getStatusText().isEmpty());
}

TEST_F (EditorFrame, AMissingGuideSaysSoAndAnInstalledOneOpens)
{
    platform::LaunchRecorder recorder;
    const platform::ScopedProcessLauncher launcher (recorder.launcher());
    auto editor = makeEditor();

    const auto& paths = inside (*editor).getUserGuidePaths();
    const auto guides = helpmenu::findUserGuideFiles (platform::documentsFolder());
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ (paths[i], guides[i].getFullPathName());

    inside (*editor).runHelpItem (helpmenu::germanPrintGuide);
    EXPECT_EQ (inside (*editor).getStatusText(), "MANUALS - that guide is not installed yet.");
    expectStatusHoldsFor (*editor, 4000);
    EXPECT_TRUE (recorder.launches.empty());

    const juce::File german (paths[4]);
    german.getParentDirectory().createDirectory();
    ASSERT_TRUE (german.replaceWithText ("%PDF-1.4"));
    inside (*editor).runHelpItem (helpmenu::germanPrintGuide);
    ASSERT_EQ (recorder.launches.size(), 1u);
    EXPECT_EQ (recorder.launches[0], (juce::StringArray { "xdg-open", paths[4] }));

    inside (*editor).runHelpItem (helpmenu::quickGuides);
    ASSERT_EQ (recorder.launches.size(), 2u);
    EXPECT_EQ (recorder.launches[1][1], "https://quenmar.audio/v19_zelna_quick_guide/");
    german.getParentDirectory().getParentDirectory().getParentDirectory().deleteRecursively();
}

TEST_F (EditorFrame, AboutAndModKeysOpenTheirOverlaysAndCloseTheMenu)
{
    auto editor = makeEditor();

    inside (*editor).showHelpPages();
    inside (*editor).getMenu().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    inside (*editor).getMenu().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); // About
    auto& window = inside (*editor).getVersionWindow();
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (window.openFlag, 1);
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (117, 179, 546, 284));
    EXPECT_TRUE (window.isLandscape());
    window.mouseDown (mouseEventAt (window, { 10, 10 }));
    EXPECT_FALSE (window.isVisible());

    inside (*editor).showHelpPages();
    inside (*editor).runHelpItem (helpmenu::modKeys);
    EXPECT_FALSE (inside (*editor).getMenu().isOpen());
    EXPECT_TRUE (inside (*editor).getGestureCard().isVisible());
    EXPECT_TRUE (inside (*editor).getGestureCard().getBackdrop().isVisible());
    EXPECT_EQ (inside (*editor).getGestureCard().getBackdrop().getBounds(), juce::Rectangle<int> (0, 0, 780, 643));
}

// The whole editor with the help menu open, and with the version window open, in both phosphors.
TEST_F (EditorFrame, WritesSnapshotsOfTheOpenMenuAndTheVersionWindow)
{
    auto editor = makeEditor();

    for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        inside (*editor).onThemeChosen (type);
        const auto name = juce::String (type == PhosphorThemeType::amber ? "amber" : "green");

        inside (*editor).showHelpPages();
        inside (*editor).getMenu().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        inside (*editor).getMenu().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        EXPECT_TRUE (writeSnapshot (editor->createComponentSnapshot (editor->getLocalBounds()), "editor-help-menu-" + name));
        inside (*editor).getMenu().dismiss();

        inside (*editor).showVersionWindow();
        EXPECT_TRUE (writeSnapshot (editor->createComponentSnapshot (editor->getLocalBounds()), "editor-version-window-" + name));
        inside (*editor).getVersionWindow().setVisible (false);
    }
}

TEST_F (EditorFrame, SetDefaultSizeThatCannotWriteTheDefaultSaysSo)
{
    auto editor = makeEditor();
    const juce::File defaultFile (DefaultPreset::path());
    defaultFile.deleteFile();
    ASSERT_TRUE (defaultFile.createDirectory()); // a folder where the Default should be

    inside (*editor).runHelpItem (helpmenu::setDefaultSize);
    EXPECT_EQ (inside (*editor).getStatusText(), "SIZE - could not write the Default preset. The default size was NOT changed.");
    expectStatusHoldsFor (*editor, 4000);
    defaultFile.deleteRecursively();
}

TEST_F (EditorFrame, TheStripTakesOnlyANegativeStoredRange)
{
    auto editor = makeEditor();
    auto& strip = inside (*editor).getMetering().getGRStrip();

    processor.setExtra (-8, ids::grStripMaxRange, ids::extra);
    inside (*editor).applyGrStripRange();
    EXPECT_EQ (strip.getRangeDb(), -8);

    for (const auto& stored : { juce::var (0), juce::var (6), juce::var ("wide") })
    {
        processor.setExtra (stored, ids::grStripMaxRange, ids::extra);
        inside (*editor).applyGrStripRange();
        EXPECT_EQ (strip.getRangeDb(), -8) << stored.toString();
    }
}

// The help line follows the mouse onto the preset bar and off it, and a menu that closes takes
// its own help line with it at the next state tick.
TEST_F (EditorFrame, TheHelpLineFollowsThePresetBarAndAClosingMenu)
{
    tooltipsOn = 1;
    auto editor = makeEditor();
    auto& bar = *inside (*editor).getBankBar();
    auto& strip = inside (*editor).getHelpStrip();

    inside (*editor).getBarHoverHelp().mouseEnter (mouseEventAt (bar, { 5, 5 }));
    EXPECT_EQ (strip.getHelpText(), juce::String ("Click to browse presets. Arrows step through them."));
    inside (*editor).getBarHoverHelp().mouseExit (mouseEventAt (bar, { 5, 5 }));
    EXPECT_NE (strip.getHelpText(), juce::String ("Click to browse presets. Arrows step through them."));

    std::vector<InlineMenuItem> items { { 1, "Row", true, false, "The row's own help." } };
    editor->showInlineMenu ({ 100, 100 }, std::move (items), [] (int) {});
    inside (*editor).showMenuHelp ("The row's own help.");
    inside (*editor).timerCallback (PluginEditor::statusTimerId);
    EXPECT_EQ (strip.getHelpText(), juce::String ("The row's own help.")) << "an open menu keeps its help line";

    inside (*editor).getMenu().dismiss();
    inside (*editor).timerCallback (PluginEditor::statusTimerId);
    EXPECT_NE (strip.getHelpText(), juce::String ("The row's own help."));
}

// Children hidden for an overlay come back at the next overlay tick when the overlay went away
// without telling the editor.
TEST_F (EditorFrame, ChildrenHiddenForAnOverlayThatVanishedComeBack)
{
    auto editor = makeEditor();
    inside (*editor).setOverlayMode (false);
    EXPECT_FALSE (inside (*editor).getHeader().isVisible());

    inside (*editor).timerCallback (PluginEditor::overlayTimerId);
    EXPECT_TRUE (inside (*editor).getHeader().isVisible());
    EXPECT_TRUE (inside (*editor).getBankBar()->isVisible());
}

// 0 means "no status": a status whose deadline falls exactly on 0 of the wrapping counter is
// held until 1 instead of never.
TEST_F (EditorFrame, AStatusWhoseDeadlineLandsOnZeroStillShows)
{
    auto editor = makeEditor();
    clock.nowMs = 0u - 4000u;
    inside (*editor).showStatus ("Saved.", 4000);
    EXPECT_TRUE (inside (*editor).isTransientMessageActive());
    clock.nowMs = 0u;
    EXPECT_TRUE (inside (*editor).isTransientMessageActive());
    clock.nowMs = 1u;
    EXPECT_FALSE (inside (*editor).isTransientMessageActive());
}
