#include "tests/browser/BrowserTestSupport.h"

#include "presets/Favourites.h"
#include "browser/RowTexts.h"
#include "presets/PresetFile.h"

namespace
{
const juce::String middleDot { juce::CharPointer_UTF8 ("\xc2\xb7") };

struct RecheckingBar : juce::Component, PresetFileCheck
{
    void checkPresetFileNow() override { ++checks; }
    int checks = 0;
};
} // namespace

TEST_F (BrowserTest, ListsTheFoldersInNaturalOrderAndTheRootsPresetsDefaultFirst)
{
    EXPECT_EQ (inside (*browser).folderPaths(), (juce::StringArray { bank.root.getFullPathName(), bank.folder ("Bass"),
                                                                     bank.folder ("Drums"), bank.folder ("Drums/Soft") }));
    EXPECT_EQ (inside (*browser).catModel().getNumRows(), 6); // Favorites, Search, then the folders
    EXPECT_EQ (inside (*browser).viewMode(), 0);
    EXPECT_EQ (inside (*browser).currentFolderIndex(), 0);
    EXPECT_EQ (namesOf (inside (*browser).shownPresetPaths()), (juce::StringArray { "Default", "Init Warm" }));
    EXPECT_EQ (inside (*browser).folderList().getSelectedRow(), 2);
    EXPECT_TRUE (inside (*browser).bankRootPresent());
    EXPECT_EQ (inside (*browser).refreshGeneration(), 1);
    EXPECT_FALSE (browser->isVisible());
}

TEST_F (BrowserTest, FolderViewsNamesAndIndexes)
{
    const auto drums = inside (*browser).folderIndexOf (bank.folder ("DRUMS")); // ignoring case
    ASSERT_EQ (drums, 2);
    inside (*browser).showFolder (drums);
    EXPECT_EQ (inside (*browser).shownPresetPaths(), (juce::StringArray { bank.kick })); // no "._" litter
    inside (*browser).showFolder (1);
    EXPECT_EQ (namesOf (inside (*browser).shownPresetPaths()), (juce::StringArray { "Broken", "Sub Glue" }));

    inside (*browser).showFolder (4); // outside the list: nothing changes
    inside (*browser).showFolder (-1);
    EXPECT_EQ (inside (*browser).currentFolderIndex(), 1);

    EXPECT_EQ (inside (*browser).folderDisplayName (3), "Drums " + middleDot + " Soft");
    EXPECT_EQ (inside (*browser).folderDisplayName (0), "All / root");
    EXPECT_EQ (inside (*browser).folderDisplayName (9), "All / root");
    EXPECT_EQ (inside (*browser).folderDepth (3), 2);
    EXPECT_EQ (inside (*browser).folderDepth (1), 1);
    EXPECT_EQ (inside (*browser).folderDepth (0), 0);
    EXPECT_EQ (inside (*browser).folderIndexOf ({}), -1);
    EXPECT_EQ (inside (*browser).folderIndexOf (bank.folder ("Nowhere")), -1);
}

TEST_F (BrowserTest, DescribesTheRowFromThePresetFile)
{
    inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Bass")));
    ASSERT_EQ (namesOf (inside (*browser).shownPresetPaths()), (juce::StringArray { "Broken", "Sub Glue" }));

    const auto line = [this] (int row) {
        inside (*browser).describeRow (row);
        return inside (*browser).rowHint();
    };
    EXPECT_EQ (line (1), "bass, warm  " + middleDot + "  glue for the low end");
    EXPECT_EQ (line (0), "(unreadable preset)");
    EXPECT_EQ (line (2), "");
    EXPECT_EQ (line (-1), "");
}

TEST (BrowserRowTexts, TheDescriptionLineNamesAModeTheDescriptionDoesNotState)
{
    PresetSnapshot preset;
    preset.note = "mid only";
    EXPECT_EQ (rowDescriptionLine (preset), "mid only");

    preset.hasChannelMode = true;
    preset.channelMode = 1;
    EXPECT_EQ (rowDescriptionLine (preset), "[role: MID]  mid only");

    preset.note = "Saved in MID mode. Wide.";
    EXPECT_EQ (rowDescriptionLine (preset), "Saved in MID mode. Wide.");

    preset.channelMode = 2;
    preset.tags = { "wide", "air" };
    EXPECT_EQ (rowDescriptionLine (preset), "wide, air  " + middleDot + "  [role: SIDE]  Saved in MID mode. Wide.");
}

