#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/FileFaults.h"
#include "presets/AtomicXmlFile.h"
#include "presets/DefaultPreset.h"
#include "presets/PresetFile.h"
#include "processor/StringIds.h"
#include "tests/presets/PresetTestSupport.h"

namespace
{
void writeDefaultText (const ScratchBank& bank, const std::string& children, const std::string& rootTag = "V19Zelna")
{
    writeText (bank.path ("Default.V19Preset"),
               blobOf ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + rootTag + " fmt=\"1\">" + children + "</" + rootTag + ">"));
}

struct WidthCase
{
    const char* name;
    std::string children;
    int expected;
};

void PrintTo (const WidthCase& c, std::ostream* os) { *os << c.name; }

std::string width (const std::string& value) { return "<EXTRA id=\"qm_v19_wwidth\" value=\"" + value + "\"/>"; }

class DefaultWindowWidth : public ScratchBankTest, public ::testing::WithParamInterface<WidthCase>
{};

const WidthCase widthCases[] = {
    { "in_range", width ("1200"), 1200 },
    { "lowest", width ("390"), 390 },
    { "highest", width ("16384"), 16384 },
    { "below", width ("389"), 0 },
    { "above", width ("16385"), 0 },
    { "rounds_down", width ("390.4"), 390 },
    { "half_to_even_down", width ("1000.5"), 1000 },
    { "half_to_even_up", width ("1001.5"), 1002 },
    { "infinite", width ("inf"), 0 },
    { "not_a_number", width ("nan"), 0 },
    { "huge", width ("1e300"), 0 },
    { "text", width ("wide"), 0 },
    { "no_value", "<EXTRA id=\"qm_v19_wwidth\"/>", 0 },
    { "first_entry_counts", width ("389") + width ("1200"), 0 },
    { "tag_in_other_case", "<extra id=\"qm_v19_wwidth\" value=\"800\"/>", 800 },
    { "id_in_other_case", "<EXTRA id=\"QM_V19_WWIDTH\" value=\"800\"/>", 0 },
    { "none", "<EXTRA id=\"qm_v19_presetnote\" value=\"x\"/>", 0 },
};

