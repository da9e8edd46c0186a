#include <gtest/gtest.h>

#include "presets/Favourites.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"
#include "tests/presets/SmallBank.h"
#include "tests/support/CaseName.h"
#include "tests/support/SettingsFiles.h"

namespace
{
juce::String storedText() { return openGlobalSettings()->getValue (ids::favourites); }

void storeText (const juce::String& text)
{
    juce::StringPairArray values;
    values.set (ids::favourites, text);
    testfiles::writeSettings (getGlobalSettingsFile(), values);
}

void storeKeys (const juce::StringArray& keys) { storeText (keys.joinIntoString ("\n")); }

class FavouritesTest : public testfiles::WithoutSettingsFolders
{
protected:
    SmallBank bank;
    juce::String message;
};
} // namespace

TEST_F (FavouritesTest, StarringTwiceLeavesThePresetUnstarred)
{
    EXPECT_FALSE (Favourites::isStarred (bank.kick));

    EXPECT_TRUE (Favourites::toggleStarred (bank.kick, message));
    EXPECT_TRUE (message.isEmpty());
    EXPECT_TRUE (Favourites::isStarred (bank.kick));

    EXPECT_TRUE (Favourites::toggleStarred (bank.brush, message));
    EXPECT_EQ (storedText(), "Drums/Kick Punch.V19Preset\nDrums/Soft/Brush.V19Preset");

    EXPECT_FALSE (Favourites::toggleStarred (bank.kick, message));
    EXPECT_TRUE (message.isEmpty());
    EXPECT_FALSE (Favourites::isStarred (bank.kick));
    EXPECT_EQ (storedText(), "Drums/Soft/Brush.V19Preset");
}

TEST_F (FavouritesTest, KeysCompareIgnoringCase)
{
    storeKeys ({ "drums/kick punch.v19preset" });
    EXPECT_TRUE (Favourites::isStarred (bank.kick));

    EXPECT_FALSE (Favourites::toggleStarred (bank.kick, message)); // the stored spelling is removed
    EXPECT_EQ (storedText(), "");
}

TEST_F (FavouritesTest, PresetsWithoutAKeyCannotBeStarred)
{
    const auto outside = bank.scratch.file ("Elsewhere/Loose.V19Preset").getFullPathName();
    const auto backslash = bank.preset ("Odd\\Name", "a name no key can hold");

    for (const auto& path : { outside, backslash, juce::String() })
    {
        EXPECT_FALSE (Favourites::toggleStarred (path, message)) << path;
        EXPECT_EQ (message, Favourites::cannotStarText());
        EXPECT_FALSE (Favourites::isStarred (path));
    }
    EXPECT_EQ (storedText(), "");
}

struct StoredListCase
{
    std::string name;
    juce::String stored;
    juce::StringArray expected;
    friend void PrintTo (const StoredListCase& c, std::ostream* os) { *os << c.name; }
};

class FavouritesStoredList : public FavouritesTest, public testing::WithParamInterface<StoredListCase>
{
};

