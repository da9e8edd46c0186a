#include "processor/GlobalSettings.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessStartup.h"
#include "processor/StringIds.h"
#include "tests/support/SettingsFiles.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace testfiles;

namespace
{
using GlobalSettings = WithoutSettingsFolders;
using SettingsMigration = WithoutSettingsFolders;
using ProcessStartup = WithoutSettingsFolders;

juce::File globalsFile() { return settingsFolder().getChildFile ("V19 Zelna_Globals.settings"); }

juce::StringPairArray values (std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    juce::StringPairArray result;
    for (const auto& [key, value] : pairs)
        result.set (key, value);
    return result;
}
} // namespace

TEST_F (GlobalSettings, FileLiesInTheSettingsFolderUnderTheApplicationDataFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (getGlobalSettingsFile().getFullPathName(),
               home.getFullPathName() + "/.config/Quenmar/V19 Zelna/Settings/V19 Zelna_Globals.settings");

    const auto options = getGlobalSettingsOptions();
    EXPECT_EQ (options.applicationName, juce::String ("V19 Zelna_Globals"));
    EXPECT_EQ (options.filenameSuffix, juce::String ("settings"));
    EXPECT_EQ (options.folderName, juce::String ("Quenmar/V19 Zelna/Settings"));
    EXPECT_EQ (options.osxLibrarySubFolder, juce::String ("Application Support"));
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.doNotSave);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (options.millisecondsBeforeSaving, 200);
    EXPECT_EQ (options.processLock, nullptr);

    EXPECT_EQ (getSettingsFileFor ("Quenmar/V19 Zelna/Settings", "V19 Zelna_Presets"),
               settingsFolder().getChildFile ("V19 Zelna_Presets.settings"));
}

// ---------------------------------------------------------------------------------------------

namespace
{
struct StoredSwitchCase
{
    const char* name;
    friend void PrintTo (const StoredSwitchCase& c, std::ostream* os) { *os << c.name; }

    std::optional<const char*> tooltipText, wheelText; // nullopt: key absent
    int expectedTooltips, expectedWheel;
};

class StoredSwitchTest : public WithoutSettingsFolders, public testing::WithParamInterface<StoredSwitchCase>
{
};
} // namespace

TEST_P (StoredSwitchTest, ReadsTheSwitchesOrFallsBackToTheirDefaults)
{
    const auto& c = GetParam();
    juce::StringPairArray stored;
    if (c.tooltipText)
        stored.set (ids::tooltipOn, *c.tooltipText);
    if (c.wheelText)
        stored.set (ids::wheelOn, *c.wheelText);
    writeSettings (globalsFile(), stored);

    tooltipsOn = 7;
    wheelOn = 7;
    loadGlobalUiSettings();

    EXPECT_EQ (tooltipsOn.load(), c.expectedTooltips);
    EXPECT_EQ (wheelOn.load(), c.expectedWheel);
}

INSTANTIATE_TEST_SUITE_P (
    Values, StoredSwitchTest,
    testing::Values (StoredSwitchCase { "both_absent", std::nullopt, std::nullopt, 0, 1 },
                     StoredSwitchCase { "tooltips_on_wheel_off", "1", "0", 1, 0 },
                     StoredSwitchCase { "two_is_out_of_range", "2", "2", 0, 1 },
                     StoredSwitchCase { "words_read_as_zero", "yes", "no", 0, 0 },
                     StoredSwitchCase { "empty_reads_as_zero", "", "", 0, 0 },
                     StoredSwitchCase { "white_space_and_sign", " +1", "\t-0", 1, 0 },
                     StoredSwitchCase { "trailing_text_ignored", "1abc", "0.9", 1, 0 },
                     StoredSwitchCase { "negative_one", "-1", "-1", 0, 1 },
                     StoredSwitchCase { "overflow_does_not_wrap_to_one", "4294967297", "4294967296", 0, 1 },
                     StoredSwitchCase { "lowest_int", "-2147483648", "-2147483648", 0, 1 }),
    CaseName());

