#include "presets/PresetBank.h"
#include "tests/presets/PresetTestSupport.h"
#include "tests/processor/ProcessorStateSupport.h"
#include "tests/processor/support/PluginProcessorTestAccess.h"
#include "tests/support/CaseName.h"
#include "tests/support/DispatchingThreads.h"

using namespace state_test;

namespace
{
// A processor with everything the saved state carries set away from its defaults.
struct LivedInProcessor
{
    LivedInProcessor()
    {
        setAll (processor, unusualSettings());
        processor.setExtra (-12, ids::grStripMaxRange, ids::extra);
        processor.setExtra (true, ids::meterRef51, ids::extra);
        processor.setExtra ("kept as it is", "qm_v19_future_key", ids::extra);
        processor.setExtra (true, ids::linkState, ids::extra);
        processor.parameters.state.setProperty (ids::windowWidth, 912, nullptr);
        PluginProcessorTestAccess::linkLag (processor) = 12;

        presetPath = writePreset ("Live/Warm.V19Preset", { { ids::gain, 1.0f } });
        processor.setLoadedPresetIdentity (presetPath, "Warm", 1234);

        // The user has moved Gain since loading: the baseline still says 1.
        auto baseline = processor.snapshotParameters();
        baseline[ids::gain] = 1.0f;
        processor.updateBaselineIfChanged (baseline, processor.baselineGeneration.load());
    }

    PluginProcessor processor;
    juce::String presetPath;
};

juce::String baselineEntryValue (juce::XmlElement& xml, const juce::String& id)
{
    auto* baseline = xml.getChildByName (ids::presetBaseline);
    auto* v = baseline == nullptr ? nullptr : entry (*baseline, ids::baselineEntry, id);
    return v == nullptr ? juce::String ("(none)") : v->getStringAttribute (ids::baselineValueAttribute);
}
} // namespace

TEST (SavedState, EverythingSurvivesARoundTripIntoANewInstanceAndTheSlotsAreSeeded)
{
    LivedInProcessor source;
    const auto blob = saveState (source.processor);

    PluginProcessor restored;
    restore (restored, blob);

    EXPECT_EQ (restored.snapshotParameters(), source.processor.snapshotParameters());
    EXPECT_FLOAT_EQ (valueOf (restored, ids::bypass), 1.0f);

    EXPECT_EQ (restored.getExtra (ids::grStripMaxRange), juce::String ("-12"));
    EXPECT_EQ (restored.getExtra (ids::meterRef51), juce::String ("1"));
    EXPECT_EQ (restored.getExtra ("qm_v19_future_key"), juce::String ("kept as it is"));
    EXPECT_EQ (restored.savedWindowWidth.load(), 912);
    EXPECT_EQ (PluginProcessorTestAccess::linkLag (restored).load(), 12);
    EXPECT_TRUE (restored.isKeyLinkOn());

    EXPECT_EQ (restored.getLoadedPresetPath(), source.presetPath);
    EXPECT_EQ (restored.getLoadedPresetName(), juce::String ("Warm"));
    EXPECT_EQ (restored.getLoadedPresetTime(), 1234);
    EXPECT_EQ (restored.getBaselineValues(), source.processor.getBaselineValues());
    EXPECT_FLOAT_EQ (restored.getBaselineValues().at (ids::gain), 1.0f);
    EXPECT_EQ (restored.baselineGeneration.load(), 1);
    EXPECT_FALSE (restored.presetSession().getBackPoint().held);

    // The new instance's B held only what was live before (its Default): both slots take the
    // restored state, with its name, baseline and preset.
    const auto& slots = restored.abSlots();
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (slots.hasContent[(size_t) i]);
        EXPECT_EQ (slots.name[(size_t) i], juce::String ("Warm"));
        EXPECT_EQ (slots.values[(size_t) i], restored.getBaselineValues());
        EXPECT_EQ (slots.slot[(size_t) i].params, restored.captureSlotState().params);
        EXPECT_EQ (slots.ref[(size_t) i].path, source.presetPath);
    }
    EXPECT_EQ (slots.active, 0);

    // Saving the restored instance again gives the same bytes.
    EXPECT_EQ (saveState (restored), blob);
}

