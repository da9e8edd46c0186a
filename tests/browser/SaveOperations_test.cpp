#include "tests/browser/BankOperationsSupport.h"

#include "presets/DefaultPreset.h"
#include "presets/DisplayText.h"
#include "presets/NamingRules.h"
#include "presets/PresetPaths.h"

// SAVE, SAVE AS and the start-up Default, against a real processor and the fixture bank.

using SavePresets = BankOperationsTest;

namespace
{
struct OpenRefusal
{
    const char* name;
    bool isSaveAs;
    std::function<void (SmallBank&, PluginProcessor&, QMBankBrowser&)> arrange;
    juce::String expected;
};
} // namespace

TEST_F (SavePresets, OpeningRefusalsShowTheirTextAndOpenNothing)
{
    const std::vector<OpenRefusal> cases {
        { "save as from Favorites", true, [] (SmallBank&, PluginProcessor&, QMBankBrowser& b) { inside (b).showFavourites(); },
          "Pick a folder on the left to save into; Favorites is a view, not a folder. SAVE (overwrite the loaded "
          "preset) still works from here." },
        { "save as from Search", true,
          [] (SmallBank&, PluginProcessor&, QMBankBrowser& b) {
              inside (b).searchBox().setText ("kick", false);
              inside (b).showSearchResults();
          },
          "Pick a folder on the left to save into; Search is a view, not a folder. SAVE (overwrite the loaded "
          "preset) still works from here." },
        { "save with nothing loaded", false, [] (SmallBank&, PluginProcessor&, QMBankBrowser&) {},
          "Nothing loaded to overwrite. Use SAVE AS (or load a preset first)." },
        { "save of a deleted file", false,
          [] (SmallBank& b, PluginProcessor& p, QMBankBrowser&) {
              p.presetSession().loadPresetFile (b.kick);
              juce::File (b.kick).deleteFile();
          },
          "The loaded preset's file is gone (moved or deleted outside V19). Use SAVE AS." },
        { "save when a folder took the name", false,
          [] (SmallBank& b, PluginProcessor& p, QMBankBrowser&) {
              p.presetSession().loadPresetFile (b.kick);
              juce::File (b.kick).deleteFile();
              juce::File (b.kick).createDirectory();
          },
          "A folder now has the loaded preset's name. The preset file is gone. Use SAVE AS." },
        { "save when its folder went", false,
          [] (SmallBank& b, PluginProcessor& p, QMBankBrowser&) {
              p.presetSession().loadPresetFile (b.subGlue);
              juce::File (b.folder ("Bass")).deleteRecursively();
          },
          "The folder that held the loaded preset was renamed, moved or deleted outside V19. V19 does not guess "
          "which folder it became. Open the preset again, or use SAVE AS." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SmallBank freshBank;
        processor->clearLoadedPreset();
        inside (*browser).clearSearch();
        browser->refreshAll();
        inside (*browser).showFolder (0);
        c.arrange (freshBank, *processor, *browser);

        inside (*browser).openSavePanel (c.isSaveAs);
        EXPECT_EQ (status(), c.expected);
        EXPECT_FALSE (inside (*browser).savePanel().isVisible());
    }
}

TEST_F (SavePresets, SaveFromAViewOpensThePanel)
{
    load (bank.kick);
    inside (*browser).showFavourites();
    inside (*browser).openSavePanel (false);
    EXPECT_TRUE (inside (*browser).savePanel().isVisible());
}

TEST_F (SavePresets, SaveFillsDescriptionAndTagsFromTheFileAndFixesTheName)
{
    load (bank.kick);
    inside (*browser).openSavePanel (false);

    const auto& panel = inside (*browser).savePanel();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.nameEditor.isReadOnly());
    EXPECT_EQ (panel.nameLabel.getText(), "NAME (fixed - a different name is SAVE AS or RENAME)");
    EXPECT_EQ (panel.nameEditor.getText(), "Kick Punch");
    EXPECT_EQ (panel.descriptionEditor.getText(), "tight kick");
    EXPECT_EQ (panel.tagsEditor.getText(), "drums, punchy");
    EXPECT_EQ (panel.tagCounter.getText(), "2 / 12");
    EXPECT_EQ (panel.descriptionCounter.getText(), "190");
    EXPECT_TRUE (panel.heading().isEmpty());
    EXPECT_FALSE (panel.modeToggle.isVisible());
    EXPECT_TRUE ((bool) panel.okButton.onClick);
    EXPECT_FALSE (inside (*browser).renamePresetMode() || inside (*browser).editDescriptionMode() || inside (*browser).folderPanelMode());
}