TEST_F (GlobalSettings, IntegerReaderSaturatesInsteadOfWrapping)
{
    const std::pair<const char*, int> cases[] = {
        { "42", 42 },
        { "  -17x", -17 },
        { "+5", 5 },
        { "--1", 0 },
        { "+", 0 },
        { "", 0 },
        { "2147483647", std::numeric_limits<int>::max() },
        { "99999999999999999999999", std::numeric_limits<int>::max() },
        { "-2147483648", std::numeric_limits<int>::min() },
        { "-99999999999999999999999", std::numeric_limits<int>::min() },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (readSettingsInteger (text), expected) << "'" << text << "'";
}

TEST_F (GlobalSettings, MissingOrUnreadableFileGivesTheDefaultsAndIsLeftAsItWas)
{
    tooltipsOn = 1;
    wheelOn = 0;
    loadGlobalUiSettings();
    EXPECT_EQ (tooltipsOn.load(), 0);
    EXPECT_EQ (wheelOn.load(), 1);
    EXPECT_FALSE (globalsFile().exists()); // reading creates nothing

    const juce::String garbage ("<PROPERTIES><VALUE name=\"tooltip_on\" val=\"1\"");
    writeText (globalsFile(), garbage);
    tooltipsOn = 1;
    loadGlobalUiSettings();
    EXPECT_EQ (tooltipsOn.load(), 0);
    EXPECT_EQ (globalsFile().loadFileAsString(), garbage);
}

TEST_F (GlobalSettings, StoringASwitchSavesItAtOnceAndKeepsTheOtherKeys)
{
    writeSettings (globalsFile(), values ({ { "favourites", "A/x.V19Preset" }, { "wheel_on", "1" } }));

    EXPECT_TRUE (storeGlobalUiSwitch (tooltipsOn, ids::tooltipOn, true));
    EXPECT_EQ (tooltipsOn.load(), 1);
    EXPECT_TRUE (storeGlobalUiSwitch (wheelOn, ids::wheelOn, false));
    EXPECT_EQ (wheelOn.load(), 0);

    EXPECT_TRUE (globalsFile().loadFileAsString().startsWith ("<?xml"));
    const juce::PropertiesFile reread (globalsFile(), getGlobalSettingsOptions());
    EXPECT_EQ (reread.getValue (ids::tooltipOn), juce::String ("1"));
    EXPECT_EQ (reread.getValue (ids::wheelOn), juce::String ("0"));
    EXPECT_EQ (reread.getValue (ids::favourites), juce::String ("A/x.V19Preset"));

    // No temporary file is left next to it.
    EXPECT_EQ (settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// ---------------------------------------------------------------------------------------------

TEST_F (SettingsMigration, MovesOldFilesFromBothOldPlacesIntoTheSettingsFolder)
{
    const auto oldGlobals = writeText (productFolder().getChildFile ("V19 Zelna_Globals.settings"), "globals");
    const auto oldPresets = writeText (makerFolder().getChildFile ("V19 Zelna_Presets.settings"), "presets");

    migrateSettingsFiles();

    EXPECT_FALSE (oldGlobals.exists());
    EXPECT_FALSE (oldPresets.exists());
    EXPECT_EQ (settingsFolder().getChildFile ("V19 Zelna_Globals.settings").loadFileAsString(), juce::String ("globals"));
    EXPECT_EQ (settingsFolder().getChildFile ("V19 Zelna_Presets.settings").loadFileAsString(), juce::String ("presets"));
}

TEST_F (SettingsMigration, AFileAlreadyInTheSettingsFolderWins)
{
    const auto current = writeText (settingsFolder().getChildFile ("V19 Zelna_Globals.settings"), "current");
    const auto nearOld = writeText (productFolder().getChildFile ("V19 Zelna_Globals.settings"), "old 1");
    const auto farOld = writeText (makerFolder().getChildFile ("V19 Zelna_Globals.settings"), "old 2");

    migrateSettingsFiles();

    EXPECT_EQ (current.loadFileAsString(), juce::String ("current"));
    EXPECT_EQ (nearOld.loadFileAsString(), juce::String ("old 1"));
    EXPECT_EQ (farOld.loadFileAsString(), juce::String ("old 2"));
}

TEST_F (SettingsMigration, TheNearerOldPlaceWinsOverTheFartherOne)
{
    writeText (productFolder().getChildFile ("V19 Zelna_Preferences.settings"), "near");
    const auto farOld = writeText (makerFolder().getChildFile ("V19 Zelna_Preferences.settings"), "far");

    migrateSettingsFiles();

    EXPECT_EQ (settingsFolder().getChildFile ("V19 Zelna_Preferences.settings").loadFileAsString(), juce::String ("near"));
    EXPECT_EQ (farOld.loadFileAsString(), juce::String ("far"));
}

TEST_F (SettingsMigration, LeavesOtherFilesAndSubFoldersAlone)
{
    const juce::File untouched[] = {
        writeText (makerFolder().getChildFile ("Other Product_Globals.settings"), "x"),
        writeText (makerFolder().getChildFile ("V19 Zelna.settings"), "x"),
        writeText (makerFolder().getChildFile ("V19 Zelna_Globals.txt"), "x"),
        writeText (productFolder().getChildFile ("Presets/V19 Zelna_Deep.settings"), "x"),
    };

    migrateSettingsFiles();

    for (const auto& file : untouched)
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();

    // Nothing to move: no Settings folder is created either.
    EXPECT_FALSE (settingsFolder().exists());
}

TEST_F (SettingsMigration, NoOldFoldersIsNotAnError)
{
    migrateSettingsFiles();
    EXPECT_FALSE (makerFolder().exists());
}

// ---------------------------------------------------------------------------------------------
// The processor runs the move and the switch reading once per process. CTest runs every test in
// its own process, so the first processor here is the first of its process.

TEST_F (ProcessStartup, TheFirstProcessorMovesOldFilesAndReadsTheSwitchesLaterOnesDoNot)
{
    if (getProcessStartupRuns().uiSettingsLoaded != 0)
        GTEST_SKIP() << "needs a process of its own (run it through CTest)";

    writeSettings (productFolder().getChildFile ("V19 Zelna_Globals.settings"),
                   values ({ { "tooltip_on", "1" }, { "wheel_on", "0" } }));
    {
        PluginProcessor first;
    }

    EXPECT_TRUE (globalsFile().existsAsFile());
    EXPECT_EQ (tooltipsOn.load(), 1);
    EXPECT_EQ (wheelOn.load(), 0);

    // Changed by hand after the first instance: not seen until the library loads again.
    writeSettings (globalsFile(), values ({ { "tooltip_on", "0" }, { "wheel_on", "1" } }));
    const auto lateOld = writeText (makerFolder().getChildFile ("V19 Zelna_Presets.settings"), "late");

    PluginProcessor second;

    EXPECT_EQ (tooltipsOn.load(), 1);
    EXPECT_EQ (wheelOn.load(), 0);
    EXPECT_TRUE (lateOld.existsAsFile());

    const auto runs = getProcessStartupRuns();
    EXPECT_EQ (runs.settingsFilesMoved, 1);
    EXPECT_EQ (runs.favouritesMigrated, 1);
    EXPECT_EQ (runs.uiSettingsLoaded, 1);
}