TEST_P (FavouritesStoredList, LoadsAsExpected)
{
    storeText (GetParam().stored);
    EXPECT_EQ (Favourites::load(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (
    Favourites, FavouritesStoredList,
    testing::Values (
        StoredListCase { "repeatsInOtherCaseAndEmptyLines", "A/x.V19Preset\na/X.V19Preset\n\n", { "A/x.V19Preset" } },
        StoredListCase { "everyKindOfLineBreak", "a\rb\r\nc\nd", { "a", "b", "c", "d" } },
        StoredListCase { "whiteSpaceLinesDroppedOthersNotTrimmed", " \t\n x \n", { " x " } },
        StoredListCase { "nothingStored", "", {} }),
    CaseName());

TEST_F (FavouritesTest, RemovingAFolderRemovesWhatIsInsideItOnly)
{
    storeKeys ({ "Drums/Kick.V19Preset", "Drums2/Hat.V19Preset", "drums/sub/Snare.V19Preset", "Drums" });

    EXPECT_EQ (Favourites::remove (bank.path ("Drums"), message), 3);
    EXPECT_TRUE (message.isEmpty());
    EXPECT_EQ (Favourites::load(), (juce::StringArray { "Drums2/Hat.V19Preset" }));

    EXPECT_EQ (Favourites::remove (bank.path ("Nothing/here.V19Preset"), message), 0);
}

TEST_F (FavouritesTest, RenamingAFolderRePointsItsFavouritesAndKeepsOneCopy)
{
    storeKeys ({ "Drums/sub/Snare.V19Preset", "Perc/sub/Snare.V19Preset", "Drums2/Hat.V19Preset",
                 "Drums/Kick.V19Preset" });

    EXPECT_EQ (Favourites::rePoint (bank.path ("Drums"), bank.path ("Perc"), message), 2);
    EXPECT_TRUE (message.isEmpty());
    EXPECT_EQ (Favourites::load(),
               (juce::StringArray { "Perc/sub/Snare.V19Preset", "Drums2/Hat.V19Preset", "Perc/Kick.V19Preset" }));
}

TEST_F (FavouritesTest, ACaseOnlyRenameRewritesTheEntriesInTheNewCase)
{
    storeKeys ({ "Drums/Kick Punch.V19Preset" });
    EXPECT_EQ (Favourites::rePoint (bank.kick, bank.path ("Drums/KICK Punch.V19Preset"), message), 1);
    EXPECT_EQ (storedText(), "Drums/KICK Punch.V19Preset");

    EXPECT_EQ (Favourites::rePoint (bank.path ("Drums/KICK Punch.V19Preset"), bank.path ("Drums/KICK Punch.V19Preset"),
                                    message),
               0);
}

TEST_F (FavouritesTest, MovingAStarredPresetOutOfTheBankChangesNothingAndSaysHowManyWouldGo)
{
    storeKeys ({ "Drums/Kick Punch.V19Preset" });
    const auto outside = bank.scratch.file ("Desktop/Kick Punch.V19Preset").getFullPathName();

    EXPECT_EQ (Favourites::rePoint (bank.kick, outside, message), -1);
    EXPECT_EQ (Favourites::rePoint (bank.folder ("Drums"), outside, message), -1);
    EXPECT_EQ (storedText(), "Drums/Kick Punch.V19Preset");
}

TEST_F (FavouritesTest, StarsFollowPresetsRenamedAndMovedOnDisk)
{
    Favourites::toggleStarred (bank.kick, message);
    Favourites::toggleStarred (bank.brush, message);

    // A preset renamed inside its folder, then the folder holding the other moved elsewhere.
    const auto renamed = bank.path ("Drums/Kick Tight.V19Preset");
    ASSERT_TRUE (juce::File (bank.kick).moveFileTo (juce::File (renamed)));
    EXPECT_EQ (Favourites::rePoint (bank.kick, renamed, message), 1);

    const auto movedFolder = bank.path ("Bass/Soft");
    ASSERT_TRUE (juce::File (bank.folder ("Drums/Soft")).moveFileTo (juce::File (movedFolder)));
    EXPECT_EQ (Favourites::rePoint (bank.folder ("Drums/Soft"), movedFolder, message), 1);

    EXPECT_TRUE (Favourites::isStarred (renamed));
    EXPECT_TRUE (Favourites::isStarred (bank.path ("Bass/Soft/Brush.V19Preset")));
    EXPECT_EQ (Favourites::listExisting(),
               (juce::StringArray { bank.path ("Bass/Soft/Brush.V19Preset"), renamed }));
}

TEST_F (FavouritesTest, StarsLiveInTheSettingsFileAndHoldForTheBankReachedThroughAnotherPath)
{
    Favourites::toggleStarred (bank.subGlue, message);

    // What a new process finds: the settings file on disk, read by JUCE from scratch.
    juce::PropertiesFile reread (getGlobalSettingsFile(), getGlobalSettingsOptions());
    EXPECT_EQ (reread.getValue (ids::favourites), "Bass/Sub Glue.V19Preset");

    // The same bank copied to another disk keeps its stars: they are stored relative to the root.
    const auto copy = bank.scratch.file ("Other Disk/Presets");
    ASSERT_TRUE (bank.root.copyDirectoryTo (copy));
    PresetBank::ScopedRootOverride elsewhere (copy.getFullPathName());
    EXPECT_TRUE (Favourites::isStarred (copy.getChildFile ("Bass/Sub Glue.V19Preset").getFullPathName()));
    EXPECT_EQ (Favourites::listExisting(),
               (juce::StringArray { copy.getChildFile ("Bass/Sub Glue.V19Preset").getFullPathName() }));
}

TEST_F (FavouritesTest, ListExistingSkipsMissingFilesAndFoldersAndSortsNaturally)
{
    bank.preset ("Pad 10", "");
    bank.preset ("Pad 2", "");
    storeKeys ({ "Pad 10.V19Preset", "Gone.V19Preset", "Drums", "Pad 2.V19Preset", "../Outside.V19Preset" });

    EXPECT_EQ (Favourites::listExisting(), (juce::StringArray { bank.path ("Pad 2.V19Preset"), bank.path ("Pad 10.V19Preset") }));
}

struct PruneCase
{
    std::string name;
    int present, missing;
    bool allowed;
    int expectedRemoved;
    friend void PrintTo (const PruneCase& c, std::ostream* os) { *os << c.name; }
};

class FavouritesPrune : public FavouritesTest, public testing::WithParamInterface<PruneCase>
{
};

TEST_P (FavouritesPrune, RemovesMissingEntriesOnlyWhenFewAreMissing)
{
    const auto& c = GetParam();
    juce::StringArray keys;
    for (int i = 0; i < c.present; ++i)
        keys.add (juce::File (bank.preset ("Here " + juce::String (i), "")).getFileName());
    for (int i = 0; i < c.missing; ++i)
        keys.add ("Gone " + juce::String (i) + ".V19Preset");
    storeKeys (keys);

    EXPECT_EQ (Favourites::pruneMissing (c.allowed), c.expectedRemoved);
    EXPECT_EQ (Favourites::load().size(), keys.size() - c.expectedRemoved);
    for (const auto& key : Favourites::load())
        EXPECT_TRUE (c.expectedRemoved == 0 || key.startsWith ("Here")) << key;
}

INSTANTIATE_TEST_SUITE_P (Favourites, FavouritesPrune,
                          testing::Values (PruneCase { "oneOfOneGone", 0, 1, true, 1 },
                                           PruneCase { "twoOfFourGone", 2, 2, true, 0 },
                                           PruneCase { "twoOfFiveGone", 3, 2, true, 2 },
                                           PruneCase { "oneOfTwoGone", 1, 1, true, 1 },
                                           PruneCase { "notAllowed", 0, 1, false, 0 },
                                           PruneCase { "noneGone", 3, 0, true, 0 }),
                          CaseName());

TEST_F (FavouritesTest, AFolderOfThePresetsNameCountsAsMissing)
{
    storeKeys ({ "Drums", "Drums/Kick Punch.V19Preset", "Init Warm.V19Preset" });
    EXPECT_EQ (Favourites::pruneMissing (true), 1);
    EXPECT_EQ (Favourites::load(), (juce::StringArray { "Drums/Kick Punch.V19Preset", "Init Warm.V19Preset" }));
}

TEST_F (FavouritesTest, AFailedSaveLeavesTheStarsAsTheyWereAndSaysSo)
{
    storeKeys ({ "Drums/Kick Punch.V19Preset", "Gone.V19Preset", "Init Warm.V19Preset" });
    const auto before = storedText();
    Favourites::ScopedSaveFailure unwritable;

    EXPECT_FALSE (Favourites::toggleStarred (bank.brush, message)); // was not starred, still is not
    EXPECT_EQ (message, Favourites::saveFailedText());
    EXPECT_TRUE (Favourites::toggleStarred (bank.kick, message)); // was starred, still is
    EXPECT_EQ (message, Favourites::saveFailedText());

    EXPECT_EQ (Favourites::remove (bank.kick, message), 1); // the count, judged by the message
    EXPECT_EQ (message, Favourites::saveFailedText());
    EXPECT_EQ (Favourites::rePoint (bank.kick, bank.path ("Drums/Renamed.V19Preset"), message), 1);
    EXPECT_EQ (message, Favourites::saveFailedText());
    EXPECT_EQ (Favourites::pruneMissing (true), 0);

    EXPECT_EQ (storedText(), before);
}

TEST_F (FavouritesTest, ASettingsFileThatCannotBeWrittenFailsTheStar)
{
    // Its path taken by a folder: JUCE cannot write the file, and the list reads as empty.
    getGlobalSettingsFile().createDirectory();
    getGlobalSettingsFile().getChildFile ("keep").create();

    EXPECT_FALSE (Favourites::toggleStarred (bank.kick, message));
    EXPECT_EQ (message, Favourites::saveFailedText());
    EXPECT_FALSE (Favourites::isStarred (bank.kick));
}

TEST (FavouritesFolderKeys, SameOrInsideFolder)
{
    EXPECT_TRUE (isSameOrInsideFolder ("Drums/Kick", "Drums"));
    EXPECT_TRUE (isSameOrInsideFolder ("drums/sub/Snare", "Drums"));
    EXPECT_TRUE (isSameOrInsideFolder ("DRUMS", "drums"));
    EXPECT_FALSE (isSameOrInsideFolder ("Drums2/Kick", "Drums"));
    EXPECT_FALSE (isSameOrInsideFolder ("Drum", "Drums"));
    EXPECT_FALSE (isSameOrInsideFolder ("Drums/Kick", ""));
}
