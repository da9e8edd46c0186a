#include <gtest/gtest.h>

#include "platform/FileInfo.h"
#include "presets/AtomicXmlFile.h"
#include "presets/DefaultPreset.h"
#include "presets/PresetFile.h"
#include "presets/PresetValueText.h"
#include "presets/XmlBlob.h"
#include "processor/StringIds.h"
#include "tests/presets/PresetTestSupport.h"

namespace
{
PresetSnapshot fullSnapshot()
{
    PresetSnapshot s;
    s.name = "Ignored name";
    s.note = "Warm bus, gentle";
    s.tags = { " warm ", "", "bus", "  ", "warm" };
    s.params = { { ids::gain, 2.0f }, { ids::ceiling, -1.0f }, { ids::composure, 0.1f }, { ids::bypass, 1.0f }, { "unknown_param", 12.5f } };
    s.extras = { { ids::grStripMaxRange, "-6" }, { ids::linkState, "1" } };
    return s;
}

// The XML text of a file, for checking what was written.
juce::String xmlTextOf (const juce::String& path)
{
    const auto xml = readXmlFileGuarded (path);
    return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String();
}

std::string presetText (const std::string& children, const std::string& root = "V19Zelna fmt=\"1\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + ">" + children + "</" + root.substr (0, root.find (' ')) + ">";
}

class PresetFileTest : public ScratchBankTest
{
protected:
    bool readText (const std::string& xmlText, PresetSnapshot& out)
    {
        const auto path = bank.path ("Read Me.V19Preset");
        writeText (path, blobOf (xmlText));
        return PresetFile::read (path, out);
    }

    PresetSnapshot readChildren (const std::string& children)
    {
        PresetSnapshot out;
        EXPECT_TRUE (readText (presetText (children), out));
        return out;
    }
};
} // namespace

TEST_F (PresetFileTest, RoundTripOfEveryField)
{
    const auto path = bank.path ("Warm Bus.V19Preset");
    const auto written = fullSnapshot();
    ASSERT_TRUE (PresetFile::write (path, written, nullptr, false));

    PresetSnapshot back;
    back.note = "stale";
    ASSERT_TRUE (PresetFile::read (path, back));

    EXPECT_EQ (back.name, "Warm Bus");
    EXPECT_EQ (back.note, written.note);
    EXPECT_EQ (back.tags, juce::StringArray ({ "warm", "bus", "warm" }));
    EXPECT_EQ (back.fmt, 1);
    EXPECT_FALSE (back.hasChannelMode);
    EXPECT_EQ (back.channelMode, 0);
    EXPECT_EQ (back.params, written.params);
    // Only the extra-state keys travel with a preset.
    EXPECT_EQ (back.extras, (std::map<juce::String, juce::String> { { ids::grStripMaxRange, "-6" } }));
}

TEST_F (PresetFileTest, WritesChildrenInTheirOrder)
{
    const auto path = bank.path ("Order.V19Preset");
    ASSERT_TRUE (PresetFile::write (path, fullSnapshot(), nullptr, false));

    EXPECT_EQ (childSummary (path),
               juce::StringArray ({ "PARAM qm_v19_bypass_btn=1.0", "PARAM qm_v19_ceiling_s=-1.0",
                                    "PARAM qm_v19_composure_s=0.1000000014901161", "PARAM qm_v19_gain_s=2.0",
                                    "PARAM unknown_param=12.5", "EXTRA qm_v19_presetname=Ignored name",
                                    "EXTRA qm_v19_presetnote=Warm bus, gentle", "EXTRA qm_v19_presettags=warm, bus, warm",
                                    "EXTRA qm_v19_grstrip_maxrange=-6", "EXTRA qm_v19_versioncode=66565" }));
    EXPECT_TRUE (xmlTextOf (path).startsWith ("<V19Zelna fmt=\"1\">"));
}

