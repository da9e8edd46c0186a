#include "tests/browser/BankOperationsTestSupport.h"
#include "tests/support/FileOpName.h"

#include "tests/browser/RecordingMenuHost.h"
#include "platform/FileFaults.h"
#include "presets/NamingRules.h"
#include "processor/PluginProcessor.h"

// The TAGS menu and toggling one tag, on the small bank, whose tags are
//   Bass/Sub Glue: bass, warm   Drums/Kick Punch: drums, punchy   Drums/Soft/Brush: warm.

namespace
{
juce::String noteStoredIn (const juce::String& path)
{
    if (const auto xml = readXmlFileGuarded (path))
        for (auto* child : xml->getChildIterator())
            if (child->getStringAttribute ("id") == ids::presetNote)
                return child->getStringAttribute ("value");
    return "(none)";
}

juce::StringArray tagsStoredIn (const juce::String& path)
{
    PresetSnapshot preset;
    EXPECT_TRUE (PresetFile::read (path, preset)) << path;
    return preset.tags;
}
} // namespace

class TagsMenu : public BankOperationTest
{
public:
    juce::StringArray menuOf (const juce::String& path)
    {
        std::vector<InlineMenuItem> items;
        juce::StringArray menuTags;
        inside (*browser).buildTagsMenu (path, items, menuTags);
        lastMenuTags = menuTags;
        return describe (items);
    }

    juce::StringArray lastMenuTags;
};

TEST_F (TagsMenu, TheMenuListsThePresetsTagsThenTheBanksMostUsed)
{
    const auto pad = bank.preset ("Pad", "", { "Warm", "Bright" });
    bank.preset ("Keys/One", "", { "warm", "Dark" });
    bank.preset ("Keys/Two", "", { "WARM", "dark" });
    bank.preset ("Keys/Three", "", { "Dark" });
    installIndexNow();

    EXPECT_EQ (menuOf (pad), juce::StringArray ({ "header Pad - tags", "[x] 100 Warm  (5)", "[x] 101 Bright  (1)",
                                                  "[ ] 102 Dark  (3)", "[ ] 103 bass  (1)", "[ ] 104 drums  (1)",
                                                  "[ ] 105 punchy  (1)", "---", "1 New tag..." }));
    EXPECT_EQ (lastMenuTags, juce::StringArray ({ "Warm", "Bright", "Dark", "bass", "drums", "punchy" }));
}

TEST_F (TagsMenu, AFullMenuEndsWithMoreTags)
{
    juce::StringArray first, second;
    for (int i = 3; i <= 12; ++i)
        first.add ("t" + juce::String (i).paddedLeft ('0', 2));
    for (int i = 13; i <= 20; ++i)
        second.add ("t" + juce::String (i));
    const auto many = bank.preset ("Many", "", { "t01", "t02" });
    bank.preset ("Spread/First", "", first);
    bank.preset ("Spread/Second", "", second);
    installIndexNow();

    const auto menu = menuOf (many);
    int tagItems = 0;
    for (const auto& line : menu)
        tagItems += line.startsWith ("[x] ") || line.startsWith ("[ ] ");
    EXPECT_EQ (tagItems, 12) << "of the 24 tags in the bank";
    EXPECT_EQ (lastMenuTags.size(), tagItems);
    EXPECT_EQ (menu[menu.size() - 1], "1 More tags... (24 in the bank)"); // 20 here and the small bank's 4
    EXPECT_EQ (menu[1], "[x] 100 t01  (1)");
    EXPECT_EQ (menu[3], "[ ] 102 warm  (2)") << "the most used bank tag comes first";
}

