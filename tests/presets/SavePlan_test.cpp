#include <gtest/gtest.h>

#include "platform/FileInfo.h"
#include "presets/PresetFile.h"
#include "presets/SavePlan.h"
#include "tests/presets/PresetTestSupport.h"

namespace
{
class SavePlanTest : public ScratchBankTest
{
protected:
    juce::String live = bank.path ("Live");
    juce::String warm = bank.path ("Live/Warm.V19Preset");

    void SetUp() override { ASSERT_TRUE (PresetFile::write (warm, PresetSnapshot(), nullptr, false)); }

    juce::int64 timeOf (const juce::String& path) const { return platform::modificationTimeMs (juce::File (path)); }

    SavePlan save (const juce::String& name) const { return PresetBank::checkSaveOver (warm, timeOf (warm), {}, false, name); }
    SavePlan saveAs (const juce::String& folder, const juce::String& name) const
    {
        return PresetBank::checkSaveOver (warm, timeOf (warm), folder, true, name);
    }

    static void expectPlan (const SavePlan& plan, const juce::String& target, const juce::String& renameFrom)
    {
        EXPECT_EQ (plan.message, "");
        EXPECT_EQ (plan.target, target);
        EXPECT_EQ (plan.renameFrom, renameFrom);
    }

    static void expectRefused (const SavePlan& plan, const juce::String& message)
    {
        EXPECT_EQ (plan.message, message);
        EXPECT_EQ (plan.target, "");
        EXPECT_EQ (plan.renameFrom, "");
    }
};
} // namespace

TEST_F (SavePlanTest, SaveOverTheLoadedPreset)
{
    expectPlan (save ("Warm"), warm, {});
    expectPlan (save ("warm"), bank.path ("Live/warm.V19Preset"), warm); // letter case only: write, then rename
    expectPlan (save ("Hot"), bank.path ("Live/Hot.V19Preset"), warm);
}

TEST_F (SavePlanTest, SaveUnderANameThatIsTaken)
{
    ASSERT_TRUE (PresetFile::write (bank.path ("Live/Hot.V19Preset"), PresetSnapshot(), nullptr, false));
    const auto taken = "Renaming to \"Hot\" would overwrite an existing preset. Rename or delete it first.";
    expectRefused (save ("Hot"), taken);
    expectRefused (save ("HOT"), "Renaming to \"HOT\" would overwrite an existing preset. Rename or delete it first.");
}

TEST_F (SavePlanTest, TheDefaultIsNeverRenamed)
{
    const auto defaultPath = bank.path ("Default.V19Preset");
    ASSERT_TRUE (PresetFile::write (defaultPath, PresetSnapshot(), nullptr, false));
    expectPlan (PresetBank::checkSaveOver (defaultPath, timeOf (defaultPath), {}, false, "Mine"), bank.path ("Mine.V19Preset"), {});
}

TEST_F (SavePlanTest, SaveNeedsALoadedFileThatIsStillThere)
{
    expectRefused (PresetBank::checkSaveOver ({}, 0, {}, false, "x"), "Nothing loaded to overwrite. Use SAVE AS (or load a preset first).");
    expectRefused (PresetBank::checkSaveOver (warm, timeOf (warm) - 1, {}, false, "Warm"),
                   "Changed on disk since you loaded it (another instance, or Explorer). Reload it, or use SAVE AS.");

    const auto gone = "The loaded preset's file is gone (moved or deleted outside V19). Use SAVE AS.";
    juce::File (warm).deleteFile();
    expectRefused (save ("Warm"), gone);
    EXPECT_EQ (PresetBank::loadedPresetGoneText (warm), gone);

    juce::File (warm).createDirectory();
    expectRefused (save ("Warm"), "A folder now has the loaded preset's name. The preset file is gone. Use SAVE AS.");

    juce::File (live).deleteRecursively();
    expectRefused (save ("Warm"), "The folder that held the loaded preset was renamed, moved or deleted outside V19. "
                                  "V19 does not guess which folder it became. Open the preset again, or use SAVE AS.");
}

TEST_F (SavePlanTest, NameRules)
{
    expectRefused (save (""), "The name is empty.");
    expectRefused (saveAs (live, "a/b"), "Names cannot contain  / \\ : * ? \" < > |");

    const auto long117 = juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")), 117);
    expectRefused (saveAs (live, long117), "That name is too long (the limit is 232 bytes - accented or emoji characters cost 2-4 bytes each).");

    // An unchanged name is only checked for length: a file named against a later rule can still be saved over.
    const auto reserved = bank.path ("Live/con.V19Preset");
    ASSERT_TRUE (PresetFile::write (reserved, PresetSnapshot(), nullptr, false));
    expectPlan (PresetBank::checkSaveOver (reserved, timeOf (reserved), {}, false, "con"), reserved, {});

    const auto longPath = bank.path ("Live/" + long117 + ".V19Preset");
    ASSERT_TRUE (juce::FileOutputStream (juce::File (longPath)).writeText ("x", false, false, nullptr)); // too long for a temporary sibling
    expectRefused (PresetBank::checkSaveOver (longPath, timeOf (longPath), {}, false, long117),
                   "That preset's file name is too long to save over (the limit is 232 bytes). Use SAVE AS.");
}

TEST_F (SavePlanTest, SaveAs)
{
    expectPlan (saveAs (bank.root.getFullPathName(), "Warm"), bank.path ("Warm.V19Preset"), {});
    expectRefused (saveAs (live, "Warm"), "That IS the loaded preset. Use SAVE.");
    expectRefused (saveAs (live, "WARM"), "That IS the loaded preset. Use SAVE.");

    ASSERT_TRUE (PresetFile::write (bank.path ("Live/Hot.V19Preset"), PresetSnapshot(), nullptr, false));
    expectRefused (saveAs (live, "Hot"), "\"Hot\" is taken here. Pick another name, or rename the other one first.");
    // A name that differs only in letter case clashes too, so the bank stays portable.
    expectRefused (saveAs (live, "hot"), "\"hot\" is taken here. Pick another name, or rename the other one first.");

    juce::File (bank.path ("Live/Folder.V19Preset")).createDirectory();
    expectPlan (saveAs (live, "Folder"), bank.path ("Live/Folder.V19Preset"), {}); // the write reports the folder
}