TEST (SavedState, TheBlobIsJuceBinaryXmlWithTheRootPropertiesAndOnlyTheBaselineThatDiffers)
{
    LivedInProcessor source;
    const auto blob = saveState (source.processor);

    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (blob.getData()), 4), juce::String ("VC2!"));
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (blob.begin() + 4), blob.getSize() - 9);
    EXPECT_EQ (blob[blob.getSize() - 1], 0);

    auto xml = stateXml (source.processor);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName (ids::treeType));
    EXPECT_EQ (xml->getStringAttribute (ids::loadedName), juce::String ("Warm"));
    EXPECT_EQ (xml->getStringAttribute (ids::loadedPath), juce::String ("Live/Warm.V19Preset"));
    EXPECT_EQ (xml->getStringAttribute (ids::loadedMtime), juce::String ("1234"));
    EXPECT_EQ (xml->getIntAttribute (ids::stateFormat), 1);
    EXPECT_EQ (xml->getIntAttribute (ids::versionCode), 66565);
    EXPECT_EQ (xml->getChildByName (ids::abSlots), nullptr);

    // Gain's baseline differs from the saved value; the others equal it and are left out.
    EXPECT_EQ (baselineEntryValue (*xml, ids::gain), juce::String ("1"));
    EXPECT_EQ (baselineEntryValue (*xml, ids::trim), juce::String ("(none)"));
    EXPECT_EQ (baselineEntryValue (*xml, ids::match), juce::String ("(none)"));
    EXPECT_EQ (xml->getChildByName (ids::presetBaseline)->getNumChildElements(), 1);
}

TEST (SavedState, MatchIsAlwaysSavedOff)
{
    PluginProcessor processor;
    setValue (processor, ids::match, 1.0f);
    ASSERT_FLOAT_EQ (valueOf (processor, ids::match), 1.0f);

    auto xml = stateXml (processor);
    ASSERT_NE (entry (*xml, ids::param, ids::match), nullptr);
    EXPECT_EQ (entry (*xml, ids::param, ids::match)->getDoubleAttribute (ids::valueAttribute, -1.0), 0.0);

    PluginProcessor restored;
    restore (restored, blobOf (*xml));
    EXPECT_FLOAT_EQ (valueOf (restored, ids::match), 0.0f);
}

TEST (SavedState, OnlyALinkLagAboveTheDefaultIsSaved)
{
    PluginProcessor processor;

    PluginProcessorTestAccess::linkLag (processor) = 12;
    auto xml = stateXml (processor);
    ASSERT_NE (entry (*xml, ids::extra, ids::linkLag), nullptr);
    EXPECT_EQ (entry (*xml, ids::extra, ids::linkLag)->getStringAttribute (ids::valueAttribute), juce::String ("12"));

    // An entry left in the tree by an earlier restore goes when the lag is back at 8.
    processor.setExtra (12, ids::linkLag, ids::extra);
    PluginProcessorTestAccess::linkLag (processor) = 8;
    EXPECT_EQ (entry (*stateXml (processor), ids::extra, ids::linkLag), nullptr);
}

namespace
{
struct RefusedBlob
{
    const char* name;
    friend void PrintTo (const RefusedBlob& c, std::ostream* os) { *os << c.name; }

    std::function<juce::MemoryBlock (const juce::MemoryBlock& valid)> make;
};

juce::MemoryBlock rawBytes (const std::string& bytes) { return { bytes.data(), bytes.size() }; }

juce::MemoryBlock blobFromText (const std::string& xmlText)
{
    const auto bytes = ::blobOf (xmlText);
    return { bytes.data(), bytes.size() };
}

// A valid state of exactly `size` bytes: the XML grows by an attribute until the blob fits.
juce::MemoryBlock validStateOfSize (size_t size)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<V19Zelna pad=\"";
    const std::string tail = "\"><PARAM id=\"qm_v19_gain_s\" value=\"6.0\"/></V19Zelna>";
    const auto padding = size - 9 - head.size() - tail.size();
    return blobFromText (head + std::string (padding, 'x') + tail);
}

std::string nested (int levels)
{
    std::string text = "<V19Zelna>";
    for (int i = 0; i < levels; ++i)
        text += "<EXTRA>";
    for (int i = 0; i < levels; ++i)
        text += "</EXTRA>";
    return text + "<PARAM id=\"qm_v19_gain_s\" value=\"6.0\"/></V19Zelna>";
}

class RefusedBlobTest : public testing::TestWithParam<RefusedBlob>
{
};
} // namespace

TEST_P (RefusedBlobTest, LeavesTheProcessorAsItWas)
{
    LivedInProcessor lived;
    auto& processor = lived.processor;
    const auto valid = saveState (processor);
    const auto values = processor.snapshotParameters();
    const auto name = processor.getLoadedPresetName();

    const auto bad = GetParam().make (valid);
    processor.setStateInformation (bad.getData(), (int) bad.getSize());

    EXPECT_EQ (processor.baselineGeneration.load(), 0);
    EXPECT_EQ (processor.snapshotParameters(), values);
    EXPECT_EQ (processor.getLoadedPresetName(), name);
    EXPECT_EQ (processor.getLoadedPresetPath(), lived.presetPath);
    EXPECT_EQ (saveState (processor), valid);
}