TEST (BrowserRowTexts, HoverTextOfTagsAndDescription)
{
    EXPECT_EQ (rowHoverText ({}, {}), "  (no description)");
    EXPECT_EQ (rowHoverText ({ "a", "b" }, {}), "  " + middleDot + "  a, b  (no description)");
    EXPECT_EQ (rowHoverText ({}, "text"), "  " + middleDot + "  text");
}

TEST_F (BrowserTest, LoadFailureTextTellsAnUnreadableFileFromAVanishedOne)
{
    EXPECT_EQ (loadFailureText (bank.broken, "nothing was loaded"), "Could not read that file.");
    EXPECT_EQ (loadFailureText (bank.path ("Gone.V19Preset"), "nothing was loaded"),
               "Moved or vanished; nothing was loaded.");
    EXPECT_EQ (loadFailureText (bank.folder ("Drums"), "x"), "Moved or vanished; x.");
    EXPECT_EQ (loadFailureText ({}, "x"), "Moved or vanished; x.");
}

TEST_F (BrowserTest, OpeningRevealsTheLoadedPresetInItsFolder)
{
    processor.loadedPath = bank.kick;
    browser->setOpen (true);

    EXPECT_TRUE (browser->isVisible());
    EXPECT_EQ (inside (*browser).currentFolderIndex(), inside (*browser).folderIndexOf (bank.folder ("Drums")));
    EXPECT_EQ (inside (*browser).folderList().getSelectedRow(), inside (*browser).currentFolderIndex() + 2);
    EXPECT_EQ (inside (*browser).selectedPresetPath(), bank.kick);
    EXPECT_EQ (inside (*browser).rowHint(), "drums, punchy  " + middleDot + "  tight kick");
    EXPECT_FALSE (inside (*browser).foldersClickedLast());
    EXPECT_TRUE (browser->isTimerRunning());

    browser->setOpen (false);
    EXPECT_FALSE (browser->isVisible());
    EXPECT_FALSE (browser->isTimerRunning());

    // A loaded preset that is gone, or a folder, selects nothing.
    for (const auto& path : { bank.path ("Drums/Gone.V19Preset"), bank.folder ("Bass") })
    {
        processor.loadedPath = path;
        browser->setOpen (true);
        EXPECT_TRUE (inside (*browser).selectedPresetPath().isEmpty()) << path;
        browser->setOpen (false);
    }
}

TEST_F (BrowserTest, RefreshKeepsTheFolderByPathAndFallsBackToTheRoot)
{
    inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Drums/Soft")));
    juce::File (bank.path ("Bass/Aaa")).createDirectory(); // shifts the indexes
    browser->refreshAll();
    EXPECT_EQ (inside (*browser).folderPaths()[inside (*browser).currentFolderIndex()], bank.folder ("Drums/Soft"));
    EXPECT_EQ (inside (*browser).shownPresetPaths(), (juce::StringArray { bank.brush }));

    ASSERT_TRUE (juce::File (bank.folder ("Drums/Soft")).deleteRecursively());
    browser->refreshAll();
    EXPECT_EQ (inside (*browser).currentFolderIndex(), 0);
    EXPECT_EQ (inside (*browser).folderList().getSelectedRow(), 2);
    EXPECT_EQ (namesOf (inside (*browser).shownPresetPaths()), (juce::StringArray { "Default", "Init Warm" }));
}

TEST_F (BrowserTest, RefreshPrunesVanishedFavouritesOnlyWhileTheBankHoldsSomething)
{
    juce::String message;
    Favourites::toggleStarred (bank.kick, message);
    ASSERT_TRUE (juce::File (bank.kick).deleteFile());

    // A root holding only hidden entries looks like a bank out of reach: keep the stars.
    ScratchFolder emptyBank;
    emptyBank.file (".DS_Store").create();
    {
        PresetBank::ScopedRootOverride unreachable (emptyBank.folder.getFullPathName());
        browser->refreshAll();
        EXPECT_FALSE (inside (*browser).bankRootPresent());
    }
    EXPECT_EQ (Favourites::load().size(), 1);

    browser->refreshAll();
    EXPECT_TRUE (Favourites::load().isEmpty());
    EXPECT_TRUE (inside (*browser).favouriteKeys().isEmpty());
}