TEST_F (PresetFileTest, ValueTextsFollowTheParameterRanges)
{
    RangedTestProcessor processor;
    PresetSnapshot s;
    s.params = { { "tenths", 1.0f }, { "signedTenths", -3.5f }, { "whole", 3.0f }, { "smooth", 0.25f }, { "thirds", 1.0f / 3.0f }, { "switch", 1.0f }, { "notAParameter", 2.0f } };

    const auto path = bank.path ("Ranged.V19Preset");
    ASSERT_TRUE (PresetFile::write (path, s, &processor, false));

    const auto summary = childSummary (path);
    EXPECT_EQ (summary[0], "PARAM notAParameter=2.0");
    EXPECT_EQ (summary[1], "PARAM signedTenths=-3.5");
    EXPECT_EQ (summary[2], "PARAM smooth=0.25");
    EXPECT_EQ (summary[3], "PARAM switch=1");
    EXPECT_EQ (summary[4], "PARAM tenths=1.0");
    EXPECT_EQ (summary[5], "PARAM thirds=0.333333");
    EXPECT_EQ (summary[6], "PARAM whole=3");

    // The snapped values are what is written: 3.14159 on a step of 1 is 3.
    s.params = { { "whole", 3.4f }, { "smooth", 3.0f }, { "signedTenths", -0.04f } };
    ASSERT_TRUE (PresetFile::write (path, s, &processor, false));
    EXPECT_EQ (childSummary (path)[0], "PARAM signedTenths=0.0");
    EXPECT_EQ (childSummary (path)[1], "PARAM smooth=3");
    EXPECT_EQ (childSummary (path)[2], "PARAM whole=3");
}

TEST (PresetValueText, DecimalsAndRounding)
{
    EXPECT_EQ (decimalsOfStep (0.1), 1);
    EXPECT_EQ (decimalsOfStep (1.0), 0);
    EXPECT_EQ (decimalsOfStep (0.25), 2);
    EXPECT_EQ (decimalsOfStep (0.0), 0);
    EXPECT_EQ (decimalsOfStep (-0.5), 1);
    EXPECT_EQ (decimalsOfStep ((double) (1.0f / 3.0f)), -1); // a float range's third has no decimal form
    EXPECT_EQ (decimalsOfStep ((double) 0.1f), 1);

    EXPECT_EQ (formatRounded (1.5, 2), "1.50");
    EXPECT_EQ (formatRounded (-0.125, 3), "-0.125");
    EXPECT_EQ (formatRounded (-3.4, 0), "-3");
    EXPECT_EQ (formatRounded (12.0, 0), "12");
    EXPECT_EQ (formatRounded (2.5, 0), "3");
    EXPECT_EQ (formatRounded (-2.5, 0), "-3");
    EXPECT_EQ (formatRounded (-0.0001, 2), "0.00");

    EXPECT_EQ (formatDecimal6 (0.5), "0.5");
    EXPECT_EQ (formatDecimal6 (3.0), "3");
    EXPECT_EQ (formatDecimal6 (1.0e-7), "0");
    EXPECT_EQ (formatDecimal6 (-1.0e-7), "0");
    EXPECT_EQ (formatDecimal6 (10.0), "10");
    EXPECT_EQ (formatDecimal6 (-24.123456789), "-24.123457");
}