TEST_F (SavePresets, SaveAsStartsEmptyAndEditable)
{
    load (bank.kick);
    inside (*browser).savePanel().nameEditor.setText ("left over", false);
    inside (*browser).savePanel().descriptionEditor.setText ("left over", false);
    inside (*browser).openSavePanel (true);

    const auto& panel = inside (*browser).savePanel();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_FALSE (panel.nameEditor.isReadOnly());
    EXPECT_EQ (panel.nameLabel.getText(), "NAME");
    EXPECT_TRUE (panel.nameEditor.isEmpty() && panel.descriptionEditor.isEmpty() && panel.tagsEditor.isEmpty());
}

TEST_F (SavePresets, SaveAsWritesIntoTheShownFolderAndMakesItTheLoadedPreset)
{
    load (bank.kick);
    ASSERT_TRUE (processor->presetSession().getBackPoint().held);
    inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Drums")));

    inside (*browser).openSavePanel (true);
    type (inside (*browser).savePanel().nameEditor, "  Snare Crack ");
    type (inside (*browser).savePanel().descriptionEditor, "a crisp snare");
    type (inside (*browser).savePanel().tagsEditor, "  drums , , crisp ,snare ");
    pressOk();

    const auto saved = bank.path ("Drums/Snare Crack.V19Preset");
    EXPECT_EQ (status(), "Saved Snare Crack");
    const auto preset = readPreset (saved);
    EXPECT_EQ (preset.note, "a crisp snare");
    EXPECT_EQ (preset.tags, juce::StringArray ({ "drums", "crisp", "snare" }));
    EXPECT_EQ (storedExtra (saved, ids::presetTags), "drums, crisp, snare");

    EXPECT_EQ (processor->getLoadedPresetPath(), saved);
    EXPECT_EQ (processor->getLoadedPresetName(), "Snare Crack");
    EXPECT_EQ (processor->getLoadedPresetTime(), fileModificationTimeMs (saved));
    EXPECT_FALSE (processor->presetSession().getBackPoint().held);
    EXPECT_EQ (inside (*browser).headerName(), "Snare Crack");
    EXPECT_EQ (presetLoadedCalls, juce::StringArray ({ "Snare Crack" }));
    EXPECT_FALSE (inside (*browser).savePanel().isVisible());
    EXPECT_EQ (inside (*browser).selectedPresetPath(), saved);
    EXPECT_TRUE (juce::File (bank.kick).existsAsFile());
}

namespace
{
struct CommitRefusal
{
    const char* name;
    bool isSaveAs;
    juce::String typedName, description, tags;
    std::function<void (SmallBank&)> arrange;
    juce::String expected;
};
} // namespace