INSTANTIATE_TEST_SUITE_P (
    Blobs, RefusedBlobTest,
    testing::Values (
        RefusedBlob { "empty", [] (auto&) { return juce::MemoryBlock(); } },
        RefusedBlob { "truncated", [] (auto& valid) { return juce::MemoryBlock (valid.getData(), valid.getSize() / 2); } },
        RefusedBlob { "header_only", [] (auto& valid) { return juce::MemoryBlock (valid.getData(), 8); } },
        RefusedBlob { "one_byte_too_large", [] (auto&) { return validStateOfSize (65537); } },
        RefusedBlob { "wrong_root", [] (auto&) { return blobFromText ("<OtherPlugin><PARAM id=\"qm_v19_gain_s\" value=\"6\"/></OtherPlugin>"); } },
        RefusedBlob { "nested_65_deep", [] (auto&) { return blobFromText (nested (64)); } },
        RefusedBlob { "nested_100000_deep", [] (auto&) { return blobFromText (nested (100000)); } },
        RefusedBlob { "doctype", [] (auto&) { return blobFromText ("<!DOCTYPE V19Zelna [<!ENTITY a \"b\">]><V19Zelna/>"); } },
        RefusedBlob { "plain_xml_without_header", [] (auto&) { return bytesOf ("<V19Zelna><PARAM id=\"qm_v19_gain_s\" value=\"6\"/></V19Zelna>"); } },
        RefusedBlob { "garbage", [] (auto&) { return rawBytes ("VC2!\xff\xff\xff\x7fnot xml at all"); } },
        RefusedBlob { "unparsable_xml", [] (auto&) { return blobFromText ("<V19Zelna><PARAM id=\"x\"</V19Zelna>"); } }),
    CaseName());

TEST (SavedState, TheSizeLimitIsInclusiveAndTheRootTagIgnoresCase)
{
    {
        PluginProcessor processor;
        restore (processor, validStateOfSize (65536));
        EXPECT_EQ (processor.baselineGeneration.load(), 1);
        EXPECT_FLOAT_EQ (valueOf (processor, ids::gain), 6.0f);
    }
    {
        PluginProcessor processor;
        restore (processor, blobFromText ("<v19zelna><PARAM id=\"qm_v19_gain_s\" value=\"-2.5\"/></v19zelna>"));
        EXPECT_EQ (processor.baselineGeneration.load(), 1);
        EXPECT_FLOAT_EQ (valueOf (processor, ids::gain), -2.5f);
        // Saved back under the tree's own tag.
        EXPECT_TRUE (stateXml (processor)->hasTagName (ids::treeType));
    }
}

TEST (SavedState, NonFiniteValuesRestoreAsDefaultsAndNonFiniteBaselineEntriesAreDropped)
{
    PluginProcessor processor;
    setAll (processor, unusualSettings());

    restore (processor, blobFromText ("<V19Zelna>"
                                      "<PARAM id=\"qm_v19_gain_s\" value=\"nan\"/>"
                                      "<PARAM id=\"qm_v19_composure_s\" value=\"inf\"/>"
                                      "<PARAM id=\"qm_v19_grip_s\" value=\"-inf\"/>"
                                      "<PARAM id=\"qm_v19_energy_s\" value=\"1e300\"/>"
                                      "<PARAM id=\"qm_v19_ceiling_s\" value=\"-3\"/>"
                                      "<PresetBaseline><V id=\"qm_v19_trim_s\" v=\"nan\"/><V id=\"qm_v19_ceiling_s\" v=\"-6\"/>"
                                      "<V id=\"qm_v19_unknown_s\" v=\"1\"/><V id=\"qm_v19_gain_s\"/></PresetBaseline>"
                                      "</V19Zelna>"));

    EXPECT_EQ (processor.baselineGeneration.load(), 1);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::gain), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::composure), 50.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::grip), 50.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::energy), 50.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::ceiling), -3.0f);

    const auto baseline = processor.getBaselineValues();
    EXPECT_FLOAT_EQ (baseline.at (ids::ceiling), -6.0f);
    EXPECT_FLOAT_EQ (baseline.at (ids::trim), valueOf (processor, ids::trim));
    EXPECT_FLOAT_EQ (baseline.at (ids::gain), 0.0f);
    EXPECT_EQ (baseline.count ("qm_v19_unknown_s"), 0u);
}