namespace
{
struct ReadCase
{
    const char* name;
    std::string children;
    std::map<juce::String, float> params;
};

void PrintTo (const ReadCase& c, std::ostream* os) { *os << c.name; }

class PresetFileParams : public PresetFileTest, public ::testing::WithParamInterface<ReadCase>
{};

const ReadCase paramCases[] = {
    { "plain", R"(<PARAM id="a" value="1.5"/>)", { { "a", 1.5f } } },
    { "tag_in_other_case", R"(<param id="a" value="2"/><Param id="b" value="3"/>)", { { "a", 2.0f }, { "b", 3.0f } } },
    { "attribute_names_in_other_case", R"(<PARAM ID="a" value="1"/><PARAM id="b" Value="1"/>)", {} },
    { "inf_and_nan", R"(<PARAM id="a" value="inf"/><PARAM id="b" value="-inf"/><PARAM id="c" value="nan"/>)", {} },
    { "finite_double_beyond_float", R"(<PARAM id="a" value="1e300"/><PARAM id="b" value="-1e39"/>)", {} },
    { "float_limit_kept", R"(<PARAM id="a" value="3.4e38"/>)", { { "a", 3.4e38f } } },
    { "no_value", R"(<PARAM id="a"/>)", {} },
    { "empty_id", R"(<PARAM id="" value="1"/><PARAM value="1"/>)", {} },
    { "text_reads_as_zero", R"(<PARAM id="a" value="abc"/>)", { { "a", 0.0f } } },
    { "later_duplicate_wins", R"(<PARAM id="a" value="1"/><PARAM id="a" value="2"/>)", { { "a", 2.0f } } },
    { "other_children_ignored", R"(<OTHER id="a" value="1"/>text<EXTRA id="qm_v19_gain_s" value="1"/>)", {} },
};

TEST_P (PresetFileParams, ReadsFiniteValuesOnly)
{
    EXPECT_EQ (readChildren (GetParam().children).params, GetParam().params);
}

INSTANTIATE_TEST_SUITE_P (Cases, PresetFileParams, ::testing::ValuesIn (paramCases),
                          [] (const auto& c) { return std::string (c.param.name); });
} // namespace

TEST_F (PresetFileTest, ReadsExtras)
{
    const auto longNote = juce::String::repeatedString ("n", 1000);
    const auto s = readChildren ("<Extra id=\"qm_v19_presetnote\" value=\"" + longNote.toStdString() + "\"/>"
                                                                                                       R"(<EXTRA id="qm_v19_presettags" value=" a ,, b , ,a"/>)"
                                                                                                       R"(<EXTRA id="qm_v19_presetname" value="Other"/>)"
                                                                                                       R"(<EXTRA id="qm_v19_wwidth" value="900"/>)"
                                                                                                       R"(<EXTRA id="qm_v19_linkstate" value="1"/>)"
                                                                                                       R"(<EXTRA id="QM_V19_GRSTRIP_MAXRANGE" value="-9"/>)"
                                                                                                       R"(<EXTRA id="qm_v19_grstrip_maxrange" value="-3"/>)"
                                                                                                       R"(<EXTRA id="qm_v19_grstrip_maxrange" value="-5"/>)"
                                                                                                       R"(<EXTRA id="qm_v19_versioncode" value="-5"/>)");

    EXPECT_EQ (s.name, "Read Me");
    EXPECT_EQ (s.note, longNote.substring (0, 800));
    EXPECT_EQ (s.tags, juce::StringArray ({ "a", "b", "a" }));
    EXPECT_EQ (s.extras, (std::map<juce::String, juce::String> { { ids::grStripMaxRange, "-5" } }));
}

TEST_F (PresetFileTest, FormatNumber)
{
    PresetSnapshot s;
    ASSERT_TRUE (readText (presetText ("", "V19Zelna fmt=\"7\""), s));
    EXPECT_EQ (s.fmt, 7);
    ASSERT_TRUE (readText (presetText ("", "V19Zelna"), s));
    EXPECT_EQ (s.fmt, 1);
}

TEST_F (PresetFileTest, RefusalsLeaveTheSnapshotAsItWas)
{
    PresetSnapshot untouched;
    untouched.name = "kept";
    untouched.params["x"] = 4.0f;
    auto out = untouched;

    EXPECT_FALSE (readText (presetText ("<PARAM id=\"a\" value=\"1\"/>", "v19zelna fmt=\"1\""), out));
    EXPECT_FALSE (readText (presetText ("", "Other fmt=\"1\""), out));
    writeText (bank.path ("Plain.V19Preset"), "<V19Zelna/>"); // XML without the container
    EXPECT_FALSE (PresetFile::read (bank.path ("Plain.V19Preset"), out));
    EXPECT_FALSE (PresetFile::read (bank.path ("Missing.V19Preset"), out));
    juce::File (bank.path ("Folder.V19Preset")).createDirectory();
    EXPECT_FALSE (PresetFile::read (bank.path ("Folder.V19Preset"), out));
    EXPECT_FALSE (PresetFile::read ("", out));

    EXPECT_EQ (out.name, untouched.name);
    EXPECT_EQ (out.params, untouched.params);
}