TEST_F (SavePresets, RefusedCommitsKeepThePanelOpenAndTheDiskUnchanged)
{
    const std::vector<CommitRefusal> cases {
        { "save as without a name", true, "   ", "", "", {}, "The name is empty." },
        { "save as with a slash", true, "Kick/Snare", "", "", {}, "Names cannot contain  / \\ : * ? \" < > |" },
        { "save as onto a taken name", true, "Snare", "", "", {}, "\"Snare\" is taken here. Pick another name, or rename the other one first." },
        { "save as onto a name taken in another case", true, "SNARE", "", "", {}, "\"SNARE\" is taken here. Pick another name, or rename the other one first." },
        { "save as onto the loaded preset", true, "Kick Punch", "", "", {}, "That IS the loaded preset. Use SAVE." },
        { "description too long", true, "Fresh", juce::String::repeatedString ("x", 201), "", {}, "Description is 1 character over; the strip shows 200." },
        { "too many tags", true, "Fresh", "", "a,b,c,d,e,f,g,h,i,j,k,l,m", {}, "That is 13 tags; the limit is 12." },
        { "a tag with a hash", false, "", "", "#warm", {}, "A tag cannot start with # - typing #warm in the search box means \"the tag warm\", so a tag that started "
                                                           "with one could never be searched for." },
        { "save over a file changed on disk", false, "", "", "", [] (SmallBank& b) { SmallBank::shiftTime (b.kick, 5000); },
          "Changed on disk since you loaded it (another instance, or Explorer). Reload it, or use SAVE AS." },
        { "save over a locked file", false, "", "", "", [] (SmallBank& b) { lockFile (b.kick); },
          "\"Kick Punch\" is locked (read-only). Unlock it, then save again." },
    };

    bank.preset ("Drums/Snare", "another preset in the folder");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        load (bank.kick);
        inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Drums")));
        inside (*browser).openSavePanel (c.isSaveAs);
        ASSERT_TRUE (inside (*browser).savePanel().isVisible());
        if (c.isSaveAs)
            type (inside (*browser).savePanel().nameEditor, c.typedName);
        type (inside (*browser).savePanel().descriptionEditor, c.description);
        type (inside (*browser).savePanel().tagsEditor, c.tags);
        if (c.arrange)
            c.arrange (bank);

        pressOkExpectingRefusal (c.expected);
        EXPECT_EQ (inside (*browser).savePanel().nameEditor.getText(), c.isSaveAs ? c.typedName : "Kick Punch");
        EXPECT_EQ (inside (*browser).savePanel().tagsEditor.getText(), c.tags);
        EXPECT_EQ (processor->getLoadedPresetPath(), bank.kick);
        juce::File (bank.kick).setReadOnly (false);
    }
}

TEST_F (SavePresets, SaveAfterTheHostClearedTheLoadedPresetClosesThePanel)
{
    load (bank.kick);
    inside (*browser).openSavePanel (false);
    processor->clearLoadedPreset(); // a state restore while the panel is open

    const auto before = diskNow();
    pressOk();
    EXPECT_EQ (status(), "There is nothing loaded to overwrite any more (the host restored this session's state). Use SAVE AS.");
    EXPECT_FALSE (inside (*browser).savePanel().isVisible());
    EXPECT_TRUE (diskNow() == before);
}

TEST_F (SavePresets, SaveWritesOverTheLoadedFileWithTheEditedTexts)
{
    load (bank.kick);
    processor->parameters.getParameter (ids::gain)->setValueNotifyingHost (0.75f);
    inside (*browser).openSavePanel (false);
    type (inside (*browser).savePanel().descriptionEditor, "tighter kick");
    pressOk();

    EXPECT_EQ (status(), "Saved Kick Punch");
    const auto preset = readPreset (bank.kick);
    EXPECT_EQ (preset.note, "tighter kick");
    EXPECT_EQ (preset.tags, juce::StringArray ({ "drums", "punchy" }));
    EXPECT_NE (preset.params.at (ids::gain), 0.0f);
    EXPECT_EQ (processor->getLoadedPresetTime(), fileModificationTimeMs (bank.kick));
    EXPECT_FALSE (processor->presetSession().getBackPoint().held);
}

TEST_F (SavePresets, AFileThatAppearsBetweenThePlanAndTheWriteIsNeverOverwritten)
{
    const auto target = bank.path ("Late Comer.V19Preset");
    const std::string theirs = "written by another program";

    inside (*browser).openSavePanel (true);
    type (inside (*browser).savePanel().nameEditor, "Late Comer");

    // The other program writes its file the moment the save stages its own.
    bool written = false;
    platform::ScopedFileFault interleave (
        platform::FileOp::open,
        [&] (const juce::String& path) {
            if (! written && path.contains ("Late Comer_temp"))
            {
                written = true;
                writeText (target, theirs);
            }
            return false;
        });

    pressOk();

    ASSERT_TRUE (written);
    EXPECT_EQ (status(), "\"Late Comer\" is taken here. Pick another name, or rename the other one first.");
    EXPECT_EQ (juce::File (target).loadFileAsString().toStdString(), theirs);
    EXPECT_TRUE (inside (*browser).savePanel().isVisible());
    EXPECT_TRUE (processor->getLoadedPresetPath().isEmpty());
    for (const auto& name : BankTreeSnapshot::of (bank.root).fileNames())
        EXPECT_FALSE (name.contains ("_temp")) << name;
}

