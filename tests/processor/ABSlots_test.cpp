#include "tests/processor/ProcessorStateSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScopedWrapperType.h"

using namespace state_test;

namespace
{
// Under AAX the constructor applies no Default, so both slots start empty.
class EmptySlots : public testing::Test
{
protected:
    std::unique_ptr<PluginProcessor> make()
    {
        const ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX);
        return std::make_unique<PluginProcessor>();
    }

    std::unique_ptr<PluginProcessor> owner = make();
    PluginProcessor& processor = *owner;
    ABSlotStore& slots = processor.abSlots();
};
} // namespace

TEST_F (EmptySlots, ANewStoreHoldsNothingUnderAax)
{
    EXPECT_FALSE (slots.hasContent[0]);
    EXPECT_FALSE (slots.hasContent[1]);
    EXPECT_EQ (slots.active, 0);
    EXPECT_EQ (slots.name[0], juce::String ("INIT"));
    EXPECT_EQ (slots.name[1], juce::String ("INIT"));
}

TEST_F (EmptySlots, SwitchingToTheActiveSlotOrToNoSlotDoesNothing)
{
    setValue (processor, ids::gain, 2.0f);
    for (int target : { 0, 2, -1 })
    {
        EXPECT_EQ (slots.switchTo (target), 0) << target;
        EXPECT_FALSE (slots.hasContent[0]);
        EXPECT_FALSE (slots.hasContent[1]);
        EXPECT_EQ (slots.active, 0);
    }
    EXPECT_FLOAT_EQ (valueOf (processor, ids::gain), 2.0f);
}

TEST_F (EmptySlots, TheFirstSwitchCopiesTheSlotLeftAndSwitchingBackAppliesItWithBypassKept)
{
    setAll (processor, { { ids::gain, 2.0f }, { ids::trim, -1.0f } });
    const auto preset = writePreset ("Mine.V19Preset", {});
    processor.setLoadedPresetIdentity (preset, "Mine", 7);
    slots.name[0] = "Mine";
    slots.values[0] = { { ids::gain, 2.0f } };

    HostLog log (processor);
    EXPECT_EQ (slots.switchTo (1), 1);
    EXPECT_TRUE (log.events.empty()); // the parameters stay as they are
    EXPECT_EQ (slots.active, 1);
    EXPECT_EQ (slots.slot[1].params, processor.captureSlotState().params);
    EXPECT_EQ (slots.slot[1].params, slots.slot[0].params);
    EXPECT_EQ (slots.name[1], juce::String ("Mine"));
    EXPECT_EQ (slots.values[1], slots.values[0]);
    EXPECT_EQ (slots.ref[1].path, preset);
    EXPECT_EQ (slots.ref[1].fileTime, 7);

    // On B: other settings, another preset, bypass on.
    setAll (processor, { { ids::gain, -5.0f }, { ids::bypass, 1.0f } });
    processor.setLoadedPresetIdentity ("/elsewhere/Other.V19Preset", "Other", 9);

    EXPECT_EQ (slots.switchTo (0), 2);
    EXPECT_EQ (slots.active, 0);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::gain), 2.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::trim), -1.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::bypass), 1.0f);
    EXPECT_EQ (processor.getLoadedPresetInfo().path, preset);
    EXPECT_EQ (processor.getLoadedPresetInfo().name, juce::String ("Mine"));
    EXPECT_EQ (processor.getLoadedPresetInfo().fileTime, 7);

    // B kept what was left there.
    EXPECT_FLOAT_EQ (slots.slot[1].params.at (ids::gain), -5.0f);
    EXPECT_EQ (slots.ref[1].name, juce::String ("Other"));
}

TEST_F (EmptySlots, CopyPutsTheLiveSettingsWithTheActiveNameAndBaselineIntoTheOtherSlot)
{
    setValue (processor, ids::grip, 80.0f);
    processor.setLoadedPresetIdentity ("/bank/Grippy.V19Preset", "Grippy", 3);
    slots.name[0] = "Grippy*";
    slots.values[0] = { { ids::grip, 70.0f } };

    slots.copyActiveToOther();

    EXPECT_EQ (slots.active, 0);
    EXPECT_TRUE (slots.hasContent[1]);
    EXPECT_FALSE (slots.hasContent[0]);
    EXPECT_FLOAT_EQ (slots.slot[1].params.at (ids::grip), 80.0f);
    EXPECT_EQ (slots.name[1], juce::String ("Grippy*"));
    EXPECT_EQ (slots.values[1], slots.values[0]);
    EXPECT_EQ (slots.ref[1].path, juce::String ("/bank/Grippy.V19Preset"));
}

