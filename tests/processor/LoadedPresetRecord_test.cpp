#include "platform/FileInfo.h"
#include "tests/processor/ProcessorStateSupport.h"
#include "tests/support/CaseName.h"

#include <limits>

using namespace state_test;

TEST (LoadedPresetRecord, ClearingKeepsTheNameAndDropsPathTimeRememberedAndBackPoint)
{
    PluginProcessor processor;
    processor.setLoadedPresetIdentity ("/bank/Warm.V19Preset", "Warm", 42);
    processor.captureBackPoint();
    processor.setRememberedPreset ("/bank/Old.V19Preset", "Warm");

    processor.clearLoadedPreset();

    EXPECT_EQ (processor.getLoadedPresetName(), juce::String ("Warm"));
    EXPECT_EQ (processor.getLoadedPresetPath(), juce::String());
    EXPECT_EQ (processor.getLoadedPresetTime(), 0);
    EXPECT_EQ (processor.getRememberedPresetPath(), juce::String());
    EXPECT_FALSE (processor.presetSession().getBackPoint().held);
}

TEST (LoadedPresetRecord, TheRememberedPathCountsOnlyWhileItsNameIsTheLoadedOneExactly)
{
    PluginProcessor processor;
    processor.setLoadedPresetIdentity ({}, "default", 0);
    processor.setRememberedPreset ("/bank/Default.V19Preset", "Default");
    EXPECT_EQ (processor.getRememberedPresetPath(), juce::String());

    processor.setLoadedPresetIdentity ({}, "Default", 0); // a new loaded preset forgets it
    EXPECT_EQ (processor.getRememberedPresetPath(), juce::String());

    processor.setRememberedPreset ("/bank/Default.V19Preset", "Default");
    EXPECT_EQ (processor.getRememberedPresetPath(), juce::String ("/bank/Default.V19Preset"));
}

TEST (LoadedPresetRecord, SetLoadedPresetReadsTheFileTimeInMilliseconds)
{
    PluginProcessor processor;
    const auto path = writePreset ("Timed.V19Preset", { { ids::gain, 1.0f } });
    ASSERT_TRUE (platform::setModificationTimeMs (juce::File (path), 1700000000123));

    processor.setLoadedPreset (path, "Timed");
    EXPECT_EQ (processor.getLoadedPresetTime(), 1700000000123);
    EXPECT_EQ (processor.getLoadedPresetInfo().path, path);

    processor.setLoadedPreset (path + ".gone", "Gone");
    EXPECT_EQ (processor.getLoadedPresetTime(), 0);
    EXPECT_EQ (processor.getLoadedPresetName(), juce::String ("Gone"));
}

namespace
{
struct GoneCase
{
    const char* name;
    friend void PrintTo (const GoneCase& c, std::ostream* os) { *os << c.name; }

    const char* backPointPath;
    const char* loadedPath;
    const char* gonePath;
    bool cleared;
};

class PresetPathGoneTest : public testing::TestWithParam<GoneCase>
{
};
} // namespace

TEST_P (PresetPathGoneTest, DropsTheBackPointOnlyWhenItOrTheLoadedPresetIsInsideThePath)
{
    const auto& c = GetParam();
    PluginProcessor processor;
    processor.setLoadedPresetIdentity (c.backPointPath, "Before", 1);
    processor.captureBackPoint();
    processor.setLoadedPresetIdentity (c.loadedPath, "After", 2);

    processor.presetPathGone (c.gonePath);

    EXPECT_EQ (processor.presetSession().getBackPoint().held, ! c.cleared);
    EXPECT_EQ (processor.getLoadedPresetPath(), juce::String (c.loadedPath)); // never changed here
}

INSTANTIATE_TEST_SUITE_P (
    Paths, PresetPathGoneTest,
    testing::Values (GoneCase { "back_point_preset_deleted", "/bank/Live/A.V19Preset", "/bank/B.V19Preset", "/bank/Live/A.V19Preset", true },
                     GoneCase { "folder_holding_it_deeply", "/bank/Live/Sub/Deep/A.V19Preset", "/bank/B.V19Preset", "/bank/Live", true },
                     GoneCase { "sibling_with_the_same_start", "/bank/Lively/A.V19Preset", "/bank/B.V19Preset", "/bank/Live", false },
                     GoneCase { "loaded_preset_deleted", "/bank/A.V19Preset", "/bank/Live/B.V19Preset", "/bank/Live", true },
                     GoneCase { "other_letter_case_is_another_path", "/bank/Live/A.V19Preset", "/bank/B.V19Preset", "/bank/live", false },
                     GoneCase { "empty_path", "/bank/Live/A.V19Preset", "/bank/B.V19Preset", "", false }),
    CaseName());

