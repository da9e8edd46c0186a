#include <gtest/gtest.h>

#include "presets/PresetBank.h"
#include "tests/presets/PresetTestSupport.h"

class PresetBankKeys : public ScratchBankTest
{
protected:
    juce::String root() const { return bank.root.getFullPathName(); }
};

TEST_F (PresetBankKeys, KeyOfAPath)
{
    EXPECT_EQ (PresetBank::bankKey (bank.path ("A/B.V19Preset")), "A/B.V19Preset");
    EXPECT_EQ (PresetBank::bankKey (bank.path ("Loud.V19Preset")), "Loud.V19Preset");
    EXPECT_EQ (PresetBank::bankKey (bank.path ("A")), "A");
    EXPECT_EQ (PresetBank::bankKey (root()), "");
    EXPECT_EQ (PresetBank::bankKey (root() + "/"), "");
    EXPECT_EQ (PresetBank::bankKey (""), "");
    EXPECT_EQ (PresetBank::bankKey (bank.root.getParentDirectory().getChildFile ("x.V19Preset").getFullPathName()), "");
    EXPECT_EQ (PresetBank::bankKey (root() + "/A/../../x.V19Preset"), "");
    EXPECT_EQ (PresetBank::bankKey (root() + "s/x.V19Preset"), ""); // a sibling whose name starts alike
    EXPECT_EQ (PresetBank::bankKey (root() + "/A/./B.V19Preset"), "A/B.V19Preset");
    EXPECT_EQ (PresetBank::bankKey (bank.path ("Tab\there.V19Preset")), "");
    EXPECT_EQ (PresetBank::bankKey (bank.path ("Line\nbreak.V19Preset")), "");
    EXPECT_EQ (PresetBank::bankKey (bank.path ("Back\\slash.V19Preset")), "");
    EXPECT_EQ (PresetBank::bankKey (bank.path ("Dir\\name/B.V19Preset")), "");
    EXPECT_EQ (PresetBank::bankKey (bank.path ("presets/B.V19Preset")), "presets/B.V19Preset");
    EXPECT_EQ (PresetBank::bankKey (bank.root.getParentDirectory().getChildFile ("presets/B.V19Preset").getFullPathName()), "");
}

TEST_F (PresetBankKeys, PathOfAKey)
{
    EXPECT_EQ (PresetBank::absolutePath ("A/B.V19Preset"), bank.path ("A/B.V19Preset"));
    for (auto bad : { "", "/A", "A/", "A//B", "./A", "A/../B", "A/..", "C:/x", "..", "A/B\\..\\..\\x", "Back\\slash" })
        EXPECT_EQ (PresetBank::absolutePath (bad), "") << bad;
}

TEST_F (PresetBankKeys, KeysGoBothWays)
{
    for (auto relative : { "Default.V19Preset", "Mastering/Loud.V19Preset", "A/B/C/D.V19Preset", "Sp ace/\xc3\xa9t\xc3\xa9.V19Preset",
                           "dots.in.name/x..y.V19Preset", "A" })
    {
        const auto path = bank.root.getChildFile (juce::String (juce::CharPointer_UTF8 (relative))).getFullPathName();
        const auto key = PresetBank::bankKey (path);
        ASSERT_TRUE (key.isNotEmpty()) << relative;
        EXPECT_EQ (PresetBank::absolutePath (key), path);
        EXPECT_EQ (PresetBank::bankKey (PresetBank::absolutePath (key)), key);
    }
}

TEST_F (PresetBankKeys, NoBankRootMeansNoKeysAndNoPaths)
{
    PresetBank::ScopedRootOverride noRoot ({});
    EXPECT_EQ (getPresetRoot(), "");
    EXPECT_EQ (PresetBank::bankKey ("/x/A.V19Preset"), "");
    EXPECT_EQ (PresetBank::absolutePath ("A.V19Preset"), "");
}

TEST_F (PresetBankKeys, CreateFolders)
{
    EXPECT_EQ (PresetBank::createFolders (root()), "");
    EXPECT_EQ (PresetBank::createFolders (bank.path ("A/B/C")), "");
    EXPECT_TRUE (juce::File (bank.path ("A/B/C")).isDirectory());

    writeText (bank.path ("File"), "x");
    EXPECT_NE (PresetBank::createFolders (bank.path ("File/Sub")), "");
    EXPECT_NE (PresetBank::createFolders (""), "");
}

TEST (PresetBankRoot, IsCreatedUnderTheDocumentsFolder)
{
    // Only in a test HOME (the test main's own): the computed root is created on disk.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    if (! home.startsWith ("/tmp/v19-test-run-"))
        GTEST_SKIP() << "needs the isolated HOME of the test runner";

    const auto expected = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                              .getChildFile ("Quenmar/V19 Zelna/Presets");
    EXPECT_FALSE (expected.exists());

    const auto root = computePresetRoot();
    EXPECT_EQ (root, expected.getFullPathName());
    EXPECT_TRUE (expected.isDirectory());
    EXPECT_TRUE (root.startsWith (home + "/"));
    EXPECT_EQ (getPresetRoot(), root);
}
