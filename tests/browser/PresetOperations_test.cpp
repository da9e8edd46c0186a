#include "tests/browser/BankOperationsSupport.h"

#include "presets/DisplayText.h"
#include "presets/NamingRules.h"
#include "presets/PresetPaths.h"

// RENAME, the description and tags, and DELETE, against a real processor and the fixture bank.

using PresetOperations = BankOperationsTest;

namespace
{
struct OpeningRefusal
{
    const char* name;
    std::function<void (SmallBank&, QMBankBrowser&)> arrange;
    juce::String rename, edit, remove; // the text of each opener; empty: the opener is not in this case
};
} // namespace

TEST_F (PresetOperations, OpenersWithNothingToActOnShowTheirTextAndOpenNothing)
{
    const std::vector<OpeningRefusal> cases {
        { "nothing selected", [] (SmallBank&, QMBankBrowser&) {},
          "Select a preset to rename, or pick a folder on the left.", "Select a preset first, then EDIT DESCRIPTION AND TAGS.",
          "Select a preset to delete, or pick a folder on the left." },
        { "the startup Default",
          [] (SmallBank& b, QMBankBrowser& br) { inside (br).revealPath (b.defaultPreset); },
          "\"Default\" is the startup preset and cannot be renamed. Every new instance looks for it by that name.",
          {},
          "\"Default\" is the startup preset and cannot be deleted here. Save over it to change what a new instance "
          "starts with." },
        { "an unreadable file",
          [] (SmallBank& b, QMBankBrowser& br) {
              inside (br).selectFolderOf (b.broken);
              inside (br).revealPath (b.broken);
          },
          "Could not read that file.",
          "Could not read that file.",
          {} },
        { "a file gone since it was listed",
          [] (SmallBank& b, QMBankBrowser& br) {
              inside (br).selectFolderOf (b.kick);
              inside (br).revealPath (b.kick);
              juce::File (b.kick).deleteFile();
          },
          "Moved or vanished; nothing renamed.",
          "Moved or vanished; nothing changed.",
          {} },
        { "folders clicked last in Favorites",
          [] (SmallBank&, QMBankBrowser& b) {
              inside (b).showFavourites();
              inside (b).foldersClickedLast() = true;
          },
          "Favorites is a view, not a folder. Click a preset to rename it, or pick a folder on the left.",
          {},
          "Favorites is a view, not a folder. Click a preset to delete it, or pick a folder on the left." },
        { "folders clicked last on the bank root",
          [] (SmallBank&, QMBankBrowser& b) { inside (b).foldersClickedLast() = true; },
          "That is the preset bank itself, not a folder. Select a folder to rename it.",
          {},
          "That is the preset bank itself, not a folder. Select a folder to delete it." },
    };

    using Opener = void (QMBankBrowserTestAccess::*)();
    const std::vector<std::pair<Opener, juce::String OpeningRefusal::*>> openers {
        { &QMBankBrowserTestAccess::renameSelected, &OpeningRefusal::rename },
        { &QMBankBrowserTestAccess::editDescriptionAndTags, &OpeningRefusal::edit },
        { &QMBankBrowserTestAccess::deleteSelected, &OpeningRefusal::remove },
    };

    for (const auto& c : cases)
        for (const auto& [open, expected] : openers)
        {
            if ((c.*expected).isEmpty())
                continue;
            SCOPED_TRACE (juce::String (c.name) + ", " + c.*expected);
            SmallBank freshBank;
            browser->refreshAll();
            inside (*browser).showFolder (0);
            inside (*browser).foldersClickedLast() = false;
            c.arrange (freshBank, *browser);

            const auto before = diskNow();
            auto seam = inside (*browser);
            (seam.*open)();
            EXPECT_EQ (status(), c.*expected);
            EXPECT_FALSE (inside (*browser).savePanel().isVisible());
            EXPECT_FALSE (inside (*browser).warningPanel().isVisible());
            EXPECT_TRUE (diskNow() == before);
        }
}