TEST_F (SavePresets, ASaveThatDropsAModeLabelRenamesTheFileAndEverythingFollows)
{
    const auto labelled = bank.preset ("Drums/Kick" + channelModeLabels()[0], "labelled", { "drums" });
    const auto renamed = bank.path ("Drums/Kick.V19Preset");
    juce::String message;
    ASSERT_TRUE (Favourites::toggleStarred (labelled, message));
    load (labelled);
    processor->abSlots().resetBoth ("Kick");
    browser->refreshAll();

    inside (*browser).openSavePanel (false);
    EXPECT_EQ (inside (*browser).savePanel().nameEditor.getText(), "Kick");
    pressOk();

    EXPECT_EQ (status(), "Saved Kick");
    EXPECT_FALSE (juce::File (labelled).exists());
    EXPECT_EQ (readPreset (renamed).note, "labelled");
    EXPECT_TRUE (Favourites::isStarred (renamed));
    EXPECT_FALSE (Favourites::isStarred (labelled));
    EXPECT_EQ (processor->abSlots().ref[0].path, renamed);
    EXPECT_EQ (processor->abSlots().ref[1].name, "Kick");
    EXPECT_EQ (inside (*browser).removedFiles().count (labelled), 1u);
    EXPECT_EQ (processor->getLoadedPresetPath(), renamed);
    EXPECT_EQ (processor->getLoadedPresetName(), "Kick");
}

TEST_F (SavePresets, ASaveWhoseRenameFailsKeepsTheOldNameAndSaysSo)
{
    const auto labelled = bank.preset ("Drums/Kick" + channelModeLabels()[0], "labelled");
    const auto renamed = bank.path ("Drums/Kick.V19Preset");
    load (labelled);
    processor->parameters.getParameter (ids::gain)->setValueNotifyingHost (0.75f);
    inside (*browser).openSavePanel (false);

    platform::ScopedFileFault refuse (platform::FileOp::rename, platform::ScopedFileFault::exactly (juce::File (renamed)));
    pressOk();

    EXPECT_EQ (status(), "Saved, but could not rename the file to \"Kick\" (something took that name, or permissions). "
                         "The name will follow on the next save.");
    EXPECT_FALSE (juce::File (renamed).exists());
    EXPECT_NE (readPreset (labelled).params.at (ids::gain), 0.0f); // the settings are saved
    EXPECT_EQ (processor->getLoadedPresetPath(), labelled);
    EXPECT_EQ (processor->getLoadedPresetName(), presetNameFromPath (labelled));
    EXPECT_EQ (inside (*browser).headerName(), presetNameFromPath (labelled));
    EXPECT_TRUE (processor->presetSession().getBackPoint().held);
    EXPECT_FALSE (inside (*browser).savePanel().isVisible());
}

TEST_F (SavePresets, AStarThatCannotFollowTheNewNameIsReported)
{
    const auto labelled = bank.preset ("Drums/Kick" + channelModeLabels()[1], "labelled");
    juce::String message;
    ASSERT_TRUE (Favourites::toggleStarred (labelled, message));
    load (labelled);
    inside (*browser).openSavePanel (false);

    const Favourites::ScopedSaveFailure noSave;
    pressOk();

    EXPECT_EQ (status(), "Saved Kick Its star DID NOT FOLLOW the new name: the favorites list could not be saved.");
    EXPECT_TRUE (juce::File (bank.path ("Drums/Kick.V19Preset")).existsAsFile());
}