TEST_P (DefaultWindowWidth, ReadsOnlyAUsableWidth)
{
    writeDefaultText (bank, GetParam().children);
    EXPECT_EQ (DefaultPreset::readWindowWidth(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Stored, DefaultWindowWidth, ::testing::ValuesIn (widthCases),
                          [] (const auto& c) { return std::string (c.param.name); });

class DefaultPresetTest : public ScratchBankTest
{
protected:
    juce::String defaultPath() const { return bank.path ("Default.V19Preset"); }

    PresetSnapshot startupSnapshot() const
    {
        PresetSnapshot s;
        s.name = "Default";
        s.note = "Loaded on every new instance.";
        s.params = { { "whole", 0.0f }, { "tenths", 0.0f }, { "smooth", 0.0f }, { "notAParameter", 7.0f } };
        return s;
    }
};
} // namespace

TEST_F (DefaultPresetTest, PathIsInTheRoot)
{
    EXPECT_EQ (DefaultPreset::path(), defaultPath());

    PresetBank::ScopedRootOverride noRoot ({});
    EXPECT_EQ (DefaultPreset::path(), "");
    EXPECT_EQ (DefaultPreset::readWindowWidth(), 0);
    EXPECT_FALSE (DefaultPreset::writeWindowWidth (800));
}

TEST_F (DefaultPresetTest, WidthAloneMakesAWidthOnlyDefault)
{
    EXPECT_EQ (DefaultPreset::readWindowWidth(), 0);
    ASSERT_TRUE (DefaultPreset::writeWindowWidth (1234));

    EXPECT_EQ (childSummary (defaultPath()),
               juce::StringArray ({ "EXTRA qm_v19_presetnote=Window size only - no startup sound is stored here yet. "
                                    "Save over this preset to set one.",
                                    "EXTRA qm_v19_wwidth=1234" }));
    EXPECT_EQ (readXmlFileGuarded (defaultPath())->getStringAttribute ("fmt"), "1");
    EXPECT_EQ (DefaultPreset::readWindowWidth(), 1234);

    // A width-only Default holds no parameter values.
    PresetSnapshot read;
    ASSERT_TRUE (PresetFile::read (defaultPath(), read));
    EXPECT_TRUE (read.params.empty());
}

TEST_F (DefaultPresetTest, WidthIntoAnExistingDefaultChangesOnlyTheWidth)
{
    writeDefaultText (bank, "<PARAM id=\"a\" value=\"1\"/>" + width ("800") + "<EXTRA id=\"qm_v19_presetnote\" value=\"n\"/>"
                                + width ("900"));
    ASSERT_TRUE (DefaultPreset::writeWindowWidth (1500));
    EXPECT_EQ (childSummary (defaultPath()),
               juce::StringArray ({ "PARAM a=1", "EXTRA qm_v19_wwidth=1500", "EXTRA qm_v19_presetnote=n" }));
}

TEST_F (DefaultPresetTest, CreatesAMissingRootForTheWidth)
{
    bank.root.deleteRecursively();
    ASSERT_TRUE (DefaultPreset::writeWindowWidth (700));
    EXPECT_EQ (DefaultPreset::readWindowWidth(), 700);
}

TEST_F (DefaultPresetTest, WriteFailedTexts)
{
    EXPECT_EQ (DefaultPreset::writeFailedText (defaultPath()), "Cannot write the Default to the bank.");
    EXPECT_EQ (DefaultPreset::writeFailedText (""), "Cannot write the Default to the bank.");

    ASSERT_TRUE (DefaultPreset::writeWindowWidth (800));
    EXPECT_EQ (DefaultPreset::writeFailedText (defaultPath()), "Cannot write the Default to the bank.");
    ::chmod (defaultPath().toRawUTF8(), 0444);
    EXPECT_EQ (DefaultPreset::writeFailedText (defaultPath()), "The Default is locked. Unlock it.");
    EXPECT_FALSE (DefaultPreset::writeWindowWidth (900));
    EXPECT_EQ (DefaultPreset::readWindowWidth(), 800);

    juce::File (defaultPath()).setReadOnly (false);
    juce::File (defaultPath()).deleteFile();
    juce::File (defaultPath()).createDirectory();
    EXPECT_EQ (DefaultPreset::writeFailedText (defaultPath()), "The Default is a folder. Remove it.");
    EXPECT_FALSE (DefaultPreset::writeWindowWidth (900));
}

TEST_F (DefaultPresetTest, StartupDefaultIsWrittenOnceWithTheCurrentValues)
{
    RangedTestProcessor processor;
    processor.getParameters()[2]->setValueNotifyingHost (0.333f); // "whole": 0..100 in steps of 1

    EXPECT_EQ (DefaultPreset::writeStartupDefaultIfMissing (startupSnapshot(), processor), "");
    EXPECT_EQ (childSummary (defaultPath()),
               juce::StringArray ({ "PARAM notAParameter=7.0", "PARAM smooth=25", "PARAM tenths=1.0", "PARAM whole=33",
                                    "EXTRA qm_v19_presetname=Default", "EXTRA qm_v19_presetnote=Loaded on every new instance.",
                                    "EXTRA qm_v19_presettags=", "EXTRA qm_v19_versioncode=66565" }));

    // A second instance, with other values, finds it and leaves it byte for byte.
    const auto first = fileBytes (defaultPath());
    processor.getParameters()[2]->setValueNotifyingHost (0.9f);
    EXPECT_EQ (DefaultPreset::writeStartupDefaultIfMissing (startupSnapshot(), processor), "");
    EXPECT_EQ (fileBytes (defaultPath()), first);
    EXPECT_EQ (namesIn (bank.root), juce::StringArray ("Default.V19Preset"));
}

TEST_F (DefaultPresetTest, StartupDefaultKeepsAnyExistingFile)
{
    RangedTestProcessor processor;
    writeText (defaultPath(), "not even a preset");
    ::chmod (defaultPath().toRawUTF8(), 0444);

    EXPECT_EQ (DefaultPreset::writeStartupDefaultIfMissing (startupSnapshot(), processor), "");
    EXPECT_EQ (juce::File (defaultPath()).loadFileAsString(), "not even a preset");
}

TEST_F (DefaultPresetTest, StartupDefaultFailuresGiveTheirMessage)
{
    RangedTestProcessor processor;

    juce::File (defaultPath()).createDirectory();
    EXPECT_EQ (DefaultPreset::writeStartupDefaultIfMissing (startupSnapshot(), processor), "The Default is a folder. Remove it.");
    juce::File (defaultPath()).deleteRecursively();

    {
        platform::ScopedFileFault diskFull (platform::FileOp::write, platform::ScopedFileFault::anyPath(), ENOSPC);
        EXPECT_EQ (DefaultPreset::writeStartupDefaultIfMissing (startupSnapshot(), processor), "Cannot write the Default to the bank.");
    }
    EXPECT_EQ (namesIn (bank.root), juce::StringArray());

    PresetBank::ScopedRootOverride noRoot ({});
    EXPECT_EQ (DefaultPreset::writeStartupDefaultIfMissing (startupSnapshot(), processor), "Cannot write the Default to the bank.");
}
