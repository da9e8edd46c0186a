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
    EXPECT_EQ (browser->folderPaths, (juce::StringArray { bank.root.getFullPathName(), bank.folder ("Bass"),
                                                          bank.folder ("Drums"), bank.folder ("Drums/Soft") }));
    EXPECT_EQ (browser->catModel.getNumRows(), 6); // Favorites, Search, then the folders
    EXPECT_EQ (browser->viewMode, 0);
    EXPECT_EQ (browser->currentFolderIndex, 0);
    EXPECT_EQ (namesOf (browser->shownPresetPaths), (juce::StringArray { "Default", "Init Warm" }));
    EXPECT_EQ (browser->folderList.getSelectedRow(), 2);
    EXPECT_TRUE (browser->bankRootPresent);
    EXPECT_EQ (browser->refreshGeneration, 1);
    EXPECT_FALSE (browser->isVisible());
}

TEST_F (BrowserTest, FolderViewsNamesAndIndexes)
{
    const auto drums = browser->folderIndexOf (bank.folder ("DRUMS")); // ignoring case
    ASSERT_EQ (drums, 2);
    browser->showFolder (drums);
    EXPECT_EQ (browser->shownPresetPaths, (juce::StringArray { bank.kick })); // no "._" litter
    browser->showFolder (1);
    EXPECT_EQ (namesOf (browser->shownPresetPaths), (juce::StringArray { "Broken", "Sub Glue" }));

    browser->showFolder (4); // outside the list: nothing changes
    browser->showFolder (-1);
    EXPECT_EQ (browser->currentFolderIndex, 1);

    EXPECT_EQ (browser->folderDisplayName (3), "Drums " + middleDot + " Soft");
    EXPECT_EQ (browser->folderDisplayName (0), "All / root");
    EXPECT_EQ (browser->folderDisplayName (9), "All / root");
    EXPECT_EQ (browser->folderDepth (3), 2);
    EXPECT_EQ (browser->folderDepth (1), 1);
    EXPECT_EQ (browser->folderDepth (0), 0);
    EXPECT_EQ (browser->folderIndexOf ({}), -1);
    EXPECT_EQ (browser->folderIndexOf (bank.folder ("Nowhere")), -1);
}

TEST_F (BrowserTest, DescribesTheRowFromThePresetFile)
{
    browser->showFolder (browser->folderIndexOf (bank.folder ("Bass")));
    ASSERT_EQ (namesOf (browser->shownPresetPaths), (juce::StringArray { "Broken", "Sub Glue" }));

    const auto line = [this] (int row) {
        browser->describeRow (row);
        return browser->rowHint;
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
    EXPECT_EQ (browser->loadFailureText (bank.broken, "nothing was loaded"), "Could not read that file.");
    EXPECT_EQ (browser->loadFailureText (bank.path ("Gone.V19Preset"), "nothing was loaded"),
               "Moved or vanished; nothing was loaded.");
    EXPECT_EQ (browser->loadFailureText (bank.folder ("Drums"), "x"), "Moved or vanished; x.");
    EXPECT_EQ (browser->loadFailureText ({}, "x"), "Moved or vanished; x.");
}

TEST_F (BrowserTest, OpeningRevealsTheLoadedPresetInItsFolder)
{
    processor.loadedPath = bank.kick;
    browser->setOpen (true);

    EXPECT_TRUE (browser->isVisible());
    EXPECT_EQ (browser->currentFolderIndex, browser->folderIndexOf (bank.folder ("Drums")));
    EXPECT_EQ (browser->folderList.getSelectedRow(), browser->currentFolderIndex + 2);
    EXPECT_EQ (browser->selectedPresetPath(), bank.kick);
    EXPECT_EQ (browser->rowHint, "drums, punchy  " + middleDot + "  tight kick");
    EXPECT_FALSE (browser->foldersClickedLast);
    EXPECT_TRUE (browser->isTimerRunning());

    browser->setOpen (false);
    EXPECT_FALSE (browser->isVisible());
    EXPECT_FALSE (browser->isTimerRunning());

    // A loaded preset that is gone, or a folder, selects nothing.
    for (const auto& path : { bank.path ("Drums/Gone.V19Preset"), bank.folder ("Bass") })
    {
        processor.loadedPath = path;
        browser->setOpen (true);
        EXPECT_TRUE (browser->selectedPresetPath().isEmpty()) << path;
        browser->setOpen (false);
    }
}

TEST_F (BrowserTest, RefreshKeepsTheFolderByPathAndFallsBackToTheRoot)
{
    browser->showFolder (browser->folderIndexOf (bank.folder ("Drums/Soft")));
    juce::File (bank.path ("Bass/Aaa")).createDirectory(); // shifts the indexes
    browser->refreshAll();
    EXPECT_EQ (browser->folderPaths[browser->currentFolderIndex], bank.folder ("Drums/Soft"));
    EXPECT_EQ (browser->shownPresetPaths, (juce::StringArray { bank.brush }));

    ASSERT_TRUE (juce::File (bank.folder ("Drums/Soft")).deleteRecursively());
    browser->refreshAll();
    EXPECT_EQ (browser->currentFolderIndex, 0);
    EXPECT_EQ (browser->folderList.getSelectedRow(), 2);
    EXPECT_EQ (namesOf (browser->shownPresetPaths), (juce::StringArray { "Default", "Init Warm" }));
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
        EXPECT_FALSE (browser->bankRootPresent);
    }
    EXPECT_EQ (Favourites::load().size(), 1);

    browser->refreshAll();
    EXPECT_TRUE (Favourites::load().isEmpty());
    EXPECT_TRUE (browser->favouriteKeys.isEmpty());
}