TEST_F (PresetFileTest, WriteCreatesMissingFolders)
{
    const auto path = bank.path ("New/Deeper/P.V19Preset");
    ASSERT_TRUE (PresetFile::write (path, fullSnapshot(), nullptr, false));
    EXPECT_TRUE (juce::File (path).existsAsFile());

    writeText (bank.path ("Blocker"), "a file where a folder is needed");
    EXPECT_FALSE (PresetFile::write (bank.path ("Blocker/Sub/P.V19Preset"), fullSnapshot(), nullptr, false));
    EXPECT_FALSE (juce::File (bank.path ("Blocker/Sub")).exists());

    EXPECT_FALSE (PresetFile::write ("", fullSnapshot(), nullptr, false));
}

TEST_F (PresetFileTest, OnlyTheDefaultCarriesTheWindowWidth)
{
    ASSERT_TRUE (DefaultPreset::writeWindowWidth (1200));
    ASSERT_TRUE (PresetFile::write (DefaultPreset::path(), fullSnapshot(), nullptr, false));
    EXPECT_EQ (DefaultPreset::readWindowWidth(), 1200);
    EXPECT_TRUE (childSummary (DefaultPreset::path()).contains ("EXTRA qm_v19_wwidth=1200"));

    PresetSnapshot withWidth = fullSnapshot();
    withWidth.extras[ids::windowWidth] = "800";
    const auto other = bank.path ("Other.V19Preset");
    ASSERT_TRUE (PresetFile::write (other, withWidth, nullptr, false));
    EXPECT_FALSE (xmlTextOf (other).contains (ids::windowWidth));

    // Exact path identity: a case twin of the Default in the root is just another preset.
    const auto twin = bank.path ("default.V19Preset");
    ASSERT_TRUE (PresetFile::write (twin, fullSnapshot(), nullptr, false));
    EXPECT_FALSE (xmlTextOf (twin).contains (ids::windowWidth));
}

TEST_F (PresetFileTest, SetStringExtraKeepsOneInPlaceOfTheFirst)
{
    juce::XmlElement root ("V19Zelna");
    root.createNewChildElement ("PARAM")->setAttribute ("id", "p");
    for (auto value : { "1", "2" })
    {
        auto* e = root.createNewChildElement ("extra");
        e->setAttribute ("id", "k");
        e->setAttribute ("value", value);
    }
    root.createNewChildElement ("EXTRA")->setAttribute ("id", "K");

    PresetFile::setStringExtra (root, "k", "new");
    ASSERT_EQ (root.getNumChildElements(), 3);
    EXPECT_EQ (root.getChildElement (1)->getStringAttribute ("value"), "new");
    EXPECT_EQ (root.getChildElement (2)->getStringAttribute ("id"), "K");

    PresetFile::setIntExtra (root, "fresh", 42);
    EXPECT_EQ (root.getChildElement (3)->getStringAttribute ("value"), "42");
    EXPECT_EQ (root.getChildElement (3)->getTagName(), "EXTRA");
}