TEST_F (PresetOperations, RenameOpensWithTheStoredTexts)
{
    select (bank.kick);
    inside (*browser).renameSelected();

    const auto& panel = inside (*browser).savePanel();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (inside (*browser).renamePresetMode());
    EXPECT_FALSE (panel.nameEditor.isReadOnly());
    EXPECT_EQ (panel.nameLabel.getText(), "NAME");
    EXPECT_EQ (panel.nameEditor.getText(), "Kick Punch");
    EXPECT_EQ (panel.descriptionEditor.getText(), "tight kick");
    EXPECT_EQ (panel.tagsEditor.getText(), "drums, punchy");
    EXPECT_EQ (panel.tagCounter.getText(), "2 / 12");
}

namespace
{
struct RenameRefusal
{
    const char* name;
    juce::String newName;
    std::function<void (SmallBank&)> arrange;
    juce::String expected;
};
} // namespace

TEST_F (PresetOperations, RefusedRenamesKeepThePanelOpenAndTheDiskUnchanged)
{
    const std::vector<RenameRefusal> cases {
        { "an empty name", "  ", {}, "The name is empty." },
        { "a leading dot", ".hidden", {}, "A leading dot makes a hidden file the browser cannot show." },
        { "the file went", "Kick 2", [] (SmallBank& b) { juce::File (b.kick).deleteFile(); },
          "\"Kick Punch\" is gone (moved or deleted outside V19). Nothing was renamed." },
        { "a folder took its name", "Kick 2",
          [] (SmallBank& b) {
              juce::File (b.kick).deleteFile();
              juce::File (b.kick).createDirectory();
          },
          "A folder now has the name \"Kick Punch\". The preset file is gone. Nothing was renamed." },
        { "its folder went", "Kick 2",
          [] (SmallBank& b) { juce::File (b.folder ("Drums")).moveFileTo (juce::File (b.folder ("Percussion"))); },
          "The folder that held \"Kick Punch\" was renamed, moved or deleted outside V19. V19 does not guess which "
          "folder it became. Nothing was renamed - close this, find the preset in the browser and rename it there." },
        { "changed on disk", "Kick 2", [] (SmallBank& b) { SmallBank::shiftTime (b.kick, 5000); },
          "\"Kick Punch\" changed on disk since you opened RENAME (another instance, or Explorer). Nothing was renamed - "
          "close this and reopen RENAME to work from the current contents." },
        { "another preset's name", "Snare", [] (SmallBank& b) { b.preset ("Drums/Snare", "snare"); },
          "\"Snare\" already exists there. Nothing was renamed." },
        { "another preset's name in another case", "SNARE", [] (SmallBank& b) { b.preset ("Drums/Snare", "snare"); },
          "\"SNARE\" already exists there. Nothing was renamed." },
        { "a case change onto a second file of that spelling", "kick punch",
          [] (SmallBank& b) { b.preset ("Drums/kick punch", "the other one"); },
          "\"kick punch\" already exists there. Nothing was renamed." },
        { "a folder's name", "Loops", [] (SmallBank& b) { juce::File (b.path ("Drums/Loops.V19Preset")).createDirectory(); },
          "Could not rename that file to \"Loops\". Something took that name just now, or the folder refused the write. "
          "Nothing was renamed." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SmallBank freshBank;
        browser->refreshAll();
        select (freshBank.kick);
        inside (*browser).renameSelected();
        ASSERT_TRUE (inside (*browser).savePanel().isVisible());
        type (inside (*browser).savePanel().nameEditor, c.newName);
        if (c.arrange)
            c.arrange (freshBank);

        pressOkExpectingRefusal (c.expected);
        EXPECT_EQ (inside (*browser).savePanel().nameEditor.getText(), c.newName);
    }
}

namespace
{
class RenamePresets : public BankOperationsTest
{
protected:
    // Opens RENAME for the preset and commits the given texts; false when the panel did not open.
    bool renameTo (const juce::String& path, const juce::String& newName, const juce::String& description,
                   const juce::String& tags)
    {
        select (path);
        inside (*browser).renameSelected();
        if (! inside (*browser).savePanel().isVisible())
            return false;
        type (inside (*browser).savePanel().nameEditor, newName);
        type (inside (*browser).savePanel().descriptionEditor, description);
        type (inside (*browser).savePanel().tagsEditor, tags);
        pressOk();
        return true;
    }
};
} // namespace

TEST_F (RenamePresets, RenameOfTheLoadedPresetBringsEveryRecordAlong)
{
    juce::String message;
    ASSERT_TRUE (Favourites::toggleStarred (bank.kick, message));
    load (bank.initWarm);
    load (bank.kick); // the Back point now names Init Warm; loading Kick again makes it name Kick
    load (bank.kick);
    processor->abSlots().resetBoth ("Kick Punch");
    ASSERT_EQ (processor->presetSession().getBackPoint().path, bank.kick);

    ASSERT_TRUE (renameTo (bank.kick, "Kick Hard", "harder", "drums, hard"));

    const auto renamed = bank.path ("Drums/Kick Hard.V19Preset");
    EXPECT_EQ (status(), "Renamed to Kick Hard");
    EXPECT_FALSE (juce::File (bank.kick).exists());
    EXPECT_EQ (storedExtra (renamed, ids::presetName), "Kick Hard");
    EXPECT_EQ (readPreset (renamed).note, "harder");
    EXPECT_EQ (readPreset (renamed).tags, juce::StringArray ({ "drums", "hard" }));

    EXPECT_EQ (processor->getLoadedPresetPath(), renamed);
    EXPECT_EQ (processor->getLoadedPresetName(), "Kick Hard");
    EXPECT_EQ (processor->getLoadedPresetTime(), fileModificationTimeMs (renamed));
    EXPECT_FALSE (processor->presetSession().getBackPoint().held);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (processor->abSlots().ref[(size_t) i].path, renamed);
        EXPECT_EQ (processor->abSlots().ref[(size_t) i].name, "Kick Hard");
        EXPECT_EQ (processor->abSlots().name[(size_t) i], "Kick Hard");
    }
    EXPECT_TRUE (Favourites::isStarred (renamed));
    EXPECT_FALSE (Favourites::isStarred (bank.kick));
    EXPECT_EQ (inside (*browser).removedFiles().count (bank.kick), 1u);
    EXPECT_EQ (inside (*browser).headerName(), "Kick Hard");
    EXPECT_EQ (nameChangedCalls, juce::StringArray ({ "Kick Hard" }));
    EXPECT_FALSE (inside (*browser).savePanel().isVisible());
    EXPECT_FALSE (inside (*browser).renamePresetMode());
    EXPECT_EQ (inside (*browser).selectedPresetPath(), renamed);
}