TEST_F (BrowserTest, TheFavouritesViewListsExistingStarsAndFollowsOtherInstances)
{
    juce::String message;
    Favourites::toggleStarred (bank.subGlue, message);
    Favourites::toggleStarred (bank.brush, message);

    browser->showFavourites();
    EXPECT_EQ (browser->shownPresetPaths, (juce::StringArray { bank.subGlue, bank.brush }));
    EXPECT_EQ (browser->categoryTitle(), "Favorites");
    browser->revealPath (bank.brush.toUpperCase()); // ignoring case
    EXPECT_EQ (browser->selectedPresetPath(), bank.brush);

    // Another instance stars a preset: the sixth tick re-reads the list, keeping the selection.
    Favourites::toggleStarred (bank.initWarm, message);
    for (int i = 1; i < QMBankBrowser::ticksPerPass; ++i)
        browser->timerCallback();
    EXPECT_EQ (browser->shownPresetPaths.size(), 2);
    browser->timerCallback();
    EXPECT_EQ (browser->shownPresetPaths, (juce::StringArray { bank.subGlue, bank.brush, bank.initWarm }));
    EXPECT_EQ (browser->selectedPresetPath(), bank.brush);
    EXPECT_EQ (browser->favouriteKeys.size(), 3);
}

TEST_F (BrowserTest, TheFavouritesViewSurvivesTheEditorClosing)
{
    browser->showFavourites();
    browser.reset();
    EXPECT_TRUE (processor.showsFavourites);

    browser = makeBrowser();
    EXPECT_EQ (browser->viewMode, 1);
    EXPECT_EQ (browser->folderList.getSelectedRow(), 0);
}

TEST_F (BrowserTest, SearchRunsOverTheInstalledIndexAndClearingReturnsToTheFolder)
{
    browser->showFolder (browser->folderIndexOf (bank.folder ("Bass")));
    search ("warm");
    EXPECT_EQ (browser->viewMode, 2);
    EXPECT_TRUE (browser->shownPresetPaths.isEmpty()); // no index yet
    EXPECT_EQ (browser->countLabel.getText(), "0 / 0");

    openAndInstallFirstPass();
    browser->showFolder (browser->folderIndexOf (bank.folder ("Bass")));
    search ("warm");
    EXPECT_EQ (browser->shownPresetPaths, (juce::StringArray { bank.subGlue, bank.brush, bank.initWarm }));
    search ("#warm");
    EXPECT_EQ (browser->shownPresetPaths, (juce::StringArray { bank.subGlue, bank.brush }));
    search ("warm bass");
    EXPECT_EQ (browser->shownPresetPaths, (juce::StringArray { bank.subGlue }));
    EXPECT_EQ (browser->countLabel.getText(), "1 / 1");
    EXPECT_EQ (browser->categoryTitle(), "Search");

    juce::String message;
    Favourites::toggleStarred (bank.brush, message);
    browser->reloadFavourites();
    browser->starButton.setToggleState (true, juce::dontSendNotification);
    browser->starButton.onClick();
    search ("warm");
    EXPECT_EQ (browser->shownPresetPaths, (juce::StringArray { bank.brush }));

    search ("   ");
    EXPECT_EQ (browser->viewMode, 0);
    EXPECT_EQ (browser->folderPaths[browser->currentFolderIndex], bank.folder ("Bass"));
    EXPECT_EQ (browser->folderList.getSelectedRow(), browser->currentFolderIndex + 2);
    EXPECT_TRUE (browser->searchBox.getText().isEmpty());
    EXPECT_TRUE (browser->countLabel.getText().isEmpty());
}