TEST_F (EmptySlots, SlotValuesClampTheIndex)
{
    slots.values[0] = { { ids::gain, 1.0f } };
    slots.values[1] = { { ids::gain, 2.0f } };
    EXPECT_EQ (slots.getSlotValues (-3), slots.values[0]);
    EXPECT_EQ (slots.getSlotValues (7), slots.values[1]);
}

namespace
{
struct ToleranceCase
{
    const char* name;
    friend void PrintTo (const ToleranceCase& c, std::ostream* os) { *os << c.name; }

    float slotValue, compared;
    bool differs;
};

class SlotToleranceTest : public EmptySlots, public testing::WithParamInterface<ToleranceCase>
{
};
} // namespace

TEST_P (SlotToleranceTest, TheOtherSlotDiffersOnlyBeyondTheTolerance)
{
    slots.slot[1].params = { { ids::composure, GetParam().slotValue } };
    slots.hasContent[1] = true;
    EXPECT_EQ (slots.otherSlotDiffers ({ { ids::composure, GetParam().compared } }), GetParam().differs);
}

INSTANTIATE_TEST_SUITE_P (Values, SlotToleranceTest,
                          testing::Values (ToleranceCase { "fifty_within", 50.0f, 50.0004f, false },
                                           ToleranceCase { "fifty_beyond", 50.0f, 50.0006f, true },
                                           ToleranceCase { "fifty_below_beyond", 50.0f, 49.9994f, true },
                                           ToleranceCase { "small_value_within", 0.2f, 0.200009f, false },
                                           ToleranceCase { "small_value_beyond", 0.2f, 0.200011f, true },
                                           ToleranceCase { "equal", -24.0f, -24.0f, false }),
                          CaseName());

TEST_F (EmptySlots, OnlyIdsOnBothSidesCountAndBypassAndMatchNeverDo)
{
    EXPECT_FALSE (slots.otherSlotDiffers ({ { ids::gain, 9.0f } })); // an empty slot

    slots.switchTo (1);
    slots.switchTo (0); // B now holds the live settings
    auto live = processor.snapshotParameters();
    EXPECT_FALSE (slots.otherSlotDiffers (live));

    live[ids::bypass] = 1.0f - live[ids::bypass];
    live[ids::match] = 1.0f - live[ids::match];
    live.erase (ids::gain);
    live["qm_v19_unknown_s"] = 1.0f;
    EXPECT_FALSE (slots.otherSlotDiffers (live));

    live[ids::trim] += 1.0f;
    EXPECT_TRUE (slots.otherSlotDiffers (live));
}

namespace
{
juce::MemoryBlock stateNamed (const char* name, float gain)
{
    juce::XmlElement xml (ids::treeType);
    xml.setAttribute (ids::loadedName, name);
    auto* param = xml.createNewChildElement (ids::param);
    param->setAttribute (ids::idAttribute, ids::gain);
    param->setAttribute (ids::valueAttribute, gain);
    auto* baseline = xml.createNewChildElement (ids::presetBaseline);
    auto* v = baseline->createNewChildElement (ids::baselineEntry);
    v->setAttribute (ids::idAttribute, ids::trim);
    v->setAttribute (ids::baselineValueAttribute, -2.0);
    return blobOf (xml);
}
} // namespace

TEST_F (EmptySlots, ARestoreKeepsAnOtherSlotThatHeldDifferentSettings)
{
    slots.switchTo (1);
    setValue (processor, ids::grip, 10.0f);
    slots.switchTo (0); // B: Grip 10; A, live: Grip 50

    restore (processor, stateNamed ("Restored", 4.0f));

    EXPECT_EQ (slots.active, 0);
    EXPECT_EQ (slots.name[0], juce::String ("Restored"));
    EXPECT_FLOAT_EQ (slots.slot[0].params.at (ids::gain), 4.0f);
    EXPECT_FLOAT_EQ (slots.values[0].at (ids::trim), -2.0f); // the restored baseline
    EXPECT_FLOAT_EQ (slots.slot[1].params.at (ids::grip), 10.0f);
    EXPECT_NE (slots.name[1], juce::String ("Restored"));
}