TEST_F (RenamePresets, TheSameNameWithANewDescriptionRewritesOnly)
{
    ASSERT_TRUE (renameTo (bank.kick, "Kick Punch", "a new note", "drums"));

    EXPECT_EQ (status(), "Renamed to Kick Punch");
    EXPECT_EQ (readPreset (bank.kick).note, "a new note");
    EXPECT_EQ (inside (*browser).removedFiles().count (bank.kick), 0u);
    EXPECT_EQ (inside (*browser).tombstoneGeneration(), 0);
}

TEST_F (RenamePresets, ACaseChangeRenamesInPlaceAndTombstonesTheOldSpelling)
{
    const auto before = BankTreeSnapshot::of (bank.root).fileNames();
    ASSERT_TRUE (renameTo (bank.kick, "KICK punch", "tight kick", "drums, punchy"));

    const auto renamed = bank.path ("Drums/KICK punch.V19Preset");
    EXPECT_EQ (status(), "Renamed to KICK punch");
    EXPECT_TRUE (juce::File (renamed).existsAsFile());
    EXPECT_EQ (inside (*browser).removedFiles().count (bank.kick), 1u);
    auto after = BankTreeSnapshot::of (bank.root).fileNames();
    after.removeString ("Drums/KICK punch.V19Preset");
    auto expected = before;
    expected.removeString ("Drums/Kick Punch.V19Preset");
    EXPECT_EQ (after, expected); // nothing else went
}

