#include "tests/browser/BankOperationsSupport.h"

#include "browser/IndexDelivery.h"
#include "presets/Favourites.h"

// One session on the fixture bank through the browser's own controls: save as, rename,
// describe and tag, star, move by a drop, delete to the Trash, put the file back by hand and
// see it listed after the next poll. After each step: the bank on disk, the stars and the
// processor's loaded-preset record.

class BrowserEndToEnd : public BankOperationsTest
{
protected:
    void SetUp() override
    {
        BankOperationsTest::SetUp();
        browser->setBounds (0, 0, 720, 420);
    }

    // Ticks until a pass runs and installs what it found, as the open browser's timer does.
    void pollOnce()
    {
        for (int i = 0; i < QMBankBrowser::ticksPerPass; ++i)
            inside (*browser).timerCallback();
        auto message = passes.next();
        ASSERT_TRUE (inside (*browser).pollThread().waitForThreadToExit (passWaitMs));
        deliverIndex (message);
    }

    juce::String loadedPath() const { return processor->getLoadedPresetPath(); }
    bool listed (const juce::String& path) const { return inside (*browser).shownPresetPaths().contains (path); }
};

TEST_F (BrowserEndToEnd, SaveRenameDescribeStarMoveDeleteAndPutBack)
{
    // SAVE AS into Drums.
    inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Drums")));
    inside (*browser).saveAsButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (inside (*browser).savePanel().isVisible());
    type (inside (*browser).savePanel().nameEditor, "Snare Crack");
    type (inside (*browser).savePanel().descriptionEditor, "bright snare");
    pressOk();
    const auto snare = bank.path ("Drums/Snare Crack.V19Preset");
    ASSERT_TRUE (juce::File (snare).existsAsFile()) << status();
    EXPECT_FALSE (inside (*browser).savePanel().isVisible());
    EXPECT_EQ (loadedPath(), snare);
    EXPECT_TRUE (listed (snare));

    // RENAME it.
    select (snare);
    inside (*browser).renameSelected();
    type (inside (*browser).savePanel().nameEditor, "Snare Snap");
    pressOk();
    const auto snap = bank.path ("Drums/Snare Snap.V19Preset");
    ASSERT_TRUE (juce::File (snap).existsAsFile()) << status();
    EXPECT_FALSE (juce::File (snare).exists());
    EXPECT_EQ (loadedPath(), snap);

    // Describe and tag it.
    select (snap);
    inside (*browser).editDescriptionAndTags();
    type (inside (*browser).savePanel().descriptionEditor, "snappy snare");
    type (inside (*browser).savePanel().tagsEditor, "drums, bright");
    pressOk();
    EXPECT_EQ (readPreset (snap).note, "snappy snare");
    EXPECT_EQ (readPreset (snap).tags, juce::StringArray ({ "drums", "bright" }));
    EXPECT_EQ (loadedPath(), snap);

    // Star it with its row's star.
    select (snap);
    inside (*browser).toggleStarAtRow (inside (*browser).shownPresetPaths().indexOf (snap));
    EXPECT_TRUE (Favourites::isStarred (snap));

    // Move it by a drop on Bass: the star and the loaded record follow.
    inside (*browser).handleDrop (snap, inside (*browser).folderIndexOf (bank.folder ("Bass")) + 2);
    const auto moved = bank.path ("Bass/Snare Snap.V19Preset");
    ASSERT_TRUE (juce::File (moved).existsAsFile()) << status();
    EXPECT_FALSE (juce::File (snap).exists());
    EXPECT_TRUE (Favourites::isStarred (moved));
    EXPECT_EQ (loadedPath(), moved);
    EXPECT_TRUE (listed (moved));

    // DELETE it to the Trash, confirmed with Enter.
    select (moved);
    inside (*browser).deleteButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_TRUE (inside (*browser).warningPanel().isVisible());
    EXPECT_TRUE (inside (*browser).handleKey (juce::KeyPress (juce::KeyPress::returnKey), nullptr));
    EXPECT_FALSE (juce::File (moved).exists());
    const auto trash = platform::homeTrashFolder();
    const auto trashed = trash.getChildFile ("files/Snare Snap.V19Preset");
    const auto info = trash.getChildFile ("info/Snare Snap.V19Preset.trashinfo");
    ASSERT_TRUE (trashed.existsAsFile());
    ASSERT_TRUE (info.existsAsFile());
    EXPECT_TRUE (info.loadFileAsString().contains ("Path=" + platform::trashInfoPathValue (moved)));
    EXPECT_TRUE (info.loadFileAsString().contains ("DeletionDate="));
    EXPECT_FALSE (Favourites::isStarred (moved));
    EXPECT_TRUE (loadedPath().isEmpty());
    EXPECT_FALSE (listed (moved));

    // Put it back by hand: the next poll lists it again.
    ASSERT_TRUE (trashed.moveFileTo (juce::File (moved)));
    info.deleteFile();
    pollOnce();
    EXPECT_TRUE (listed (moved));
    EXPECT_EQ (inside (*browser).statusText(), "The bank changed on disk; the list has been re-read.");
}