TEST_F (EmptySlots, ARestorePutsTheStateInBothSlotsWhenTheOtherIsEmptyOrTheSame)
{
    restore (processor, stateNamed ("First", 4.0f));
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE (slots.hasContent[i]);
        EXPECT_EQ (slots.name[i], juce::String ("First"));
        EXPECT_FLOAT_EQ (slots.slot[i].params.at (ids::gain), 4.0f);
        EXPECT_FLOAT_EQ (slots.values[i].at (ids::trim), -2.0f);
    }

    // B equals what is live (within the tolerance): both slots again.
    slots.slot[1].params[ids::gain] = 4.00001f;
    restore (processor, stateNamed ("Second", -1.0f));
    EXPECT_EQ (slots.name[1], juce::String ("Second"));
    EXPECT_FLOAT_EQ (slots.slot[1].params.at (ids::gain), -1.0f);
}

TEST_F (EmptySlots, ARestoreWithoutABaselineLeavesTheSlotsTheLiveValues)
{
    juce::XmlElement xml (ids::treeType);
    restore (processor, blobOf (xml));
    EXPECT_EQ (slots.name[0], juce::String ("INIT"));
    EXPECT_EQ (slots.values[0], processor.snapshotParameters());
    EXPECT_EQ (slots.values[1], processor.snapshotParameters());
}

TEST_F (EmptySlots, RenamingAFolderRepointsOnlyTheSlotsInsideIt)
{
    slots.ref[0] = { "/bank/Elsewhere/A.V19Preset", "A", 1 };
    slots.ref[1] = { "/bank/Live/Sub/B.V19Preset", "B", 2 };

    slots.replacePresetPath ("/bank/Live", "/bank/Stage", {}, 0, 0);
    EXPECT_EQ (slots.ref[0].path, juce::String ("/bank/Elsewhere/A.V19Preset"));
    EXPECT_EQ (slots.ref[1].path, juce::String ("/bank/Stage/Sub/B.V19Preset"));
    EXPECT_EQ (slots.ref[1].name, juce::String ("B"));

    slots.ref[0] = {};
    slots.replacePresetPath ("", "/bank/New", "New", 0, 0);
    slots.replacePresetPath ("/bank", "/bank2", "New", 0, 0);
    EXPECT_EQ (slots.ref[0].path, juce::String());
    EXPECT_EQ (slots.ref[0].name, juce::String());
}

TEST_F (EmptySlots, RenamingAPresetRenamesTheShownNameOnlyWhereItWasThePresetsOwn)
{
    slots.ref[0] = { "/bank/Warm.V19Preset", "Warm", 10 };
    slots.ref[1] = { "/bank/Warm.V19Preset", "Warm", 10 };
    slots.name[0] = "Warm";
    slots.name[1] = "Warm (edited)";

    slots.replacePresetPath ("/bank/Warm.V19Preset", "/bank/Hot.V19Preset", "Hot", 10, 20);

    EXPECT_EQ (slots.name[0], juce::String ("Hot"));
    EXPECT_EQ (slots.name[1], juce::String ("Warm (edited)"));
    for (const auto& r : slots.ref)
    {
        EXPECT_EQ (r.path, juce::String ("/bank/Hot.V19Preset"));
        EXPECT_EQ (r.name, juce::String ("Hot"));
        EXPECT_EQ (r.fileTime, 20);
    }
}

TEST_F (EmptySlots, AContentRewriteRefreshesOnlyAMatchingFileTime)
{
    slots.ref[0] = { "/bank/Warm.V19Preset", "Warm", 10 };
    slots.ref[1] = { "/bank/Warm.V19Preset", "Warm", 11 };

    slots.replacePresetPath ("/bank/Warm.V19Preset", "/bank/Warm.V19Preset", {}, 10, 30);

    EXPECT_EQ (slots.ref[0].fileTime, 30);
    EXPECT_EQ (slots.ref[1].fileTime, 11);
    EXPECT_EQ (slots.ref[0].name, juce::String ("Warm"));
}