TEST (LoadedPresetRecord, WithoutABackPointAGonePathChangesNothing)
{
    PluginProcessor processor;
    processor.setLoadedPresetIdentity ("/bank/Live/A.V19Preset", "A", 1);
    processor.presetPathGone ("/bank/Live");
    EXPECT_FALSE (processor.presetSession().getBackPoint().held);
    EXPECT_EQ (processor.getLoadedPresetPath(), juce::String ("/bank/Live/A.V19Preset"));
}

TEST (LoadedPresetRecord, AMovedFolderRepointsSlotsAndBackPointButNotTheLoadedPath)
{
    PluginProcessor processor;
    processor.abSlots().ref[0] = { "/bank/Live/Sub/A.V19Preset", "A", 1 };
    processor.abSlots().ref[1] = { "/bank/Lively/B.V19Preset", "B", 2 };
    processor.setLoadedPresetIdentity ("/bank/Live/Sub/A.V19Preset", "A", 1);
    processor.captureBackPoint();

    processor.presetPathMoved ("/bank/Live", "/bank/Stage");

    EXPECT_EQ (processor.abSlots().ref[0].path, juce::String ("/bank/Stage/Sub/A.V19Preset"));
    EXPECT_EQ (processor.abSlots().ref[0].name, juce::String ("A"));
    EXPECT_EQ (processor.abSlots().ref[0].fileTime, 1);
    EXPECT_EQ (processor.abSlots().ref[1].path, juce::String ("/bank/Lively/B.V19Preset"));
    EXPECT_EQ (processor.presetSession().getBackPoint().path, juce::String ("/bank/Stage/Sub/A.V19Preset"));
    EXPECT_EQ (processor.getLoadedPresetPath(), juce::String ("/bank/Live/Sub/A.V19Preset"));
}

TEST (LoadedPresetRecord, TheBaselineChangesOnlyForANewNonEmptyMapOfTheCurrentGeneration)
{
    PluginProcessor processor;
    const ParameterValues first { { ids::gain, 1.0f } };
    const ParameterValues second { { ids::gain, 2.0f } };

    processor.updateBaselineIfChanged (first, 0);
    ASSERT_EQ (processor.getBaselineValues(), first);

    processor.updateBaselineIfChanged ({}, 0);
    EXPECT_EQ (processor.getBaselineValues(), first);

    processor.updateBaselineIfChanged (second, 1); // taken before a restore that never came
    EXPECT_EQ (processor.getBaselineValues(), first);

    ++processor.baselineGeneration;
    processor.updateBaselineIfChanged (second, 0); // stale
    EXPECT_EQ (processor.getBaselineValues(), first);

    processor.updateBaselineIfChanged (second, 1);
    EXPECT_EQ (processor.getBaselineValues(), second);
}

namespace
{
struct DifferCase
{
    const char* name;
    friend void PrintTo (const DifferCase& c, std::ostream* os) { *os << c.name; }

    ParameterValues a, b;
    bool differ;
};

class SnapshotsDifferTest : public testing::TestWithParam<DifferCase>
{
};

const float notANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST_P (SnapshotsDifferTest, ComparesSizesKeysAndExactValues)
{
    EXPECT_EQ (parameterSnapshotsDiffer (GetParam().a, GetParam().b), GetParam().differ);
    EXPECT_EQ (parameterSnapshotsDiffer (GetParam().b, GetParam().a), GetParam().differ);
}

INSTANTIATE_TEST_SUITE_P (Maps, SnapshotsDifferTest,
                          testing::Values (DifferCase { "both_empty", {}, {}, false },
                                           DifferCase { "equal", { { "a", 1.0f }, { "b", -2.0f } }, { { "a", 1.0f }, { "b", -2.0f } }, false },
                                           DifferCase { "sizes", { { "a", 1.0f } }, { { "a", 1.0f }, { "b", 1.0f } }, true },
                                           DifferCase { "keys", { { "a", 1.0f } }, { { "A", 1.0f } }, true },
                                           DifferCase { "tiny_value_difference", { { "a", 1.0f } }, { { "a", 1.0000001f } }, true },
                                           DifferCase { "nan_on_one_side", { { "a", notANumber } }, { { "a", 1.0f } }, true },
                                           DifferCase { "nan_on_both_sides", { { "a", notANumber } }, { { "a", notANumber } }, true },
                                           DifferCase { "zero_and_minus_zero", { { "a", 0.0f } }, { { "a", -0.0f } }, false }),
                          CaseName());
