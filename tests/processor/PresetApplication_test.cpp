#include "platform/FileInfo.h"
#include "tests/processor/ProcessorStateSupport.h"
#include "tests/processor/support/PluginProcessorTestAccess.h"
#include "tests/support/ScopedWrapperType.h"

#include <algorithm>

using namespace state_test;

namespace
{
// Every change the host saw came as begin, value, end of one parameter; returns the IDs changed.
std::vector<juce::String> changedInsideOwnGestures (const std::vector<juce::String>& events)
{
    std::vector<juce::String> changed;
    EXPECT_EQ (events.size() % 3, 0u);
    for (size_t i = 0; i + 2 < events.size(); i += 3)
    {
        EXPECT_TRUE (events[i].startsWith ("begin ")) << events[i];
        const auto id = events[i].fromFirstOccurrenceOf ("begin ", false, false);
        EXPECT_TRUE (events[i + 1].startsWith (id + "=")) << events[i + 1];
        EXPECT_EQ (events[i + 2], "end " + id);
        changed.push_back (id);
    }
    return changed;
}
} // namespace

TEST (PresetApplication, APresetFileSetsEachChangedParameterInItsOwnGestureAndDefaultsTheRest)
{
    PluginProcessor processor;
    setAll (processor, unusualSettings());
    processor.setExtra (-20, ids::grStripMaxRange, ids::extra);
    PluginProcessorTestAccess::snapRequested (processor) = false;

    PresetSnapshot preset;
    preset.params = { { ids::gain, -6.0f }, { ids::composure, 20.0f }, { ids::match, 1.0f }, { "qm_v19_unknown_s", 3.0f } };

    HostLog log (processor);
    processor.applyPresetWithDefaults (preset, "Sparse");

    // Gain from the file; Composure already there; the rest back to their defaults, in ID order.
    const auto changed = changedInsideOwnGestures (log.events);
    EXPECT_EQ (changed, (std::vector<juce::String> { ids::ceiling, ids::energy, ids::foresight, ids::gain, ids::grip, ids::trim }));

    EXPECT_FLOAT_EQ (valueOf (processor, ids::gain), -6.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::composure), 20.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::grip), 50.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::ceiling), -1.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::bypass), 1.0f); // the file has none: kept
    EXPECT_FLOAT_EQ (valueOf (processor, ids::match), 0.0f);  // never from a preset
    EXPECT_EQ (processor.getGrStripRange(), -4);              // the file has none
    EXPECT_TRUE (PluginProcessorTestAccess::snapRequested (processor).load());

    // The active slot and the baseline take the applied settings.
    EXPECT_EQ (processor.abSlots().name[0], juce::String ("Sparse"));
    EXPECT_EQ (processor.abSlots().slot[0].params, processor.captureSlotState().params);
    EXPECT_EQ (processor.getBaselineValues(), processor.snapshotParameters());
}

TEST (PresetApplication, ABypassValueInThePresetIsApplied)
{
    PluginProcessor processor;
    PresetSnapshot preset;
    preset.params = { { ids::bypass, 1.0f } };
    processor.applyPresetWithDefaults (preset, "Bypassed");
    EXPECT_FLOAT_EQ (valueOf (processor, ids::bypass), 1.0f);
}

TEST (PresetApplication, APresetEqualToTheSettingsChangesNoParameterButStillSnapsStoresAndSetsTheRange)
{
    PluginProcessor processor;
    setAll (processor, unusualSettings());
    const auto same = processor.makePresetFromCurrentState ("Same", {});
    PluginProcessorTestAccess::snapRequested (processor) = false;
    processor.setExtra ("junk", ids::grStripMaxRange, ids::extra);

    HostLog log (processor);
    processor.applyPresetWithDefaults (same, "Same");

    EXPECT_TRUE (log.events.empty());
    EXPECT_TRUE (PluginProcessorTestAccess::snapRequested (processor).load());
    EXPECT_EQ (processor.getExtra (ids::grStripMaxRange), juce::String ("-4"));
    EXPECT_EQ (processor.abSlots().name[0], juce::String ("Same"));
}