TEST_F (BrowserTest, TheFavouritesViewListsExistingStarsAndFollowsOtherInstances)
{
    juce::String message;
    Favourites::toggleStarred (bank.subGlue, message);
    Favourites::toggleStarred (bank.brush, message);

    inside (*browser).showFavourites();
    EXPECT_EQ (inside (*browser).shownPresetPaths(), (juce::StringArray { bank.subGlue, bank.brush }));
    EXPECT_EQ (inside (*browser).categoryTitle(), "Favorites");
    inside (*browser).revealPath (bank.brush.toUpperCase()); // ignoring case
    EXPECT_EQ (inside (*browser).selectedPresetPath(), bank.brush);

    // Another instance stars a preset: the sixth tick re-reads the list, keeping the selection.
    Favourites::toggleStarred (bank.initWarm, message);
    for (int i = 1; i < QMBankBrowser::ticksPerPass; ++i)
        inside (*browser).timerCallback();
    EXPECT_EQ (inside (*browser).shownPresetPaths().size(), 2);
    inside (*browser).timerCallback();
    EXPECT_EQ (inside (*browser).shownPresetPaths(), (juce::StringArray { bank.subGlue, bank.brush, bank.initWarm }));
    EXPECT_EQ (inside (*browser).selectedPresetPath(), bank.brush);
    EXPECT_EQ (inside (*browser).favouriteKeys().size(), 3);
}

TEST_F (BrowserTest, TheFavouritesViewSurvivesTheEditorClosing)
{
    inside (*browser).showFavourites();
    browser.reset();
    EXPECT_TRUE (processor.showsFavourites);

    browser = makeBrowser();
    EXPECT_EQ (inside (*browser).viewMode(), 1);
    EXPECT_EQ (inside (*browser).folderList().getSelectedRow(), 0);
}

TEST_F (BrowserTest, SearchRunsOverTheInstalledIndexAndClearingReturnsToTheFolder)
{
    inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Bass")));
    search ("warm");
    EXPECT_EQ (inside (*browser).viewMode(), 2);
    EXPECT_TRUE (inside (*browser).shownPresetPaths().isEmpty()); // no index yet
    EXPECT_EQ (inside (*browser).countLabel().getText(), "0 / 0");

    openAndInstallFirstPass();
    inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Bass")));
    search ("warm");
    EXPECT_EQ (inside (*browser).shownPresetPaths(), (juce::StringArray { bank.subGlue, bank.brush, bank.initWarm }));
    search ("#warm");
    EXPECT_EQ (inside (*browser).shownPresetPaths(), (juce::StringArray { bank.subGlue, bank.brush }));
    search ("warm bass");
    EXPECT_EQ (inside (*browser).shownPresetPaths(), (juce::StringArray { bank.subGlue }));
    EXPECT_EQ (inside (*browser).countLabel().getText(), "1 / 1");
    EXPECT_EQ (inside (*browser).categoryTitle(), "Search");

    juce::String message;
    Favourites::toggleStarred (bank.brush, message);
    inside (*browser).reloadFavourites();
    inside (*browser).starButton().setToggleState (true, juce::dontSendNotification);
    inside (*browser).starButton().onClick();
    search ("warm");
    EXPECT_EQ (inside (*browser).shownPresetPaths(), (juce::StringArray { bank.brush }));

    search ("   ");
    EXPECT_EQ (inside (*browser).viewMode(), 0);
    EXPECT_EQ (inside (*browser).folderPaths()[inside (*browser).currentFolderIndex()], bank.folder ("Bass"));
    EXPECT_EQ (inside (*browser).folderList().getSelectedRow(), inside (*browser).currentFolderIndex() + 2);
    EXPECT_TRUE (inside (*browser).searchBox().getText().isEmpty());
    EXPECT_TRUE (inside (*browser).countLabel().getText().isEmpty());
}