TEST_F (RenamePresets, ALoadedPresetChangedBehindTheSystemsBackKeepsItsOlderTime)
{
    load (bank.kick);
    const auto loadedTime = processor->getLoadedPresetTime();
    SmallBank::shiftTime (bank.kick, 5000); // another program rewrote it

    ASSERT_TRUE (renameTo (bank.kick, "Kick Hard", "tight kick", "drums, punchy"));
    EXPECT_EQ (processor->getLoadedPresetTime(), loadedTime);

    inside (*browser).openSavePanel (false);
    pressOk();
    EXPECT_EQ (status(), "Changed on disk since you loaded it (another instance, or Explorer). Reload it, or use SAVE AS.");
}

TEST_F (RenamePresets, TheHeaderFollowsARenameOnlyWhenItShowsThatPreset)
{
    // Nothing loaded, the header shows the old name: it follows.
    browser->setHeaderName ("Brush");
    ASSERT_TRUE (renameTo (bank.brush, "Brush Soft", "soft brushes", "warm"));
    EXPECT_EQ (inside (*browser).headerName(), "Brush Soft");

    // Another preset loaded: the header stays.
    load (bank.initWarm);
    ASSERT_TRUE (renameTo (bank.subGlue, "Sub Glue 2", "glue", "bass"));
    EXPECT_EQ (inside (*browser).headerName(), "Init Warm");
    EXPECT_EQ (processor->getLoadedPresetPath(), bank.initWarm);
    EXPECT_EQ (nameChangedCalls, juce::StringArray ({ "Brush Soft" }));
}

TEST_F (RenamePresets, ModeLabelsLeaveTheNameAndTheSavedModeSentenceTheNote)
{
    ASSERT_TRUE (renameTo (bank.kick, "Kick" + channelModeLabels()[2], "Saved in L mode. punchy", "drums"));

    EXPECT_EQ (status(), "Renamed to Kick");
    EXPECT_EQ (readPreset (bank.path ("Drums/Kick.V19Preset")).note, "punchy");
}

TEST_F (PresetOperations, ARenameWhoseRewriteFailsStandsWithTheOldContents)
{
    const auto oldBytes = fileBytes (bank.kick);
    select (bank.kick);
    inside (*browser).renameSelected();
    type (inside (*browser).savePanel().nameEditor, "Kick 2");
    type (inside (*browser).savePanel().descriptionEditor, "new");

    platform::ScopedFileFault noWrite (platform::FileOp::write, platform::ScopedFileFault::anyPath());
    pressOk();

    const auto renamed = bank.path ("Drums/Kick 2.V19Preset");
    EXPECT_EQ (status(), "Renamed to Kick 2, but could not update the file's contents - its description and tags are "
                         "still the old ones.");
    EXPECT_TRUE (fileBytes (renamed) == oldBytes);
    EXPECT_FALSE (juce::File (bank.kick).exists());
}

TEST_F (RenamePresets, AStarThatCannotFollowARenameIsReported)
{
    juce::String message;
    ASSERT_TRUE (Favourites::toggleStarred (bank.kick, message));
    const Favourites::ScopedSaveFailure noSave;
    ASSERT_TRUE (renameTo (bank.kick, "Kick 2", "tight kick", "drums"));

    EXPECT_EQ (status(), "Renamed to Kick 2 Its star DID NOT FOLLOW: the favorites list could not be saved.");
    EXPECT_TRUE (juce::File (bank.path ("Drums/Kick 2.V19Preset")).existsAsFile());
}

