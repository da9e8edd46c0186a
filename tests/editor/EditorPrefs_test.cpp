#include "editor/EditorPrefs.h"
#include "tests/support/CaseName.h"
#include "tests/support/SettingsFiles.h"

#include <gtest/gtest.h>

namespace
{
class EditorPrefsTest : public testfiles::WithoutSettingsFolders
{
protected:
    std::unique_ptr<juce::PropertiesFile> openPrefs()
    {
        std::unique_ptr<juce::PropertiesFile> prefs;
        EditorPrefs::open (prefs);
        return prefs;
    }
};

TEST_F (EditorPrefsTest, TheFileSitsBesideTheGlobalSettings)
{
    EXPECT_EQ (EditorPrefs::getFile(), testfiles::settingsFolder().getChildFile ("V19 Zelna_Preferences.settings"));
}

TEST_F (EditorPrefsTest, WithoutAFileEveryKeyTakesItsDefaultAndNothingIsWritten)
{
    {
        auto prefs = openPrefs();
        EXPECT_FALSE (EditorPrefs::isGreenTheme (*prefs));
        EXPECT_EQ (EditorPrefs::getIntensityOffset (*prefs), 0.0f);
        EXPECT_EQ (EditorPrefs::getSkyTau (*prefs), 1.0f);
    }

    EXPECT_FALSE (EditorPrefs::getFile().exists());
}

struct StoredCase
{
    friend void PrintTo (const StoredCase& c, std::ostream* os) { *os << c.name; }

    std::string name;
    const char* key;
    const char* stored;
    float expected; // for "theme": 1 green, 0 amber
};

class EditorPrefsStored : public EditorPrefsTest, public testing::WithParamInterface<StoredCase>
{
};

TEST_P (EditorPrefsStored, ReadsWhatTheFileHolds)
{
    const auto& c = GetParam();
    juce::StringPairArray values;
    values.set (c.key, c.stored);
    testfiles::writeSettings (EditorPrefs::getFile(), values);

    auto prefs = openPrefs();

    if (juce::String (c.key) == EditorPrefs::themeKey)
        EXPECT_EQ (EditorPrefs::isGreenTheme (*prefs), c.expected == 1.0f);
    else if (juce::String (c.key) == EditorPrefs::intensityOffsetKey)
        EXPECT_EQ (EditorPrefs::getIntensityOffset (*prefs), c.expected);
    else
        EXPECT_EQ (EditorPrefs::getSkyTau (*prefs), c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Prefs, EditorPrefsStored,
    testing::Values (StoredCase { "ThemeOneIsGreen", "theme", "1", 1.0f },
                     StoredCase { "ThemeZeroIsAmber", "theme", "0", 0.0f },
                     StoredCase { "ThemeTwoIsAmber", "theme", "2", 0.0f },
                     StoredCase { "ThemeThatWrapsToOneIsAmber", "theme", "4294967297", 0.0f },
                     StoredCase { "ThemeTextIsAmber", "theme", "green", 0.0f },
                     StoredCase { "OffsetKeptUnclamped", "intensityOffset", "5", 5.0f },
                     StoredCase { "OffsetNegative", "intensityOffset", "-0.25", -0.25f },
                     StoredCase { "OffsetNotANumberIsTheDefault", "intensityOffset", "nan", 0.0f },
                     StoredCase { "OffsetInfiniteIsTheDefault", "intensityOffset", "inf", 0.0f },
                     StoredCase { "OffsetOverflowIsTheDefault", "intensityOffset", "-1e999", 0.0f },
                     StoredCase { "SkyTauKeptUnclamped", "skyTau", "10", 10.0f },
                     StoredCase { "SkyTauNotANumberIsTheDefault", "skyTau", "nan", 1.0f },
                     StoredCase { "SkyTauInfiniteIsTheDefault", "skyTau", "1e999", 1.0f }),
    CaseName());

TEST_F (EditorPrefsTest, ChoicesAreWrittenAtOnceAndClamped)
{
    auto prefs = openPrefs();

    EditorPrefs::setTheme (*prefs, PhosphorThemeType::green);
    EditorPrefs::setIntensityOffset (*prefs, 4.0f);

    // A second object on the file, as the next editor would open it, without the first one
    // having been closed.
    auto reread = openPrefs();
    EXPECT_TRUE (EditorPrefs::isGreenTheme (*reread));
    EXPECT_EQ (EditorPrefs::getIntensityOffset (*reread), 1.0f);

    EditorPrefs::setIntensityOffset (*prefs, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (EditorPrefs::getIntensityOffset (*openPrefs()), 0.0f);

    EditorPrefs::setTheme (*prefs, PhosphorThemeType::amber);
    EXPECT_FALSE (EditorPrefs::isGreenTheme (*openPrefs()));
}

TEST_F (EditorPrefsTest, AChoiceThatChangesNothingWritesNothing)
{
    auto prefs = openPrefs();
    EditorPrefs::setTheme (*prefs, PhosphorThemeType::green);
    ASSERT_TRUE (EditorPrefs::getFile().deleteFile());

    EditorPrefs::setTheme (*prefs, PhosphorThemeType::green);

    EXPECT_FALSE (EditorPrefs::getFile().exists());
}
} // namespace