TEST_F (BrowserTest, StatusGoesToTheEditorWhileHiddenAndToTheStatusLineWhileOpen)
{
    inside (*browser).showStatus ("while hidden");
    EXPECT_EQ (editorStatus, (juce::StringArray { "while hidden" }));
    EXPECT_TRUE (inside (*browser).statusText().isEmpty());

    browser->setOpen (true);
    nowMs = 0xffffff00u; // the deadline wraps past zero
    inside (*browser).showStatus ("while open");
    EXPECT_EQ (inside (*browser).statusText(), "while open");
    EXPECT_EQ (inside (*browser).statusUntilMs(), 0xffffff00u + 4000u);

    inside (*browser).savePanel().setVisible (true);
    inside (*browser).showStatus ("with the panel");
    EXPECT_EQ (inside (*browser).savePanel().hint(), "with the panel");
    nowMs += 3999;
    inside (*browser).timerCallback();
    EXPECT_EQ (inside (*browser).statusText(), "with the panel");
    EXPECT_EQ (inside (*browser).savePanel().hint(), "with the panel"); // held for its 4000 ms
    nowMs += 1;
    inside (*browser).timerCallback();
    EXPECT_TRUE (inside (*browser).statusText().isEmpty());
    EXPECT_EQ (inside (*browser).savePanel().hint(), ""); // no field under the mouse

    browser->setOpen (false);
    EXPECT_FALSE (inside (*browser).savePanel().isVisible());
    EXPECT_EQ (editorStatus.size(), 1);
}

TEST_F (BrowserTest, HoverTextComesFromTheIndexWhileItsEntryIsCurrent)
{
    EXPECT_EQ (inside (*browser).presetHoverText (bank.kick), "  " + middleDot + "  drums, punchy  " + middleDot + "  tight kick");
    EXPECT_EQ (inside (*browser).presetHoverText (bank.broken), "  (unreadable preset)");
    EXPECT_EQ (inside (*browser).presetHoverText (bank.initWarm), "  " + middleDot + "  a gentle start");

    openAndInstallFirstPass();
    // Rewritten since the pass: the index entry is stale, so the file is read again.
    bank.preset ("Init Warm", "");
    SmallBank::shiftTime (bank.initWarm, 3000);
    EXPECT_EQ (inside (*browser).presetHoverText (bank.initWarm), "  (no description)");
}

TEST_F (BrowserTest, TheAsynchronousRefreshRefillsTheFavouritesViewOnALaterTurn)
{
    juce::String message;
    Favourites::toggleStarred (bank.subGlue, message);
    Favourites::toggleStarred (bank.brush, message);
    inside (*browser).showFavourites();
    inside (*browser).revealPath (bank.brush);

    Favourites::toggleStarred (bank.subGlue, message);
    inside (*browser).triggerAsyncRefresh();
    EXPECT_EQ (inside (*browser).shownPresetPaths().size(), 2); // not yet

    bool after = false;
    juce::MessageManager::callAsync ([&] { after = true; }); // queued behind the refresh
    ASSERT_TRUE (dispatchUntil ([&] { return after; }));

    EXPECT_EQ (inside (*browser).shownPresetPaths(), (juce::StringArray { bank.brush }));
    EXPECT_EQ (inside (*browser).selectedPresetPath(), bank.brush);
    EXPECT_EQ (inside (*browser).rowHint(), "warm  " + middleDot + "  soft brushes");
}

TEST_F (BrowserTest, ForgettingTheLoadedPresetTellsTheProcessorAndEveryPresetBar)
{
    juce::Component window;
    RecheckingBar bar;
    juce::Component row;
    window.addChildComponent (row);
    row.addChildComponent (bar);
    window.addChildComponent (*browser);

    inside (*browser).setLoadedPresetAndNotifyBars (bank.kick, "Kick Punch");

    EXPECT_EQ (processor.calls, (juce::StringArray { "clear", "remember " + bank.kick + " as Kick Punch" }));
    EXPECT_EQ (bar.checks, 1);
    window.removeChildComponent (browser.get());
}

TEST_F (BrowserTest, FolderListModelRowsAndDragDescriptions)
{
    juce::SparseSet<int> rows;
    rows.addRange ({ 4, 5 }); // the Drums row
    EXPECT_EQ (inside (*browser).catModel().getDragSourceDescription (rows).toString(), "V19FOLDER:" + bank.folder ("Drums"));

    for (int notDragged : { 0, 1, 2 }) // Favorites, Search, the root
    {
        juce::SparseSet<int> one;
        one.addRange ({ notDragged, notDragged + 1 });
        EXPECT_TRUE (inside (*browser).catModel().getDragSourceDescription (one).isVoid()) << notDragged;
    }

    inside (*browser).showFolder (2);
    juce::SparseSet<int> first;
    first.addRange ({ 0, 1 });
    EXPECT_EQ (inside (*browser).getDragSourceDescription (first).toString(), bank.kick);

    FolderListModel ownerless { nullptr };
    EXPECT_EQ (ownerless.getNumRows(), 0);
}