TEST (PresetApplication, TheCurrentStateAsAPresetHoldsBypassButNoNonPresetParameters)
{
    PluginProcessor processor;
    setAll (processor, unusualSettings());
    setValue (processor, ids::match, 1.0f);
    processor.setExtra (-9, ids::grStripMaxRange, ids::extra);
    processor.setExtra (true, ids::meterRef51, ids::extra);

    const auto preset = processor.makePresetFromCurrentState ("Warm" + ids::displaySeparator + "MID", "Saved in MID mode. Soft.");

    EXPECT_EQ (preset.params, presetValues (processor));
    EXPECT_EQ (preset.params.count (ids::bypass), 1u);
    for (const auto* id : { &ids::match, &ids::gainReduction, &ids::dumpInfo })
        EXPECT_EQ (preset.params.count (*id), 0u) << *id;

    EXPECT_EQ (preset.extras, (std::map<juce::String, juce::String> { { ids::grStripMaxRange, "-9" } }));
    EXPECT_EQ (preset.name, juce::String ("Warm"));
    EXPECT_EQ (preset.note, juce::String ("Soft."));
    EXPECT_FALSE (preset.hasChannelMode);

    const auto slotState = processor.captureSlotState();
    EXPECT_EQ (slotState.params.count (ids::bypass), 0u);
    EXPECT_TRUE (slotState.extras.empty());
    EXPECT_TRUE (slotState.name.isEmpty());
}

TEST (PresetApplication, LoadingAFileKeepsTheBackPointAndRecordsTheFile)
{
    PluginProcessor processor;
    const auto path = writePreset ("Punch.V19Preset", { { ids::gain, 4.0f }, { ids::bypass, 1.0f } },
                                   { { ids::grStripMaxRange, "-15" } });

    EXPECT_FALSE (processor.presetSession().loadPresetFile (path + ".missing"));
    EXPECT_FALSE (processor.presetSession().getBackPoint().held);

    ASSERT_TRUE (processor.presetSession().loadPresetFile (path));
    EXPECT_FLOAT_EQ (valueOf (processor, ids::gain), 4.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::bypass), 1.0f);
    EXPECT_EQ (processor.getGrStripRange(), -15);
    EXPECT_EQ (processor.getLoadedPresetPath(), path);
    EXPECT_EQ (processor.getLoadedPresetName(), juce::String ("Punch"));
    EXPECT_EQ (processor.getLoadedPresetTime(), platform::modificationTimeMs (juce::File (path)));
    EXPECT_TRUE (processor.presetSession().getBackPoint().held);
    EXPECT_EQ (processor.baselineGeneration.load(), 0); // only restores count
}

TEST (PresetApplication, BackToRestoresExactlyWhatWasThereOnce)
{
    PluginProcessor processor;
    setAll (processor, unusualSettings());
    processor.setExtra (-10, ids::grStripMaxRange, ids::extra);
    const auto first = writePreset ("First.V19Preset", { { ids::gain, 2.0f } });
    processor.setLoadedPresetIdentity (first, "First", 5);
    const auto before = presetValues (processor);

    const auto second = writePreset ("Second.V19Preset", { { ids::gain, -8.0f }, { ids::bypass, 0.0f } });
    ASSERT_TRUE (processor.presetSession().loadPresetFile (second));
    ASSERT_NE (presetValues (processor), before);

    ASSERT_TRUE (processor.restoreBackPoint());
    EXPECT_EQ (presetValues (processor), before); // bypass included
    EXPECT_EQ (processor.getGrStripRange(), -10);
    EXPECT_EQ (processor.getLoadedPresetPath(), first);
    EXPECT_EQ (processor.getLoadedPresetName(), juce::String ("First"));
    EXPECT_EQ (processor.getLoadedPresetTime(), 5);
    EXPECT_EQ (processor.abSlots().name[0], juce::String ("First"));

    EXPECT_FALSE (processor.restoreBackPoint());
    EXPECT_EQ (presetValues (processor), before);
}

TEST (PresetApplication, BackToWithoutALoadedPresetShowsInit)
{
    PluginProcessor processor;
    processor.setLoadedPresetIdentity ({}, {}, 0); // the constructor loaded the Default by name
    processor.captureBackPoint();
    setValue (processor, ids::trim, -3.0f);

    ASSERT_TRUE (processor.restoreBackPoint());
    EXPECT_FLOAT_EQ (valueOf (processor, ids::trim), 0.0f);
    EXPECT_EQ (processor.getLoadedPresetName(), juce::String ("INIT"));
}