TEST_F (PresetOperations, NamesAndTextsFromFilesAreShownCleanAndWrittenBackAsStored)
{
    const juce::String note = juce::String ("line one\nline two") + juce::String::charToString (0x202e);
    PresetSnapshot odd;
    odd.note = note;
    odd.tags = { "warm" };
    const auto path = bank.path ("Drums/Odd\tName.V19Preset");
    ASSERT_TRUE (PresetFile::write (path, odd, nullptr, false));
    browser->refreshAll();

    select (path);
    inside (*browser).editDescriptionAndTags();
    EXPECT_EQ (inside (*browser).savePanel().nameEditor.getText(), sanitiseDisplayText ("Odd\tName"));
    EXPECT_EQ (inside (*browser).savePanel().descriptionEditor.getText(), sanitiseDisplayText (note));
    EXPECT_FALSE (holdsControlCharacter (inside (*browser).savePanel().descriptionEditor.getText()));

    type (inside (*browser).savePanel().tagsEditor, "warm, odd"); // the description is left as shown
    pressOk();

    EXPECT_EQ (status(), "Description and tags updated for \"" + sanitiseDisplayText ("Odd\tName") + "\".");
    EXPECT_EQ (storedExtra (path, ids::presetNote), note);
    EXPECT_EQ (readPreset (path).tags, juce::StringArray ({ "warm", "odd" }));

    // DELETE quotes the cleaned name too.
    select (path);
    inside (*browser).deleteSelected();
    EXPECT_FALSE (holdsControlCharacter (inside (*browser).warningPanel().text()));
}

//==============================================================================================
// The description and tags

TEST_F (PresetOperations, EditingChangesOnlyTheDescriptionAndTags)
{
    const auto gainBefore = readPreset (bank.kick).params;
    select (bank.kick);
    inside (*browser).editDescriptionAndTags();

    const auto& panel = inside (*browser).savePanel();
    EXPECT_TRUE (inside (*browser).editDescriptionMode());
    EXPECT_TRUE (panel.nameEditor.isReadOnly());
    EXPECT_EQ (panel.nameLabel.getText(), "NAME (fixed - this edits the description and tags only)");
    EXPECT_EQ (panel.nameEditor.getText(), "Kick Punch");
    EXPECT_EQ (panel.descriptionEditor.getText(), "tight kick");
    EXPECT_EQ (panel.tagsEditor.getText(), "drums, punchy");

    type (inside (*browser).savePanel().descriptionEditor, "a looser kick");
    type (inside (*browser).savePanel().tagsEditor, " drums,, loose ");
    pressOk();

    EXPECT_EQ (status(), "Description and tags updated for \"Kick Punch\".");
    const auto preset = readPreset (bank.kick);
    EXPECT_EQ (preset.note, "a looser kick");
    EXPECT_EQ (preset.tags, juce::StringArray ({ "drums", "loose" }));
    EXPECT_EQ (preset.params, gainBefore);
    EXPECT_FALSE (inside (*browser).savePanel().isVisible());
    EXPECT_FALSE (inside (*browser).editDescriptionMode());
    EXPECT_TRUE (inside (*browser).rowHint().contains ("a looser kick"));
}

TEST_F (PresetOperations, EditingTheLoadedPresetDoesNotCountAsAChangeOnDisk)
{
    load (bank.kick);
    processor->abSlots().resetBoth ("Kick Punch");
    SmallBank::shiftTime (bank.kick, -5000); // so the rewrite gives a new time
    processor->setLoadedPreset (bank.kick, "Kick Punch");
    processor->abSlots().ref[0].fileTime = processor->getLoadedPresetTime();

    select (bank.kick);
    inside (*browser).editDescriptionAndTags();
    type (inside (*browser).savePanel().descriptionEditor, "edited");
    pressOk();

    EXPECT_EQ (processor->getLoadedPresetTime(), fileModificationTimeMs (bank.kick));
    EXPECT_EQ (processor->abSlots().ref[0].fileTime, fileModificationTimeMs (bank.kick));
    inside (*browser).openSavePanel (false);
    pressOk();
    EXPECT_EQ (status(), "Saved Kick Punch");
}

