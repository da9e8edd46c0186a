#include <gtest/gtest.h>

#include "presets/PresetPaths.h"

TEST (PresetPaths, JoinBankPath)
{
    EXPECT_EQ (joinBankPath ("/bank/Live", "A.V19Preset"), "/bank/Live/A.V19Preset");
    EXPECT_EQ (joinBankPath ("/bank/Live/", "A.V19Preset"), "/bank/Live/A.V19Preset");
    EXPECT_EQ (joinBankPath ("/bank/Live", "Sub/../A.V19Preset"), "/bank/Live/A.V19Preset");
    EXPECT_EQ (joinBankPath ("/bank/Live", "/A.V19Preset"), "/bank/Live/A.V19Preset");
    EXPECT_EQ (joinBankPath ("", "A.V19Preset"), "");
    EXPECT_EQ (joinBankPath ("/bank", ""), "");
    EXPECT_EQ (joinBankPath ("bank", "A"), "");
}

TEST (PresetPaths, NormalisedAbsolutePath)
{
    EXPECT_EQ (normalisedAbsolutePath ("/a/./b//c/../d/"), "/a/b/d");
    EXPECT_EQ (normalisedAbsolutePath ("/a/../../x"), "/x");
    EXPECT_EQ (normalisedAbsolutePath ("/"), "/");
    EXPECT_EQ (normalisedAbsolutePath ("a/b"), "");
    EXPECT_EQ (normalisedAbsolutePath ("/a/b\\..\\c"), "/a/b\\..\\c"); // a backslash is part of a name
}

TEST (PresetPaths, InsideIsExactAndByWholeComponents)
{
    EXPECT_TRUE (isSameOrInside ("/bank/Live", "/bank/Live"));
    EXPECT_TRUE (isSameOrInside ("/bank/Live/Sub/A.V19Preset", "/bank/Live"));
    EXPECT_FALSE (isSameOrInside ("/bank/Lively/A.V19Preset", "/bank/Live"));
    EXPECT_FALSE (isSameOrInside ("/bank/live/A.V19Preset", "/bank/Live"));
    EXPECT_FALSE (isSameOrInside ("", "/bank/Live"));
}

TEST (PresetPaths, RepointedAfterAMove)
{
    EXPECT_EQ (repointedPath ("/bank/Live/Sub/A.V19Preset", "/bank/Live", "/bank/Stage"), "/bank/Stage/Sub/A.V19Preset");
    EXPECT_EQ (repointedPath ("/bank/Live", "/bank/Live", "/bank/Stage"), "/bank/Stage");
    EXPECT_EQ (repointedPath ("/bank/Lively/A.V19Preset", "/bank/Live", "/bank/Stage"), "/bank/Lively/A.V19Preset");
    EXPECT_EQ (repointedPath ("", "/bank/Live", "/bank/Stage"), "");
}

TEST (PresetPaths, PresetNameFromPath)
{
    EXPECT_EQ (presetNameFromPath ("/bank/Warm Bus.V19Preset"), "Warm Bus");
    EXPECT_EQ (presetNameFromPath ("/bank/a.b.V19Preset"), "a.b");
    EXPECT_EQ (presetNameFromPath ("/bank.d/NoExtension"), "NoExtension");
    EXPECT_EQ (presetNameFromPath ("/bank/.V19Preset"), "");
}