namespace
{
// Each test starts and ends with no Default in the bank: they write Defaults of their own,
// which every later processor of a run would apply.
class StartupDefault : public testing::Test
{
protected:
    void SetUp() override { removeDefault(); }
    void TearDown() override { removeDefault(); }
    static void removeDefault() { juce::File (DefaultPreset::path()).deleteRecursively(); }
};
} // namespace

TEST_F (StartupDefault, ANewInstanceWritesAMissingDefaultFromItsParameterDefaults)
{
    const juce::File defaultFile (DefaultPreset::path());
    ASSERT_FALSE (defaultFile.exists());

    PluginProcessor processor;
    {
        const juce::ScopedLock lock (processor.stateLock);
        EXPECT_TRUE (processor.pendingMessage.isEmpty());
    }

    PresetSnapshot written;
    ASSERT_TRUE (PresetFile::read (defaultFile.getFullPathName(), written));
    EXPECT_FLOAT_EQ (written.params.at (ids::ceiling), -1.0f);
    EXPECT_FLOAT_EQ (written.params.at (ids::composure), 50.0f);
    EXPECT_EQ (written.params.count (ids::match), 0u);
    EXPECT_TRUE (written.note.startsWith ("Loaded on every new instance of V19 Zelna."));
}

TEST_F (StartupDefault, AFolderInTheDefaultsPlaceLeavesAMessageForTheFirstEditor)
{
    ASSERT_TRUE (juce::File (DefaultPreset::path()).createDirectory());
    PluginProcessor processor;
    const juce::ScopedLock lock (processor.stateLock);
    EXPECT_EQ (processor.pendingMessage, juce::String ("The Default is a folder. Remove it."));
}

TEST_F (StartupDefault, OutsideAaxTheDefaultIsAppliedOnceKeepingBypassAndFillsBothSlots)
{
    writePreset ("Default.V19Preset", { { ids::gain, -2.0f }, { ids::bypass, 1.0f }, { ids::energy, 80.0f } },
                 { { ids::grStripMaxRange, "-8" } });

    PluginProcessor processor;

    EXPECT_TRUE (processor.presetSession().hasTriedDefaultPreset());
    EXPECT_FLOAT_EQ (valueOf (processor, ids::gain), -2.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::energy), 80.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::bypass), 0.0f); // the Default never changes bypass
    EXPECT_EQ (processor.getGrStripRange(), -8);
    EXPECT_EQ (processor.getLoadedPresetName(), juce::String ("Default"));
    EXPECT_TRUE (processor.getLoadedPresetPath().isEmpty());

    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE (processor.abSlots().hasContent[i]);
        EXPECT_EQ (processor.abSlots().name[i], juce::String ("Default"));
        EXPECT_FLOAT_EQ (processor.abSlots().slot[i].params.at (ids::gain), -2.0f);
    }
    EXPECT_EQ (processor.getBaselineValues(), processor.snapshotParameters());

    // Once per instance.
    setValue (processor, ids::gain, 5.0f);
    processor.applyDefaultPresetOnce();
    EXPECT_FLOAT_EQ (valueOf (processor, ids::gain), 5.0f);
}

TEST_F (StartupDefault, ADefaultWithoutParameterValuesAppliesNothing)
{
    juce::XmlElement widthOnly (ids::treeType);
    PresetFile::setIntExtra (widthOnly, ids::windowWidth, 900);
    juce::File (DefaultPreset::path()).getParentDirectory().createDirectory();
    ASSERT_TRUE (juce::File (DefaultPreset::path()).replaceWithData (blobOf (widthOnly).getData(), blobOf (widthOnly).getSize()));

    PluginProcessor processor;
    EXPECT_TRUE (processor.presetSession().hasTriedDefaultPreset());
    EXPECT_TRUE (processor.getLoadedPresetName().isEmpty());
    EXPECT_FALSE (processor.abSlots().hasContent[0]);
}