TEST_F (SavePresets, TheDefaultKeptNoteGoesOnlyWithASaveOverARootPresetNamedDefaultSomething)
{
    struct Case
    {
        const char* name;
        juce::String relative;
        bool isSaveAs;
        juce::String expected;
    };
    const std::vector<Case> cases {
        { "save over Default 2 in the root", "Default 2", false, "Saved Default 2 - your startup Default is kept unchanged" },
        { "save over the Default itself", "Default", false, "Saved Default" },
        { "save as Default 2", "Default 2", true, "Saved Default 2" },
        { "save over Default 2 in a folder", "Drums/Default 2", false, "Saved Default 2" },
        { "save over default 2 in lower case", "default 2", false, "Saved default 2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto path = bank.path (c.relative + ".V19Preset");
        if (c.isSaveAs)
        {
            juce::File (path).deleteFile();
            processor->clearLoadedPreset();
            browser->refreshAll();
            inside (*browser).showFolder (0);
            inside (*browser).openSavePanel (true);
            type (inside (*browser).savePanel().nameEditor, c.relative);
        }
        else
        {
            if (! juce::File (path).existsAsFile())
                bank.preset (c.relative, "another");
            load (path);
            inside (*browser).openSavePanel (false);
        }
        pressOk();
        EXPECT_EQ (status(), c.expected);
    }
}

TEST_F (SavePresets, TheStartupDefaultKeepsItsDescriptionAndTagsAndIsShownSelected)
{
    PresetSnapshot startup;
    startup.note = "my own start";
    startup.tags = { "start", "mine" };
    startup.params = { { ids::gain, 0.0f } };
    ASSERT_TRUE (PresetFile::write (bank.defaultPreset, startup, nullptr, false));

    processor->parameters.getParameter (ids::gain)->setValueNotifyingHost (0.75f);
    load (bank.kick);
    inside (*browser).searchBox().setText ("kick", false);
    inside (*browser).showSearchResults();

    inside (*browser).saveAsStartupDefault();

    EXPECT_EQ (status(), "Saved as the startup default (in the bank root); every new insert of V19 starts here. Save "
                         "over it again to change it.");
    const auto saved = readPreset (bank.defaultPreset);
    EXPECT_EQ (saved.note, "my own start");
    EXPECT_EQ (saved.tags, juce::StringArray ({ "start", "mine" }));
    EXPECT_FALSE (processor->presetSession().getBackPoint().held);
    EXPECT_EQ (inside (*browser).viewMode(), 0);
    EXPECT_EQ (inside (*browser).currentFolderIndex(), 0);
    EXPECT_TRUE (inside (*browser).searchBox().isEmpty());
    EXPECT_EQ (inside (*browser).folderList().getSelectedRow(), 2);
    EXPECT_EQ (inside (*browser).selectedPresetPath(), bank.defaultPreset);
    EXPECT_EQ (processor->getLoadedPresetPath(), bank.kick); // another preset stays loaded
}

TEST_F (SavePresets, ABlankDefaultDescriptionIsReplacedAndTheLoadedDefaultTakesTheNewTime)
{
    PresetSnapshot startup;
    startup.note = "   ";
    ASSERT_TRUE (PresetFile::write (bank.defaultPreset, startup, nullptr, false));
    load (bank.defaultPreset);
    SmallBank::shiftTime (bank.defaultPreset, -5000);

    inside (*browser).saveAsStartupDefault();

    EXPECT_EQ (readPreset (bank.defaultPreset).note, "Loaded on every new instance of V19.");
    EXPECT_EQ (processor->getLoadedPresetTime(), fileModificationTimeMs (bank.defaultPreset));
}

TEST_F (SavePresets, AMissingDefaultIsWrittenAfresh)
{
    ASSERT_TRUE (juce::File (bank.defaultPreset).deleteFile());
    inside (*browser).saveAsStartupDefault();

    const auto saved = readPreset (bank.defaultPreset);
    EXPECT_EQ (saved.note, "Loaded on every new instance of V19.");
    EXPECT_TRUE (saved.tags.isEmpty());
    EXPECT_EQ (saved.params.count (ids::gain), 1u);
    EXPECT_TRUE (status().startsWith ("Saved as the startup default"));
}

TEST_F (SavePresets, ALockedDefaultIsReportedAndLeftAsItWas)
{
    lockFile (bank.defaultPreset);
    const auto before = diskNow();

    inside (*browser).saveAsStartupDefault();

    EXPECT_EQ (status(), "\"Default\" is locked (read-only). Unlock it, then save again.");
    EXPECT_TRUE (diskNow() == before);
}
