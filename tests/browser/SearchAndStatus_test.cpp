#include "tests/browser/BankOperationsTestSupport.h"

// Search by words and #tags over the installed index, the star filter, the 500-row cap,
// tombstones, and the status line's 4000 ms across the millisecond counter's wrap.

namespace
{
struct SearchCase
{
    const char* name;
    const char* typed;
    std::vector<const char*> expected; // preset names, any order
};

void PrintTo (const SearchCase& c, std::ostream* os) { *os << c.name; }

juce::StringArray sorted (juce::StringArray names)
{
    names.sort (true);
    return names;
}
} // namespace

class SearchWords : public BankOperationTest,
                    public ::testing::WithParamInterface<SearchCase>
{
protected:
    void SetUp() override
    {
        BankOperationTest::SetUp();
        bank.preset ("Pads/" + juce::String (juce::CharPointer_UTF8 ("\xc3\x89lan Chaud")), "airy",
                     { juce::String (juce::CharPointer_UTF8 ("\xc3\x89pais")) });
        bank.preset ("Pads/WARM Pad", "big");
        browser->refreshAll();
        installIndexNow();
    }
};

TEST_P (SearchWords, ListExactlyThePresetsEveryWordMatches)
{
    const auto& c = GetParam();
    inside (*browser).searchBox().setText (juce::String (juce::CharPointer_UTF8 (c.typed)), false);
    inside (*browser).showSearchResults();

    juce::StringArray expected;
    for (auto* n : c.expected)
        expected.add (juce::String (juce::CharPointer_UTF8 (n)));

    EXPECT_EQ (inside (*browser).viewMode(), 2);
    EXPECT_EQ (sorted (namesOf (inside (*browser).shownPresetPaths())), sorted (expected));
    EXPECT_EQ (inside (*browser).searchMatchCount(), expected.size());
    EXPECT_EQ (inside (*browser).countLabel().getText(), juce::String (expected.size()) + " / " + juce::String (expected.size()));
}

INSTANTIATE_TEST_SUITE_P (
    BrowserSearch, SearchWords,
    ::testing::Values (
        SearchCase { "a_word_in_names_descriptions_and_tags", "warm", { "Init Warm", "Sub Glue", "Brush", "WARM Pad" } },
        SearchCase { "a_hash_word_searches_tags_only", "#warm", { "Sub Glue", "Brush" } },
        SearchCase { "a_lone_hash_lists_every_tagged_preset", "#", { "Sub Glue", "Kick Punch", "Brush", "\xc3\x89lan Chaud" } },
        SearchCase { "two_words_must_both_match", "warm bass", { "Sub Glue" } },
        SearchCase { "accents_fold_in_the_name", "elan", { "\xc3\x89lan Chaud" } },
        SearchCase { "typed_capitals_and_accents_fold_too", "\xc3\x89LAN", { "\xc3\x89lan Chaud" } },
        SearchCase { "accents_fold_in_tags", "#epais", { "\xc3\x89lan Chaud" } },
        SearchCase { "folder_names_are_searched", "pads", { "\xc3\x89lan Chaud", "WARM Pad" } },
        SearchCase { "descriptions_are_searched", "gentle", { "Init Warm" } },
        SearchCase { "words_in_any_order", "tight kick", { "Kick Punch" } },
        SearchCase { "one_failing_word_rejects", "warm zzz", {} },
        SearchCase { "a_tag_word_does_not_match_descriptions", "#gentle", {} }),
    [] (const auto& p) { return std::string (p.param.name); });

TEST_F (BankOperationTest, SpacesOnlyLeaveTheSearchForTheLastFolderSelected)
{
    inside (*browser).showFolder (folderIndex ("Drums"));
    installIndexNow();
    search ("warm");
    ASSERT_EQ (inside (*browser).viewMode(), 2);

    search ("  \t ");
    EXPECT_EQ (inside (*browser).viewMode(), 0);
    EXPECT_TRUE (inside (*browser).searchBox().getText().isEmpty());
    EXPECT_EQ (inside (*browser).folderList().getSelectedRow(), folderIndex ("Drums") + 2);
    EXPECT_TRUE (inside (*browser).countLabel().getText().isEmpty());
}