TEST (SavedState, ABaselineEqualToTheSavedValueIsNotWrittenAndRestoresAsTheParameterValue)
{
    PluginProcessor processor;
    setValue (processor, ids::trim, -2.0f);
    auto baseline = processor.snapshotParameters();
    baseline[ids::energy] = 12.25f;
    processor.updateBaselineIfChanged (baseline, 0);

    auto xml = stateXml (processor);
    EXPECT_EQ (baselineEntryValue (*xml, ids::trim), juce::String ("(none)"));
    EXPECT_EQ (baselineEntryValue (*xml, ids::energy), juce::String ("12.25"));

    PluginProcessor restored;
    restore (restored, blobOf (*xml));
    EXPECT_FLOAT_EQ (restored.getBaselineValues().at (ids::trim), -2.0f);
    EXPECT_FLOAT_EQ (restored.getBaselineValues().at (ids::energy), 12.25f);
}

TEST (SavedState, ALoadedPresetThatIsGoneIsRememberedNotLoaded)
{
    LivedInProcessor source;
    const auto blob = saveState (source.processor);
    ASSERT_TRUE (juce::File (source.presetPath).deleteFile());

    PluginProcessor restored;
    restore (restored, blob);

    EXPECT_EQ (restored.getLoadedPresetName(), juce::String ("Warm"));
    EXPECT_EQ (restored.getLoadedPresetPath(), juce::String());
    EXPECT_EQ (restored.getLoadedPresetTime(), 0);
    EXPECT_EQ (restored.getRememberedPresetPath(), source.presetPath);

    // Saved again, the remembered preset still travels with the state.
    EXPECT_EQ (stateXml (restored)->getStringAttribute (ids::loadedPath), juce::String ("Live/Warm.V19Preset"));
}

namespace
{
struct NameFallback
{
    const char* name;
    friend void PrintTo (const NameFallback& c, std::ostream* os) { *os << c.name; }

    const char* presetNameExtra;
    const char* expected;
};

class NameFallbackTest : public testing::TestWithParam<NameFallback>
{
};
} // namespace

TEST_P (NameFallbackTest, TheLoadedNameComesFromThePresetNameExtraWhenTheStateHasNone)
{
    PluginProcessor processor;
    juce::XmlElement xml (ids::treeType);
    auto* extra = xml.createNewChildElement (ids::extra);
    extra->setAttribute (ids::idAttribute, ids::presetName);
    extra->setAttribute (ids::valueAttribute, juce::CharPointer_UTF8 (GetParam().presetNameExtra));

    restore (processor, blobOf (xml));
    EXPECT_EQ (processor.getLoadedPresetName(), juce::String (juce::CharPointer_UTF8 (GetParam().expected)));
}

INSTANTIATE_TEST_SUITE_P (Names, NameFallbackTest,
                          testing::Values (NameFallback { "windows_path", "C:\\Users\\Me\\Presets\\Warm.V19Preset", "Warm" },
                                           NameFallback { "slash_path_lower_case_extension", "Live/Punch.v19preset", "Punch" },
                                           NameFallback { "plain_name", "Bright", "Bright" },
                                           NameFallback { "control_characters_removed", "Sof\x01t", "Soft" },
                                           NameFallback { "minus_one_means_none", "-1", "" },
                                           NameFallback { "extension_only", ".V19Preset", "" }),
                          CaseName());

namespace
{
struct LinkCase
{
    const char* name;
    friend void PrintTo (const LinkCase& c, std::ostream* os) { *os << c.name; }

    bool switchBefore;
    const char* linkState; // nullptr: no entry
    const char* linkLag;   // nullptr: no entry
    bool expectedSwitch;
    int expectedLag;
};

class KeyLinkRestoreTest : public testing::TestWithParam<LinkCase>
{
};
} // namespace

TEST_P (KeyLinkRestoreTest, SwitchAndLagComeFromTheState)
{
    const auto& c = GetParam();
    PluginProcessor processor;
    PluginProcessorTestAccess::keyLinkOn (processor) = c.switchBefore;

    juce::XmlElement xml (ids::treeType);
    for (const auto& [key, value] : { std::pair { &ids::linkState, c.linkState }, std::pair { &ids::linkLag, c.linkLag } })
    {
        if (value == nullptr)
            continue;
        auto* extra = xml.createNewChildElement (ids::extra);
        extra->setAttribute (ids::idAttribute, *key);
        extra->setAttribute (ids::valueAttribute, value);
    }

    restore (processor, blobOf (xml));

    EXPECT_EQ (processor.isKeyLinkOn(), c.expectedSwitch);
    EXPECT_EQ (PluginProcessorTestAccess::linkLag (processor).load(), c.expectedLag);
    EXPECT_EQ (processor.getExtra (ids::linkState), juce::String (c.linkState != nullptr ? c.linkState : c.switchBefore ? "1"
                                                                                                                        : "0"));
    EXPECT_EQ (PluginProcessorTestAccess::latencyUpdateRequested (processor).load(), c.linkState != nullptr);
}