TEST_F (BrowserTest, StatusGoesToTheEditorWhileHiddenAndToTheStatusLineWhileOpen)
{
    browser->showStatus ("while hidden");
    EXPECT_EQ (editorStatus, (juce::StringArray { "while hidden" }));
    EXPECT_TRUE (browser->statusText.isEmpty());

    browser->setOpen (true);
    nowMs = 0xffffff00u; // the deadline wraps past zero
    browser->showStatus ("while open");
    EXPECT_EQ (browser->statusText, "while open");
    EXPECT_EQ (browser->statusUntilMs, 0xffffff00u + 4000u);

    browser->savePanel.setVisible (true);
    browser->showStatus ("with the panel");
    EXPECT_EQ (browser->savePanel.hint, "with the panel");
    nowMs += 3999;
    browser->timerCallback();
    EXPECT_EQ (browser->statusText, "with the panel");
    EXPECT_EQ (browser->savePanel.hint, "with the panel"); // held for its 4000 ms
    nowMs += 1;
    browser->timerCallback();
    EXPECT_TRUE (browser->statusText.isEmpty());
    EXPECT_EQ (browser->savePanel.hint, ""); // no field under the mouse

    browser->setOpen (false);
    EXPECT_FALSE (browser->savePanel.isVisible());
    EXPECT_EQ (editorStatus.size(), 1);
}

TEST_F (BrowserTest, HoverTextComesFromTheIndexWhileItsEntryIsCurrent)
{
    EXPECT_EQ (browser->presetHoverText (bank.kick), "  " + middleDot + "  drums, punchy  " + middleDot + "  tight kick");
    EXPECT_EQ (browser->presetHoverText (bank.broken), "  (unreadable preset)");
    EXPECT_EQ (browser->presetHoverText (bank.initWarm), "  " + middleDot + "  a gentle start");

    openAndInstallFirstPass();
    // Rewritten since the pass: the index entry is stale, so the file is read again.
    bank.preset ("Init Warm", "");
    SmallBank::shiftTime (bank.initWarm, 3000);
    EXPECT_EQ (browser->presetHoverText (bank.initWarm), "  (no description)");
}

TEST_F (BrowserTest, TheAsynchronousRefreshRefillsTheFavouritesViewOnALaterTurn)
{
    juce::String message;
    Favourites::toggleStarred (bank.subGlue, message);
    Favourites::toggleStarred (bank.brush, message);
    browser->showFavourites();
    browser->revealPath (bank.brush);

    Favourites::toggleStarred (bank.subGlue, message);
    browser->triggerAsyncRefresh();
    EXPECT_EQ (browser->shownPresetPaths.size(), 2); // not yet

    bool after = false;
    juce::MessageManager::callAsync ([&] { after = true; }); // queued behind the refresh
    ASSERT_TRUE (dispatchUntil ([&] { return after; }));

    EXPECT_EQ (browser->shownPresetPaths, (juce::StringArray { bank.brush }));
    EXPECT_EQ (browser->selectedPresetPath(), bank.brush);
    EXPECT_EQ (browser->rowHint, "warm  " + middleDot + "  soft brushes");
}

TEST_F (BrowserTest, ForgettingTheLoadedPresetTellsTheProcessorAndEveryPresetBar)
{
    juce::Component window;
    RecheckingBar bar;
    juce::Component row;
    window.addChildComponent (row);
    row.addChildComponent (bar);
    window.addChildComponent (*browser);

    browser->setLoadedPresetAndNotifyBars (bank.kick, "Kick Punch");

    EXPECT_EQ (processor.calls, (juce::StringArray { "clear", "remember " + bank.kick + " as Kick Punch" }));
    EXPECT_EQ (bar.checks, 1);
    window.removeChildComponent (browser.get());
}

TEST_F (BrowserTest, FolderListModelRowsAndDragDescriptions)
{
    juce::SparseSet<int> rows;
    rows.addRange ({ 4, 5 }); // the Drums row
    EXPECT_EQ (browser->catModel.getDragSourceDescription (rows).toString(), "V19FOLDER:" + bank.folder ("Drums"));

    for (int notDragged : { 0, 1, 2 }) // Favorites, Search, the root
    {
        juce::SparseSet<int> one;
        one.addRange ({ notDragged, notDragged + 1 });
        EXPECT_TRUE (browser->catModel.getDragSourceDescription (one).isVoid()) << notDragged;
    }

    browser->showFolder (2);
    juce::SparseSet<int> first;
    first.addRange ({ 0, 1 });
    EXPECT_EQ (browser->getDragSourceDescription (first).toString(), bank.kick);

    FolderListModel ownerless { nullptr };
    EXPECT_EQ (ownerless.getNumRows(), 0);
}