TEST_F (PresetOperations, TheDefaultCanBeEditedAndEditingWorksInTheViews)
{
    select (bank.defaultPreset);
    inside (*browser).editDescriptionAndTags();
    type (inside (*browser).savePanel().descriptionEditor, "start here");
    pressOk();
    EXPECT_EQ (readPreset (bank.defaultPreset).note, "start here");

    juce::String message;
    ASSERT_TRUE (Favourites::toggleStarred (bank.brush, message));
    inside (*browser).showFavourites();
    ASSERT_TRUE (inside (*browser).revealPath (bank.brush));
    inside (*browser).editDescriptionAndTags();
    type (inside (*browser).savePanel().tagsEditor, "warm, soft");
    pressOk();
    EXPECT_EQ (status(), "Description and tags updated for \"Brush\".");
    EXPECT_EQ (readPreset (bank.brush).tags, juce::StringArray ({ "warm", "soft" }));
    EXPECT_EQ (inside (*browser).viewMode(), 1);
}

TEST_F (PresetOperations, RefusedEditsKeepThePanelOpen)
{
    struct Case
    {
        const char* name;
        juce::String description, tags;
        std::function<void (SmallBank&)> arrange;
        juce::String expected;
    };
    const std::vector<Case> cases {
        { "too many tags", "x", "a,b,c,d,e,f,g,h,i,j,k,l,m", {}, "That is 13 tags; the limit is 12." },
        { "a repeated tag", "x", "warm, WARM", {}, "\"WARM\" and \"warm\" are the same tag (case does not make two). Remove one." },
        { "a long description", juce::String::repeatedString ("y", 203), "", {}, "Description is 3 characters over; the strip shows 200." },
        { "the file went", "x", "", [] (SmallBank& b) { juce::File (b.kick).deleteFile(); },
          "\"Kick Punch\" is gone (moved or deleted outside V19). Nothing was written." },
        { "the file is locked", "x", "", [] (SmallBank& b) { lockFile (b.kick); },
          "\"Kick Punch\" is locked (read-only). Unlock it, then save again." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SmallBank freshBank;
        browser->refreshAll();
        select (freshBank.kick);
        inside (*browser).editDescriptionAndTags();
        type (inside (*browser).savePanel().descriptionEditor, c.description);
        type (inside (*browser).savePanel().tagsEditor, c.tags);
        if (c.arrange)
            c.arrange (freshBank);

        pressOkExpectingRefusal (c.expected);
    }
}

//==============================================================================================
// DELETE

TEST_F (PresetOperations, DeleteAsksFirstAndCancelChangesNothing)
{
    select (bank.kick);
    inside (*browser).deleteSelected();
    EXPECT_TRUE (inside (*browser).warningPanel().isVisible());
    EXPECT_EQ (inside (*browser).warningPanel().text(), "Delete \"Kick Punch\"?");

    const auto before = diskNow();
    inside (*browser).warningPanel().cancelButton.onClick();
    EXPECT_FALSE (inside (*browser).warningPanel().isVisible());
    EXPECT_TRUE (diskNow() == before);
}

TEST_F (PresetOperations, DeleteMovesThePresetToTheTrashWhereItCanBeRestored)
{
    juce::String message;
    ASSERT_TRUE (Favourites::toggleStarred (bank.kick, message));
    const auto bytes = fileBytes (bank.kick);
    select (bank.kick);
    inside (*browser).deleteSelected();
    inside (*browser).warningPanel().okButton.onClick();

    EXPECT_EQ (status(), "Deleted (moved to the Trash).");
    EXPECT_FALSE (juce::File (bank.kick).exists());
    EXPECT_FALSE (Favourites::isStarred (bank.kick));
    EXPECT_EQ (inside (*browser).removedFiles().count (bank.kick), 1u);
    EXPECT_FALSE (inside (*browser).shownPresetPaths().contains (bank.kick));

    const auto trash = platform::homeTrashFolder();
    const auto trashed = trash.getChildFile ("files/Kick Punch.V19Preset");
    const auto info = trash.getChildFile ("info/Kick Punch.V19Preset.trashinfo");
    EXPECT_TRUE (fileBytes (trashed.getFullPathName()) == bytes);
    const auto infoText = info.loadFileAsString();
    EXPECT_TRUE (infoText.startsWith ("[Trash Info]\n")) << infoText;
    EXPECT_TRUE (infoText.contains ("Path=" + platform::trashInfoPathValue (bank.kick) + "\n")) << infoText;
    EXPECT_TRUE (infoText.contains ("DeletionDate=")) << infoText;
    EXPECT_TRUE (infoText.contains ("%20")) << infoText; // the blank in "Kick Punch"

    // Restorable: moving it back to the recorded path gives the preset back.
    ASSERT_TRUE (trashed.moveFileTo (juce::File (bank.kick)));
    EXPECT_EQ (readPreset (bank.kick).note, "tight kick");
}

TEST_F (PresetOperations, DeletingTheLoadedPresetKeepsItsNameMarkedAsDeleted)
{
    load (bank.initWarm);
    load (bank.kick);
    ASSERT_TRUE (processor->presetSession().getBackPoint().held);
    select (bank.kick);
    inside (*browser).deleteSelected();
    inside (*browser).warningPanel().okButton.onClick();

    EXPECT_TRUE (processor->getLoadedPresetPath().isEmpty());
    EXPECT_EQ (processor->getLoadedPresetName(), "Kick Punch");
    EXPECT_EQ (processor->getRememberedPresetPath(), bank.kick);
    EXPECT_FALSE (processor->presetSession().getBackPoint().held);
}

TEST_F (PresetOperations, DeletingAPresetAlreadyGoneSaysSoAndDropsIt)
{
    select (bank.kick);
    inside (*browser).deleteSelected();
    juce::File (bank.kick).deleteFile();
    inside (*browser).warningPanel().okButton.onClick();

    EXPECT_EQ (status(), "\"Kick Punch\" is already gone (deleted or moved outside V19). It was NOT moved to the Trash.");
    EXPECT_EQ (inside (*browser).removedFiles().count (bank.kick), 1u);
    EXPECT_FALSE (inside (*browser).shownPresetPaths().contains (bank.kick));
    EXPECT_FALSE (platform::homeTrashFolder().getChildFile ("files/Kick Punch.V19Preset").exists());
}

TEST_F (PresetOperations, AStarThatCannotBeRemovedIsReported)
{
    juce::String message;
    ASSERT_TRUE (Favourites::toggleStarred (bank.kick, message));
    const Favourites::ScopedSaveFailure noSave;
    select (bank.kick);
    inside (*browser).deleteSelected();
    inside (*browser).warningPanel().okButton.onClick();

    EXPECT_EQ (status(), "Deleted (moved to the Trash). Its star is still listed: the favorites list could not be saved.");
    EXPECT_FALSE (juce::File (bank.kick).exists());
}

TEST_F (PresetOperations, WithTheFolderListClickedLastDeleteIsAboutTheFolderAndRenameAboutThePreset)
{
    select (bank.kick);
    inside (*browser).foldersClickedLast() = true;

    inside (*browser).deleteSelected();
    EXPECT_FALSE (inside (*browser).warningPanel().isVisible() && inside (*browser).warningPanel().text() == "Delete \"Kick Punch\"?");

    inside (*browser).renameSelected();
    EXPECT_TRUE (inside (*browser).savePanel().isVisible());
    EXPECT_EQ (inside (*browser).savePanel().nameEditor.getText(), "Kick Punch");
}