INSTANTIATE_TEST_SUITE_P (
    States, KeyLinkRestoreTest,
    testing::Values (LinkCase { "no_entry_keeps_the_switch_on", true, nullptr, nullptr, true, 8 },
                     LinkCase { "no_entry_keeps_the_switch_off", false, nullptr, "20", false, 8 },
                     LinkCase { "on_without_lag_takes_the_default", false, "1", nullptr, true, 8 },
                     LinkCase { "off_with_lag_100_is_capped_at_64", true, "0", "100", false, 64 },
                     LinkCase { "off_with_lag_below_the_default_takes_the_default", false, "0", "3", false, 8 },
                     LinkCase { "on_with_lag_20", false, "1", "20", true, 20 },
                     LinkCase { "true_is_not_one", true, "true", "12", false, 12 }),
    CaseName());

TEST (SavedState, AStripRangeFromAStateIsCheckedLikeOneFromAPreset)
{
    for (const auto& [text, expected] : { std::pair { "-3e9", -4 }, std::pair { "-0.4", -4 }, std::pair { "-6.5", -6 } })
    {
        SCOPED_TRACE (text);
        PluginProcessor processor;
        juce::XmlElement xml (ids::treeType);
        auto* extra = xml.createNewChildElement (ids::extra);
        extra->setAttribute (ids::idAttribute, ids::grStripMaxRange);
        extra->setAttribute (ids::valueAttribute, text);

        restore (processor, blobOf (xml));
        EXPECT_EQ (processor.getGrStripRange(), expected);
        EXPECT_EQ (processor.getExtra (ids::grStripMaxRange), juce::String (expected));
    }
}

TEST (SavedState, RestoresOffTheMessageThreadSeedTheSlotsOnceWithTheLastNameAndTheFirstPriorValues)
{
    PluginProcessor processor;

    // B holds its own settings (Gain 5); A, active, is at the defaults.
    ASSERT_NE (processor.abSlots().switchTo (1), 0);
    setValue (processor, ids::gain, 5.0f);
    ASSERT_EQ (processor.abSlots().switchTo (0), 2);
    ASSERT_FLOAT_EQ (valueOf (processor, ids::gain), 0.0f);

    const auto stateWithGain = [] (float gain, const char* name) {
        juce::XmlElement xml (ids::treeType);
        xml.setAttribute (ids::loadedName, name);
        auto* param = xml.createNewChildElement (ids::param);
        param->setAttribute (ids::idAttribute, ids::gain);
        param->setAttribute (ids::valueAttribute, gain);
        return blobOf (xml);
    };

    // The second restore's prior values (Gain 5) equal B, the first's (the defaults) do not: a
    // seeding with the first restore's prior values keeps B.
    // The host keeps the message thread parked over both restores (each would park it anyway),
    // so that no seeding can run between them; meanwhile the slots are safe to look at.
    const auto nameBefore = processor.abSlots().name[0];
    juce::String nameBetween;
    float gainBetween = -1.0f;
    testing_support::DispatchingThreads host;
    host.start ([&] {
        const MessageThreadHold parked (true);
        restore (processor, stateWithGain (5.0f, "One"));
        restore (processor, stateWithGain (7.0f, "Two"));
        nameBetween = processor.abSlots().name[0];
        gainBetween = processor.abSlots().slot[0].params.at (ids::gain);
    });
    host.joinAll();

    EXPECT_EQ (nameBetween, nameBefore);
    EXPECT_FLOAT_EQ (gainBetween, 0.0f);

    PluginProcessorTestAccess::slotSeeder (processor).handleUpdateNowIfNeeded();

    EXPECT_EQ (processor.abSlots().name[0], juce::String ("Two"));
    EXPECT_FLOAT_EQ (processor.abSlots().slot[0].params.at (ids::gain), 7.0f);
    EXPECT_FLOAT_EQ (processor.abSlots().slot[1].params.at (ids::gain), 5.0f);
    EXPECT_FALSE (PluginProcessorTestAccess::slotSeeder (processor).isUpdatePending());
}