TEST_F (TagsMenu, BankTagsAreCountedByKeyMostUsedFirstThenAlphabetically)
{
    bank.preset ("A/Cafe", "", { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")), "Zed" });
    bank.preset ("B/cafe", "", { "cafe", "apple", "warm", "warm" });
    installIndexNow();

    std::vector<BankTagCount> tags;
    juce::StringArray texts;
    inside (*browser).collectBankTags (tags, texts);

    juce::StringArray order;
    for (size_t i = 0; i < tags.size(); ++i)
        order.add (tags[i].key + "=" + juce::String (tags[i].count) + " " + texts[(int) i]);

    EXPECT_EQ (order, juce::StringArray (std::initializer_list<juce::String> { "warm=4 warm", juce::String (juce::CharPointer_UTF8 ("cafe=2 Caf\xc3\xa9")),
                                                                               "apple=1 apple", "bass=1 bass", "drums=1 drums", "punchy=1 punchy",
                                                                               "zed=1 Zed" }));
}

TEST_F (TagsMenu, WithoutAnIndexTheMenuHoldsOnlyThePresetsTags)
{
    EXPECT_EQ (menuOf (bank.subGlue),
               juce::StringArray ({ "header Sub Glue - tags", "[x] 100 bass  (0)", "[x] 101 warm  (0)", "---", "1 New tag..." }));
}

TEST_F (TagsMenu, AnUnreadablePresetGetsADisabledLine)
{
    EXPECT_EQ (menuOf (bank.broken), juce::StringArray ({ "header Broken - tags", "0 (could not read that preset) (disabled)" }));
}

TEST_F (TagsMenu, NamesAndTagsFromFilesAreCleanedForTheMenu)
{
    const auto odd = bank.preset (juce::String ("Odd") + juce::String::charToString (0x202e) + "Name", "",
                                  { juce::String ("bi") + juce::String::charToString (0x200f) + "di" });
    EXPECT_EQ (menuOf (odd), juce::StringArray ({ "header OddName - tags", "[x] 100 bidi  (0)", "---", "1 New tag..." }));
    EXPECT_EQ (lastMenuTags[0], juce::String ("bi") + juce::String::charToString (0x200f) + "di") << "kept as stored";
}

TEST_F (TagsMenu, TheButtonNeedsASelectedPresetAndShowsTheMenuBelowItself)
{
    RecordingMenuHost host;
    host.setBounds (0, 0, 800, 600);
    host.addChildComponent (*browser); // hidden: its status lines go to the editor
    browser->setBounds (10, 20, 700, 500);
    inside (*browser).tagsButton().setBounds (100, 40, 60, 24);

    inside (*browser).onTagsButton();
    EXPECT_EQ (lastStatus(), "Select a preset first; TAGS edits the tags of one preset.");
    EXPECT_EQ (host.shown, 0);

    inside (*browser).showFolder (folderIndex ("Drums"));
    ASSERT_TRUE (inside (*browser).revealPath (bank.kick));
    inside (*browser).onTagsButton();

    ASSERT_EQ (host.shown, 1);
    EXPECT_EQ (host.position, juce::Point<int> (110, 84));
    EXPECT_EQ (describe (host.items)[0], "header Kick Punch - tags");

    host.result (101); // "punchy"
    EXPECT_EQ (tagsStoredIn (bank.kick), juce::StringArray ({ "drums" }));
    EXPECT_EQ (lastStatus(), "\"punchy\" removed from \"Kick Punch\".");

    host.removeChildComponent (browser.get());
}

TEST_F (TagsMenu, WithoutAHostTheMenuIsDropped)
{
    bool called = false;
    inside (*browser).showEditorInlineMenu ({}, { { 1, "x", true, false, {} } }, [&] (int) { called = true; });
    EXPECT_FALSE (called);
}

TEST_F (TagsMenu, TheContextMenuShowsItWhereItWas)
{
    RecordingMenuHost host;
    host.addChildComponent (*browser);
    inside (*browser).showTagsMenu (bank.brush, { 37, 41 });
    EXPECT_EQ (host.position, juce::Point<int> (37, 41));

    browser.reset(); // the callback outlives the browser and then does nothing
    host.result (100);
    EXPECT_EQ (tagsStoredIn (bank.brush), juce::StringArray ({ "warm" }));
}

TEST_F (TagsMenu, NewTagAndMoreTagsOpenTheDescriptionEditorForThatPreset)
{
    inside (*browser).showFolder (folderIndex ("Drums"));
    for (const int id : { 1, 0 })
    {
        inside (*browser).presetList().deselectAllRows();
        inside (*browser).editDescriptionMode() = false;
        inside (*browser).tagsMenuResult (bank.kick, { "drums" }, id);
        EXPECT_EQ (inside (*browser).editDescriptionMode(), id == 1);
        EXPECT_EQ (inside (*browser).selectedPresetPath(), id == 1 ? bank.kick : juce::String());
    }
    const auto before = tree();
    inside (*browser).tagsMenuResult (bank.kick, { "drums" }, 101); // beyond the menu's tags: nothing
    EXPECT_TREE_UNCHANGED (before);
}

//==============================================================================================

struct ToggleCase
{
    std::string name;
    juce::StringArray storedTags;
    juce::String picked;
    juce::String expectedStatus;
    juce::StringArray expectedTags; // as stored afterwards
};

class Toggling : public BankOperationTest, public testing::WithParamInterface<ToggleCase>
{
};

TEST_P (Toggling, ChangesOnlyWhatItSays)
{
    const auto& c = GetParam();
    const auto pad = bank.preset ("Pad", "a note", c.storedTags);
    const auto before = tree();

    inside (*browser).toggleTag (pad, c.picked);

    EXPECT_EQ (lastStatus(), c.expectedStatus);
    EXPECT_EQ (tagsStoredIn (pad), c.expectedTags);
    if (c.expectedTags == c.storedTags)
        EXPECT_TREE_UNCHANGED (before);
}

static juce::StringArray twelveTags()
{
    juce::StringArray tags;
    for (int i = 1; i <= 12; ++i)
        tags.add ("tag" + juce::String (i));
    return tags;
}

INSTANTIATE_TEST_SUITE_P (
    TagsMenu, Toggling,
    testing::Values (
        ToggleCase { "AddsAtTheEnd", { "Warm" }, "Bright", "\"Bright\" added to \"Pad\".", { "Warm", "Bright" } },
        ToggleCase { "RemovesIgnoringCase", { "WARM", "Dark" }, "warm", "\"warm\" removed from \"Pad\".", { "Dark" } },
        ToggleCase { "RemovesTheLastOne", { "Warm" }, "Warm", "\"Warm\" removed from \"Pad\".", {} },
        ToggleCase { "RefusesAThirteenth", twelveTags(), "extra",
                     capitaliseFirstLetter (validateTagList (twelveTags().joinIntoString (",") + ",extra")), twelveTags() },
        ToggleCase { "RefusesAnInvalidTag", { "Warm" }, "a tag far longer than twenty-four", capitaliseFirstLetter (validateTag ("a tag far longer than twenty-four")), { "Warm" } }),
    CaseName());

using TagToggling = BankOperationTest;

TEST_F (TagToggling, AnUnreadablePresetIsReportedAndLeftAlone)
{
    const auto before = tree();
    inside (*browser).toggleTag (bank.broken, "warm");
    EXPECT_EQ (lastStatus(), "Could not read that preset.");
    EXPECT_TREE_UNCHANGED (before);
}

TEST_F (TagToggling, ALockedPresetSaysSo)
{
    const auto before = tree();
    ASSERT_TRUE (juce::File (bank.kick).setReadOnly (true));
    inside (*browser).toggleTag (bank.kick, "soft");
    EXPECT_EQ (lastStatus(), "\"Kick Punch\" is locked (read-only). Unlock it, then save again.");
    juce::File (bank.kick).setReadOnly (false);
    EXPECT_TREE_UNCHANGED (before);
}

TEST_F (TagToggling, KeepsALongNoteFromAnotherToolAsStored)
{
    // 5,000 characters, the mode sentence first, with markup, line breaks and accents.
    juce::String note ("Saved in MID mode. ");
    while (note.length() < 5000)
        note << juce::String (juce::CharPointer_UTF8 ("line & <caf\xc3\xa9> \"quoted\"\n"));
    note = note.substring (0, 5000);

    juce::XmlElement root (ids::treeType);
    root.setAttribute ("fmt", 1);
    auto* param = root.createNewChildElement ("PARAM");
    param->setAttribute ("id", ids::gain);
    param->setAttribute ("value", "-1.5");
    for (const auto& [id, value] : { std::pair<juce::String, juce::String> { ids::presetNote, note },
                                     { ids::presetTags, "warm" },
                                     { "someOtherToolsKey", "kept" } })
    {
        auto* extra = root.createNewChildElement ("EXTRA");
        extra->setAttribute ("id", id);
        extra->setAttribute ("value", value);
    }
    const auto path = bank.file ("Long.V19Preset", blobOf (root.toString().toStdString()));
    ASSERT_EQ (noteStoredIn (path), note);

    inside (*browser).toggleTag (path, "Bright");

    EXPECT_EQ (lastStatus(), "\"Bright\" added to \"Long\".");
    EXPECT_EQ (noteStoredIn (path), note);
    EXPECT_EQ (childSummary (path), juce::StringArray (std::initializer_list<juce::String> { "PARAM " + ids::gain + "=-1.5", "EXTRA " + ids::presetNote + "=" + note,
                                                                                             "EXTRA " + ids::presetTags + "=warm, Bright",
                                                                                             "EXTRA someOtherToolsKey=kept" }));
}

TEST_F (TagToggling, TheLoadedPresetStaysSaveableAndSlotsTakeTheNewTime)
{
    auto& plugin = useProcessor();

    ASSERT_TRUE (plugin.presetSession().loadPresetFile (bank.kick));
    plugin.abSlots().ref[0] = plugin.getLoadedPresetInfo();
    SmallBank::shiftTime (bank.kick, -5000); // the rewrite then surely gives a new time
    plugin.setLoadedPreset (bank.kick, "Kick Punch");
    plugin.abSlots().ref[0].fileTime = plugin.getLoadedPresetTime();
    const auto timeBefore = plugin.getLoadedPresetTime();

    inside (*browser).toggleTag (bank.kick, "loud");

    const auto timeAfter = fileModificationTimeMs (bank.kick);
    ASSERT_NE (timeAfter, timeBefore);
    EXPECT_EQ (plugin.getLoadedPresetTime(), timeAfter);
    EXPECT_FALSE (changedOnDiskSince (bank.kick, plugin.getLoadedPresetTime()));
    EXPECT_EQ (plugin.abSlots().ref[0].fileTime, timeAfter);
}

TEST_F (TagToggling, ALoadedRecordThatWasAlreadyStaleStaysStale)
{
    auto& plugin = useProcessor();

    ASSERT_TRUE (plugin.presetSession().loadPresetFile (bank.kick));
    SmallBank::shiftTime (bank.kick, -5000); // changed on disk since the load
    const auto recorded = plugin.getLoadedPresetTime();

    inside (*browser).toggleTag (bank.kick, "loud");
    EXPECT_EQ (plugin.getLoadedPresetTime(), recorded);
}

//==============================================================================================
// Every step of the rewrite made to fail: reported, and the file stays byte for byte.

class TagWriteFaults : public BankOperationTest, public testing::WithParamInterface<platform::FileOp>
{
};

TEST_P (TagWriteFaults, ReportsAndLeavesThePresetAsItWas)
{
    expectFailureLeavesEverything (
        GetParam(), platform::ScopedFileFault::folderAndChildren (juce::File (bank.folder ("Drums"))),
        [] (BankOperationTest& t) { inside (*t.browser).toggleTag (t.bank.kick, "loud"); },
        "Could not update that preset's tags.");
}

INSTANTIATE_TEST_SUITE_P (TagsMenu, TagWriteFaults,
                          testing::Values (platform::FileOp::open, platform::FileOp::write, platform::FileOp::fsync,
                                           platform::FileOp::rename),
                          [] (const testing::TestParamInfo<platform::FileOp>& testInfo) { return std::string (fileOpName (testInfo.param)); });