TEST_F (PresetFileTest, Visitors)
{
    juce::XmlElement lower ("v19zelna");
    EXPECT_TRUE (PresetFile::setNoteAndTagsVisitor ("Saved in MID mode. Warm", { "a ", " b" }) (lower));
    EXPECT_EQ (lower.getChildElement (0)->getStringAttribute ("value"), "Warm");
    EXPECT_EQ (lower.getChildElement (1)->getStringAttribute ("value"), "a, b");
    EXPECT_TRUE (PresetFile::setWindowWidthVisitor (777) (lower));

    PresetSnapshot record;
    record.name = "New";
    record.note = "Saved in MID mode. Kept";
    EXPECT_FALSE (PresetFile::setNameNoteAndTagsVisitor (record) (lower));

    juce::XmlElement exact ("V19Zelna");
    EXPECT_TRUE (PresetFile::setNameNoteAndTagsVisitor (record) (exact));
    EXPECT_EQ (exact.getChildElement (1)->getStringAttribute ("value"), "Saved in MID mode. Kept");

    juce::XmlElement other ("Other");
    EXPECT_FALSE (PresetFile::setNoteAndTagsVisitor ("x", {}) (other));
    EXPECT_FALSE (PresetFile::setWindowWidthVisitor (1) (other));
}

TEST_F (PresetFileTest, RewriteChangesOnlyWhatTheVisitorSets)
{
    const auto path = bank.path ("R.V19Preset");
    ASSERT_TRUE (PresetFile::write (path, fullSnapshot(), nullptr, false));
    const auto before = childSummary (path);

    ASSERT_TRUE (PresetFile::rewrite (path, PresetFile::setNoteAndTagsVisitor ("New note", { "x" })));
    auto expected = before;
    expected.set (6, "EXTRA qm_v19_presetnote=New note");
    expected.set (7, "EXTRA qm_v19_presettags=x");
    EXPECT_EQ (childSummary (path), expected);

    EXPECT_FALSE (PresetFile::rewrite (path, [] (juce::XmlElement&) { return false; }));
    EXPECT_FALSE (PresetFile::rewrite (bank.path ("Missing.V19Preset"), PresetFile::setWindowWidthVisitor (1)));
    EXPECT_EQ (namesIn (bank.root), juce::StringArray ("R.V19Preset"));
}

TEST_F (PresetFileTest, RewriteTriesAgainWhenTheFileChangesMeanwhile)
{
    const auto path = bank.path ("R.V19Preset");
    ASSERT_TRUE (PresetFile::write (path, fullSnapshot(), nullptr, false));

    int calls = 0;
    const auto changedOutside = [&] (juce::XmlElement& root) {
        if (++calls == 1)
        {
            // Another program saves the file between our read and our write.
            auto outside = fullSnapshot();
            outside.note = "outside";
            EXPECT_TRUE (PresetFile::write (path, outside, nullptr, false));
            platform::setModificationTimeMs (juce::File (path), platform::modificationTimeMs (juce::File (path)) + 2000);
        }
        PresetFile::setStringExtra (root, ids::presetTags, "mine");
        return true;
    };

    EXPECT_TRUE (PresetFile::rewrite (path, changedOutside));
    EXPECT_EQ (calls, 2);
    PresetSnapshot back;
    ASSERT_TRUE (PresetFile::read (path, back));
    EXPECT_EQ (back.note, "outside");
    EXPECT_EQ (back.tags, juce::StringArray ("mine"));
}

TEST_F (PresetFileTest, RewriteGivesUpAfterTwoAttemptsOrAtOnceWhenLocked)
{
    const auto path = bank.path ("R.V19Preset");
    ASSERT_TRUE (PresetFile::write (path, fullSnapshot(), nullptr, false));

    int calls = 0;
    const auto alwaysChanged = [&] (juce::XmlElement&) {
        ++calls;
        platform::setModificationTimeMs (juce::File (path), platform::modificationTimeMs (juce::File (path)) + 2000);
        return true;
    };
    EXPECT_FALSE (PresetFile::rewrite (path, alwaysChanged));
    EXPECT_EQ (calls, 2);

    calls = 0;
    ::chmod (path.toRawUTF8(), 0444);
    const auto before = fileBytes (path);
    EXPECT_FALSE (PresetFile::rewrite (path, [&] (juce::XmlElement&) { ++calls; return true; }));
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (fileBytes (path), before);
}