TEST_F (BankOperationTest, TheStarFilterKeepsOnlyFavouritesAndSaysSoWhenNoneMatch)
{
    installIndexNow();
    inside (*browser).starButton().setToggleState (true, juce::dontSendNotification);
    inside (*browser).starButton().onClick();
    search ("warm");
    EXPECT_TRUE (inside (*browser).shownPresetPaths().isEmpty());
    EXPECT_EQ (inside (*browser).statusHintText(),
               "nothing matches \"warm\". Descriptions and tags are searched too; type #tag to search tags only. The star "
               "is lit, so only favorites were considered.");

    star (bank.brush);
    inside (*browser).reloadFavourites();
    inside (*browser).starButton().onClick();
    EXPECT_EQ (namesOf (inside (*browser).shownPresetPaths()), juce::StringArray ({ "Brush" }));
    EXPECT_EQ (inside (*browser).statusHintText(), "1 match for \"warm\" - the folder each one lives in is on the right.");

    // The filter has no say in the Favorites view.
    star (bank.kick);
    inside (*browser).showFavourites();
    EXPECT_EQ (inside (*browser).shownPresetPaths().size(), 2);
}

TEST_F (BankOperationTest, SixHundredMatchesListFiveHundredAndCountThemAll)
{
    auto index = std::make_shared<BankIndex>();
    for (int i = 0; i < 600; ++i)
    {
        BankIndexEntry entry;
        entry.path = bank.path ("Many/p" + juce::String (i) + ".V19Preset");
        entry.searchText = "p" + juce::String (i) + " many";
        entry.read = entry.readable = true;
        index->entries.push_back (entry);
    }
    browser->installIndex (1, std::move (index), inside (*browser).tombstoneGeneration());

    search ("many");
    EXPECT_EQ (inside (*browser).shownPresetPaths().size(), 500);
    EXPECT_EQ (inside (*browser).countLabel().getText(), "500 / 600");
    EXPECT_EQ (inside (*browser).statusHintText(), "showing the first 500 of 600 matches - type another word.");
}

TEST_F (BankOperationTest, WithoutAnIndexASearchWaitsAndATombstoneHidesAStaleEntry)
{
    search ("warm");
    EXPECT_TRUE (inside (*browser).shownPresetPaths().isEmpty());
    EXPECT_EQ (inside (*browser).countLabel().getText(), "0 / 0");
    EXPECT_EQ (inside (*browser).statusHintText(),
               "still reading the bank - \"warm\" will be answered as soon as the first pass finishes.");

    installIndexNow();
    inside (*browser).forgetFile (bank.brush);
    search ("warm");
    EXPECT_FALSE (inside (*browser).shownPresetPaths().contains (bank.brush));
    inside (*browser).forgetFolderPrefix (bank.folder ("Bass"));
    search ("warm");
    EXPECT_EQ (namesOf (inside (*browser).shownPresetPaths()), juce::StringArray ({ "Init Warm" }));
}

// The status line counts 4000 ms on the wrapping millisecond counter: from an ordinary start,
// across the wrap, and from a start whose deadline lands exactly on 0 (which means "none").
class StatusExpiry : public BrowserTest,
                     public ::testing::WithParamInterface<std::pair<const char*, juce::uint32>>
{
};

TEST_P (StatusExpiry, ShowsForFourSecondsWhereverTheCounterStands)
{
    const auto start = GetParam().second;
    browser->setVisible (true);
    nowMs = start;
    inside (*browser).showStatus ("Saved.");
    EXPECT_NE (inside (*browser).statusUntilMs(), 0u);
    EXPECT_EQ (inside (*browser).hintLineText(), "Saved.");

    nowMs = start + 3999;
    inside (*browser).timerCallback();
    EXPECT_EQ (inside (*browser).hintLineText(), "Saved.");

    nowMs = start + 4001;
    inside (*browser).timerCallback();
    EXPECT_EQ (inside (*browser).statusUntilMs(), 0u);
    EXPECT_NE (inside (*browser).hintLineText(), "Saved.");
    browser->setVisible (false);
}

TEST_P (StatusExpiry, HoldsTheSavePanelsHintAsLong)
{
    const auto start = GetParam().second;
    browser->setVisible (true);
    inside (*browser).savePanel().setVisible (true);
    nowMs = start;
    inside (*browser).showStatus ("Name refused.");
    EXPECT_EQ (inside (*browser).savePanel().hint(), "Name refused.");

    nowMs = start + 3999;
    inside (*browser).updateSavePanelHint();
    EXPECT_EQ (inside (*browser).savePanel().hint(), "Name refused.");

    nowMs = start + 4001;
    inside (*browser).updateSavePanelHint();
    EXPECT_EQ (inside (*browser).savePanel().hint(), ""); // the mouse is over no field
    browser->setVisible (false);
}

INSTANTIATE_TEST_SUITE_P (BrowserStatus, StatusExpiry,
                          ::testing::Values (std::make_pair ("ordinary", juce::uint32 (1000)),
                                             std::make_pair ("across_the_wrap", juce::uint32 (0xffffffffu - 1000u)),
                                             std::make_pair ("deadline_on_zero", juce::uint32 (0u - 4000u))),
                          [] (const auto& p) { return std::string (p.param.first); });
