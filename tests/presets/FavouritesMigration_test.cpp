#include <gtest/gtest.h>

#include "presets/Favourites.h"
#include "presets/FavouritesMigration.h"
#include "processor/GlobalSettings.h"
#include "processor/StringIds.h"
#include "tests/presets/SmallBank.h"
#include "tests/support/SettingsFiles.h"

namespace
{
// Collects what the migration logs while it lives.
struct CapturedLog : juce::Logger
{
    CapturedLog() { juce::Logger::setCurrentLogger (this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};

juce::File oldSettingsFile() { return testfiles::settingsFolder().getChildFile ("V19 Zelna_Presets.settings"); }

void writeOldFavourites (const juce::StringArray& paths)
{
    juce::StringPairArray values;
    values.set (ids::oldFavoritePresets, paths.joinIntoString ("\n"));
    values.set ("lastFolder", "kept");
    testfiles::writeSettings (oldSettingsFile(), values);
}

bool markerWritten() { return readGlobalSettingsInteger (ids::favouritesMigrated, 0) == 1; }

juce::PropertiesFile oldSettings()
{
    auto options = getGlobalSettingsOptions();
    options.doNotSave = true;
    return juce::PropertiesFile (oldSettingsFile(), options);
}

class FavouritesMigration : public testfiles::WithoutSettingsFolders
{
protected:
    SmallBank bank;
    CapturedLog log;
    juce::String message;
};
} // namespace

TEST_F (FavouritesMigration, StarsWhatIsInTheBankAndCountsWhatWasDropped)
{
    Favourites::toggleStarred (bank.brush, message);
    const auto deleted = bank.path ("Deleted.V19Preset");
    writeOldFavourites ({ "Presets/relative.V19Preset", bank.kick, "C:\\Users\\me\\Loose.V19Preset",
                          bank.scratch.file ("Desktop/Outside.V19Preset").getFullPathName(), deleted, bank.brush,
                          bank.kick.toUpperCase() /* a repeat in other case */ });

    migrateFavourites();

    EXPECT_EQ (Favourites::load(), (juce::StringArray { "Drums/Soft/Brush.V19Preset", "Drums/Kick Punch.V19Preset" }));
    EXPECT_TRUE (markerWritten());
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_EQ (log.lines[0], "V19 Zelna favourites migration: 6 in V19 Zelna_Presets.settings, 2 kept (1 already "
                             "starred), 4 dropped (3 outside the bank, 1 file missing).");

    // The old key goes once the marker is written; the rest of the old file stays.
    EXPECT_FALSE (oldSettings().containsKey (ids::oldFavoritePresets));
    EXPECT_EQ (oldSettings().getValue ("lastFolder"), "kept");
}

TEST_F (FavouritesMigration, RunsOnlyUntilTheMarkerIsWritten)
{
    writeOldFavourites ({ bank.kick });
    migrateFavourites();
    ASSERT_TRUE (markerWritten());

    Favourites::toggleStarred (bank.kick, message); // unstarred by the user afterwards
    writeOldFavourites ({ bank.kick });
    log.lines.clear();
    migrateFavourites();

    EXPECT_FALSE (Favourites::isStarred (bank.kick));
    EXPECT_TRUE (log.lines.isEmpty());
}

TEST_F (FavouritesMigration, WithoutAnOldListNothingIsWrittenOrLogged)
{
    migrateFavourites(); // no old file

    juce::StringPairArray other;
    other.set ("lastFolder", "x");
    testfiles::writeSettings (oldSettingsFile(), other);
    migrateFavourites(); // an old file without the key

    EXPECT_FALSE (getGlobalSettingsFile().exists());
    EXPECT_TRUE (log.lines.isEmpty());
}

TEST_F (FavouritesMigration, AnUnwritableSettingsFileStopsThePassWhichRunsAgainWithoutStarringTwice)
{
    Favourites::toggleStarred (bank.brush, message);
    writeOldFavourites ({ bank.brush, bank.kick, bank.subGlue });

    {
        Favourites::ScopedSaveFailure unwritable;
        migrateFavourites();
    }

    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_EQ (log.lines[0], "V19 Zelna favourites migration stopped after 1 kept: " + Favourites::saveFailedText());
    EXPECT_FALSE (markerWritten());
    EXPECT_TRUE (oldSettings().containsKey (ids::oldFavoritePresets));

    migrateFavourites(); // the next start
    EXPECT_EQ (Favourites::load(), (juce::StringArray { "Drums/Soft/Brush.V19Preset", "Drums/Kick Punch.V19Preset",
                                                        "Bass/Sub Glue.V19Preset" }));
    EXPECT_TRUE (markerWritten());
    EXPECT_EQ (log.lines[1], "V19 Zelna favourites migration: 3 in V19 Zelna_Presets.settings, 3 kept (1 already "
                             "starred), 0 dropped (0 outside the bank, 0 file missing).");
}
