/*
 * Sets up preset files in a temporary bank, acts on them through loadRow, step or synthesised
 * mouse events, and reads the result back from the processor's loaded path, the status text and
 * the recorded load calls. Loading and stepping share state inside the browser: the shown list,
 * the remembered neighbours and a cached bank order. So several cases change files behind the
 * browser's back and leave out refreshAll on purpose, to see whether the next step notices. The
 * FitTextToSentence cases need no browser; they run the sentence fitter on plain strings.
 */
#include "tests/browser/BankOperationsSupport.h"

#include "browser/QMBankBar.h"
#include "processor/StringIds.h"
#include "tests/support/CaseName.h"

// Loading rows and stepping with the preset bar's arrows, against a real processor on the
// small fixture bank. Bank order: Default, Init Warm, Bass/Broken (unreadable), Bass/Sub Glue,
// Drums/Kick Punch, Drums/Soft/Brush.

namespace
{
// The raw value is in the parameter's own range, not 0 to 1, so the 6.0f written into a preset can
// be compared with it directly.
float gainOf (PluginProcessor& p) { return p.parameters.getRawParameterValue (ids::gain)->load(); }

// Writes a preset that holds nothing but the gain and returns its full path, extension included,
// ready for rowOf and load. The write is checked with EXPECT because gtest's ASSERT macros need a
// function that returns void.
juce::String writeWithGain (const SmallBank& bank, const juce::String& relativeName, float gain, const juce::String& note)
{
    PresetSnapshot snapshot;
    snapshot.note = note;
    snapshot.params = { { ids::gain, gain } };
    const auto path = bank.path (relativeName + ".V19Preset");
    EXPECT_TRUE (PresetFile::write (path, snapshot, nullptr, false));
    return path;
}

// A row's component, pressed as JUCE 7.0.5's list delivers a double click on it: down (which
// selects an unselected row and reports a click), up, then the double click.
juce::MouseEvent eventOn (juce::Component& c, juce::Point<float> p, int clicks, juce::int64 downMs,
                          juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    // One time serves as both the event time and the mouse-down time, and one point as both the
    // position and the mouse-down position. A test can therefore match the press against a
    // recorded press time exactly, and nothing looks like a drag.
    const juce::Time at (downMs);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, at, p, at, clicks,
                             false);
}
} // namespace

class BrowserLoadingTest : public BankOperationsTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the browser is used on the next line.
        BankOperationsTest::SetUp();
        browser->setBounds (0, 0, 720, 368);
    }

    // Brings the folder that holds the path into the list, so that rowOf can find it. A failed
    // ASSERT leaves only this helper; the calling test runs on, and its rowOf may then give -1.
    void showFolderOf (const juce::String& path)
    {
        inside (*browser).clearSearch();
        ASSERT_TRUE (inside (*browser).selectFolderOf (path));
    }

    // Gives -1 when the path is not in the shown list. The comparison is case-sensitive, which the
    // last test here relies on to tell two twins apart.
    int rowOf (const juce::String& path) const { return inside (*browser).shownPresetPaths().indexOf (path); }

    juce::String loadedPath() const { return processor->getLoadedPresetPath(); }

    // The x is in the row component's own coordinates and decides what is hit: 5 lands on the
    // star, 100 on the name.
    void doubleClickRow (int row, float x)
    {
        // The list's own row component, the one JUCE sends the mouse to.
        const auto rowArea = inside (*browser).presetList().getRowPosition (row, true);
        // getComponentAt gives back the list itself when no child lies under the point, so both
        // null and the list are ruled out before events are sent.
        auto* rowComponent = inside (*browser).presetList().getComponentAt (rowArea.getCentre());
        ASSERT_NE (rowComponent, nullptr);
        ASSERT_NE (rowComponent, &inside (*browser).presetList());
        const juce::Point<float> p (x, (float) rowComponent->getHeight() * 0.5f);
        rowComponent->mouseDown (eventOn (*rowComponent, p, 1, 5000));
        rowComponent->mouseUp (eventOn (*rowComponent, p, 1, 5000));
        rowComponent->mouseDoubleClick (eventOn (*rowComponent, p, 2, 5200));
    }
};

TEST_F (BrowserLoadingTest, ALoadKeepsTheBackPointRecordsTheIdentityAndTellsTheEditor)
{
    // The note is 40 characters long and the status line below takes 16. "Hot. Very hot." is 14
    // and fits; the third sentence does not, so it is dropped whole.
    const auto loud = writeWithGain (bank, "Drums/Loud", 6.0f, "Hot. Very hot. Far too hot for anything.");
    // This first load supplies the preset that the back point must hold afterwards. It adds
    // nothing to presetLoadedCalls, which is why only "Loud" is expected there.
    load (bank.kick);
    // Read before the load, so the recorded identity is compared with the file's time on disk and
    // not with a value the browser produced.
    const auto loudTime = fileModificationTimeMs (loud);

    juce::StringArray statusTexts;
    browser->onStatus = [&] (const juce::String& text) { statusTexts.add (text); };
    browser->fitsStatusLine = [] (const juce::String& text) { return text.length() <= 16; };

    showFolderOf (loud);
    inside (*browser).loadRow (rowOf (loud), false);

    EXPECT_EQ (gainOf (*processor), 6.0f);
    const auto back = processor->presetSession().getBackPoint();
    EXPECT_TRUE (back.held);
    EXPECT_EQ (back.path, bank.kick);
    EXPECT_EQ (processor->getLoadedPresetInfo().path, loud);
    EXPECT_EQ (processor->getLoadedPresetInfo().name, "Loud");
    EXPECT_EQ (processor->getLoadedPresetInfo().fileTime, loudTime);
    EXPECT_EQ (inside (*browser).headerName(), "Loud");
    EXPECT_EQ (presetLoadedCalls, (juce::StringArray { "Loud" }));
    EXPECT_EQ (statusTexts, (juce::StringArray { "Hot. Very hot." })); // whole sentences that fit
    EXPECT_EQ (inside (*browser).presetList().getSelectedRow(), rowOf (loud));
    EXPECT_TRUE (browser->isVisible()); // a single click keeps the browser open
}

TEST_F (BrowserLoadingTest, AnUnreadableOrVanishedRowLoadsNothing)
{
    load (bank.kick);
    showFolderOf (bank.broken);

    inside (*browser).loadRow (rowOf (bank.broken), false);
    EXPECT_EQ (status(), "Could not read that file.");
    EXPECT_EQ (loadedPath(), bank.kick);
    EXPECT_TRUE (presetLoadedCalls.isEmpty());

    // The file goes but the list is not refreshed, so the row still stands for a path that no
    // longer exists. That gets a different message from a file that is there but cannot be read,
    // and in both cases the earlier preset stays loaded.
    const auto subGlueRow = rowOf (bank.subGlue);
    ASSERT_TRUE (juce::File (bank.subGlue).deleteFile());
    inside (*browser).loadRow (subGlueRow, false);
    EXPECT_EQ (status(), "Moved or vanished; nothing loaded.");
    EXPECT_EQ (loadedPath(), bank.kick);

    inside (*browser).loadRow (99, false); // outside the list: nothing at all
    EXPECT_EQ (loadedPath(), bank.kick);
}

TEST_F (BrowserLoadingTest, ADoubleClickOnAnUnselectedRowLoadsOnceMoreAndCloses)
{
    browser->setOpen (true);
    showFolderOf (bank.kick);
    // With no row selected, the press itself has to select the row. That is the path on which the
    // press loads once and the double click loads again.
    inside (*browser).presetList().deselectAllRows();

    doubleClickRow (rowOf (bank.kick), 100.0f);

    EXPECT_EQ (loadedPath(), bank.kick);
    EXPECT_EQ (presetLoadedCalls, (juce::StringArray { "Kick Punch", "Kick Punch" })); // the press, then the double click
    EXPECT_FALSE (browser->isVisible());
}

TEST_F (BrowserLoadingTest, ADoubleClickOnTheStarLoadsNothing)
{
    browser->setOpen (true);
    showFolderOf (bank.kick);
    inside (*browser).presetList().deselectAllRows();

    // The row must end up starred, which also shows that the double click does not toggle the star
    // a second time: that would have put it back to unstarred.
    doubleClickRow (rowOf (bank.kick), 5.0f); // inside the star box

    EXPECT_TRUE (loadedPath().isEmpty());
    EXPECT_TRUE (browser->isVisible());
    EXPECT_TRUE (inside (*browser).isRowStarred (rowOf (bank.kick))); // the press toggled the star
}

TEST_F (BrowserLoadingTest, AStarClickNeverMovesTheSelection)
{
    browser->setOpen (true);
    showFolderOf (bank.subGlue); // Broken, Sub Glue
    auto& list = inside (*browser).presetList();
    // Row 0 is the selection that must come back after the star of row 1 is clicked.
    list.selectRow (0);

    // What the list records when a press selects Sub Glue's row on its star.
    auto* rowComponent = list.getComponentAt (list.getRowPosition (1, true).getCentre());
    // The event carries 7000 ms, the same time as selectionPressTime below, so the selection of
    // row 1 counts as made by this very press and is undone.
    const auto e = eventOn (*rowComponent, { 5.0f, 12.0f }, 1, 7000);
    list.selectRow (1);
    inside (*browser).selectedWithMouseDown() = true;
    inside (*browser).selectionPressTime() = 7000;

    inside (*browser).listBoxItemClicked (1, e);
    EXPECT_TRUE (inside (*browser).isRowStarred (1));
    EXPECT_EQ (list.getSelectedRow(), 0); // back where it was
    EXPECT_FALSE (inside (*browser).selectedWithMouseDown());
    EXPECT_TRUE (loadedPath().isEmpty());

    // The star of the selected row keeps it selected.
    list.selectRow (1);
    // The same event again, but the flag was cleared by the first click, so row 1 counts as
    // selected beforehand and stays selected. The star toggles back off.
    inside (*browser).listBoxItemClicked (1, e);
    EXPECT_FALSE (inside (*browser).isRowStarred (1));
    EXPECT_EQ (list.getSelectedRow(), 1);
    EXPECT_EQ (status(), "\"Sub Glue\" un-starred.");
}

TEST_F (BrowserLoadingTest, StepsWalkTheWholeBankInFolderOrderWrappingAndSkippingTheUnreadable)
{
    browser->setOpen (false); // the arrows work with the browser closed, too
    load (bank.initWarm);

    // From Init Warm the next entry is Bass/Broken, which cannot be read, so the walk goes on to
    // Bass/Sub Glue.
    browser->step (+1);
    EXPECT_EQ (loadedPath(), bank.subGlue);
    // The skip message is the last text sent, so nothing that the load of Sub Glue reports
    // replaces it.
    EXPECT_EQ (editorStatus.strings.getLast(), "Skipped \"Broken\". Could not read that file.");

    browser->step (-1);
    EXPECT_EQ (loadedPath(), bank.initWarm); // Broken is skipped going back, too

    // Brush is the last entry and Default the first, so +1 wraps to the start and -1 wraps back to
    // the end.
    load (bank.brush);
    browser->step (+1);
    EXPECT_EQ (loadedPath(), bank.defaultPreset);
    browser->step (-1);
    EXPECT_EQ (loadedPath(), bank.brush);

    // The folder view followed each load.
    EXPECT_EQ (inside (*browser).currentFolderIndex(), inside (*browser).folderIndexOf (bank.folder ("Drums/Soft")));
}

TEST_F (BrowserLoadingTest, AStepAfterTheLoadedPresetWasDeletedGoesOnFromItsNeighbours)
{
    showFolderOf (bank.kick);
    inside (*browser).loadRow (rowOf (bank.kick), false);
    // Loading a row remembers its neighbours in the whole bank, across folder borders: Sub Glue
    // lies in Bass and Brush in Drums/Soft.
    EXPECT_EQ (inside (*browser).previousPresetPath(), bank.subGlue);
    EXPECT_EQ (inside (*browser).nextPresetPath(), bank.brush);
    // The key tells which list the neighbours came from: "walk" for the whole bank, "*" for the
    // favourites in a later test.
    EXPECT_EQ (inside (*browser).walkKey(), "walk");

    ASSERT_TRUE (juce::File (bank.kick).deleteFile());
    // The deleted preset has no position in the new order, so the step has to use the remembered
    // neighbour. Going one past it would wrap from Brush to Default.
    browser->step (+1);
    EXPECT_EQ (loadedPath(), bank.brush); // the remembered next preset itself, not the one after it
}

TEST_F (BrowserLoadingTest, AStepWithTheBrowserClosedFindsAPresetJustAddedToTheShownFolder)
{
    load (bank.kick);
    showFolderOf (bank.kick);
    // Filling the cache first is the point of the test: the cached order runs from Kick Punch
    // straight to Brush, so a stale cache would send the first step there.
    inside (*browser).allPresetsInOrder(); // the bank order is cached for this folder list
    browser->setOpen (false);

    // "Kick Quick" sorts after "Kick Punch" and before the subfolder Soft, so it must be the first
    // stop and Brush the second.
    const auto added = bank.preset ("Drums/Kick Quick", "added while closed");
    SmallBank::shiftTime (bank.folder ("Drums"), 2000); // the folder's time moved, whatever the clock's grain

    browser->step (+1);
    EXPECT_EQ (loadedPath(), added);
    browser->step (+1);
    EXPECT_EQ (loadedPath(), bank.brush);
}

TEST_F (BrowserLoadingTest, FavoritesAndSearchStepThroughTheListedPresets)
{
    juce::String message;
    for (const auto& p : { bank.kick, bank.brush, bank.subGlue })
        Favourites::toggleStarred (p, message);
    // The stars were set without the browser, so it has to read them again before it shows them.
    // They come out in bank order, not in the order they were starred.
    browser->refreshAll();
    inside (*browser).showFavourites();
    ASSERT_EQ (namesOf (inside (*browser).shownPresetPaths()), (juce::StringArray { "Sub Glue", "Kick Punch", "Brush" }));

    load (bank.brush);
    // Brush is last both here and in the bank, but the bank would wrap to Default. Sub Glue shows
    // that the step stayed within the three favourites; going back likewise gives Brush and not
    // Init Warm.
    browser->step (+1);
    EXPECT_EQ (loadedPath(), bank.subGlue); // wraps within the list
    EXPECT_EQ (inside (*browser).walkKey(), "*");
    browser->step (-1);
    EXPECT_EQ (loadedPath(), bank.brush);

    // Passing false sends no change message, so the search is run by the direct call that follows.
    inside (*browser).searchBox().setText ("nothing like this", false);
    inside (*browser).showSearchResults();
    browser->step (+1);
    EXPECT_EQ (status(), "Search is empty. Pick a folder.");
}

TEST_F (BrowserLoadingTest, TheBanksEdgesSayWhatIsThere)
{
    for (const auto& p : { bank.initWarm, bank.subGlue, bank.broken, bank.kick, bank.brush })
        ASSERT_TRUE (juce::File (p).deleteFile());
    browser->refreshAll();

    browser->step (+1);
    EXPECT_EQ (status(), "Only the Default is in the bank.");

    // No refresh after this deletion: the step itself has to find out that the last preset is
    // gone.
    ASSERT_TRUE (juce::File (bank.defaultPreset).deleteFile());
    browser->step (+1);
    EXPECT_EQ (status(), "The bank has no presets.");

    bank.file ("Bad One.V19Preset", "not a preset");
    bank.file ("Bad Two.V19Preset", "not a preset");
    browser->refreshAll();
    // Both files are tried and fail. The message names just one of them, Bad Two, and then says
    // that there is nothing left to try.
    browser->step (+1);
    EXPECT_EQ (status(), "Skipped \"Bad Two\". Could not read that file. No other preset in the bank can be read.");
}

// A folder's time moves in the file system's ticks: a preset deleted in the tick of the
// last listing leaves the folder's time where it was (set back here, as that tick would).
TEST_F (BrowserLoadingTest, AChangeInTheTickOfTheLastListingIsSeenAtTheNextStep)
{
    for (const auto& p : { bank.initWarm, bank.subGlue, bank.broken, bank.kick, bank.brush })
        ASSERT_TRUE (juce::File (p).deleteFile());
    browser->refreshAll();
    browser->step (+1);
    ASSERT_EQ (status(), "Only the Default is in the bank.");

    const juce::File root = juce::File (bank.defaultPreset).getParentDirectory();
    // The folder's time as the last listing saw it. Deleting the file would move it, so it is put
    // back afterwards; a step that went by the folder's time alone would still report the Default.
    const auto listedAt = platform::modificationTimeMs (root);
    ASSERT_TRUE (juce::File (bank.defaultPreset).deleteFile());
    ASSERT_TRUE (platform::setModificationTimeMs (root, listedAt));
    browser->step (+1);
    EXPECT_EQ (status(), "The bank has no presets.");
}

TEST_F (BrowserLoadingTest, AnEmptyFavoritesViewAsksForAFolder)
{
    inside (*browser).showFavourites();
    browser->step (-1);
    EXPECT_EQ (status(), "Favorites is empty. Pick a folder.");
    EXPECT_EQ (inside (*browser).noSelectionText(), "No preset here to load.");
    // The prompt depends on the view: the empty favourites offer nothing to load, while this
    // folder has something to select.
    inside (*browser).showFolder (0);
    EXPECT_EQ (inside (*browser).noSelectionText(), "Select a preset first.");
}

// fitTextToSentence, with a status line that holds `room` characters.
struct FitCase
{
    // Becomes part of the gtest case name, so it may hold only letters, digits and underscores and
    // must be unique within the table.
    std::string name;
    juce::String text;
    int room;
    juce::String expected;
};

class FitTextToSentenceTest : public ::testing::TestWithParam<FitCase>
{
};

TEST_P (FitTextToSentenceTest, KeepsWholeSentencesElseWholeWords)
{
    const auto& c = GetParam();
    // The fitter learns the available room only through this predicate, so the cases can count
    // characters where a real line would measure text.
    const auto fits = [&c] (const juce::String& text) { return text.length() <= c.room; };
    EXPECT_EQ (fitTextToSentence (c.text, fits), c.expected);
}

// Worked lengths: "One. Two!" is 9 of 10. "Ceiling at -1.0 dB." is 19 of 20. "Gentle, warm; wide:"
// fills 19 exactly, then loses its trailing colon. "A rather" is 8, and adding "long" makes 13,
// one over 12; the later "Short." would fit but the result has to start at the beginning of the
// text. "Unbelievably" is 12 against 5 and is kept all the same, so a text with words never comes
// out empty here.
INSTANTIATE_TEST_SUITE_P (
    Cases, FitTextToSentenceTest,
    ::testing::Values (FitCase { "fits_whole", "All of it fits.", 40, "All of it fits." },
                       FitCase { "two_of_three_sentences", "One. Two! Three is long?", 10, "One. Two!" },
                       FitCase { "a_dot_inside_a_number_is_no_end", "Ceiling at -1.0 dB. Then more.", 20, "Ceiling at -1.0 dB." },
                       FitCase { "words_without_trailing_punctuation", "Gentle, warm; wide: and long", 19, "Gentle, warm; wide" },
                       FitCase { "first_word_even_if_too_long", "Unbelievably long", 5, "Unbelievably" },
                       FitCase { "no_sentence_fits_words_do", "A rather long first sentence. Short.", 12, "A rather" },
                       FitCase { "empty", "", 0, "" }),
    CaseName());

TEST_F (BrowserLoadingTest, NamesDescriptionsAndTagsFromFilesAreShownCleanedAndKeptRaw)
{
    // The name goes through CharPointer_UTF8 because juce::String takes a plain char pointer as
    // ASCII.
    const juce::String rawName (juce::CharPointer_UTF8 ("Odd \xe2\x80\xae"
                                                        "Name\x07"));
    // The literals are split after a hex escape because such an escape swallows the hex digits
    // that follow it: joined up, \x8f would take in the "a" of "arm".
    const auto odd = bank.preset ("Drums/" + rawName, juce::String (juce::CharPointer_UTF8 ("Loud\x1b[2J \xe2\x81\xa6"
                                                                                            "now")),
                                  { juce::String (juce::CharPointer_UTF8 ("w\xe2\x80\x8f"
                                                                          "arm")) });
    showFolderOf (odd);
    const auto row = rowOf (odd);
    ASSERT_GE (row, 0);

    inside (*browser).describeRow (row);
    // The hint is the tags, a separator, then the description. Cleaning drops only the invisible
    // characters, so the printable rest "[2J" stays in the text.
    EXPECT_EQ (inside (*browser).rowHint(), "warm  " + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + "  Loud[2J now");

    juce::StringArray statusTexts;
    browser->onStatus = [&] (const juce::String& text) { statusTexts.add (text); };
    inside (*browser).loadRow (row, false);
    EXPECT_EQ (inside (*browser).headerName(), rawName); // identity stays the file's own name
    EXPECT_EQ (processor->getLoadedPresetName(), rawName);
    EXPECT_EQ (statusTexts, (juce::StringArray { "Loud[2J now" }));

    FakePresetHost noProcessor;
    QMBankBar bar (noProcessor, browser.get());
    bar.setSize (198, 21);
    bar.setPresetName (rawName);
    // The bar keeps two forms of the name: the cleaned one to paint and the raw one to hand back,
    // so a lookup by name still matches the file.
    EXPECT_EQ (bar.nameText(), "Odd Name");
    EXPECT_EQ (bar.getPresetName(), rawName);
}

TEST_F (BrowserLoadingTest, NamesFromFilesInTheStarAndSkipLinesAreCleaned)
{
    // A row's star and a step over the unreadable preset each name the file in the status line.
    // (A control character would keep a name off the favourites list, so the star's has none.)
    const struct
    {
        const char* name;
        // Chooses both the kind of file and the action: a readable preset is starred, an
        // unreadable file is stepped over.
        bool readable;
        juce::String rawName, expected;
    } cases[] = { { "star", true, juce::CharPointer_UTF8 ("Odd \xe2\x80\xae"
                                                          "Name"),
                    "\"Odd Name\" starred." },
                  { "skip", false, juce::CharPointer_UTF8 ("Odd \xe2\x80\xae"
                                                           "Name\x07"),
                    "Skipped \"Odd Name\". Could not read that file." } };

    for (const auto& c : cases)
    {
        const auto odd = c.readable ? bank.preset ("Drums/" + c.rawName, "odd")
                                    : bank.file ("Drums/" + c.rawName + ".V19Preset", "not a preset");
        browser->refreshAll();
        showFolderOf (odd);
        ASSERT_GE (rowOf (odd), 0) << c.name;

        if (c.readable)
            inside (*browser).toggleStarAtRow (rowOf (odd));
        else
        {
            inside (*browser).loadRow (rowOf (bank.kick), false); // Kick Punch, the odd one, then Soft/Brush
            browser->step (+1);
            EXPECT_EQ (loadedPath(), bank.brush) << c.name;
        }
        EXPECT_EQ (status(), c.expected) << c.name;
        // Both cases use the same folder. Left in place, the readable preset would sit between
        // Kick Punch and Brush in the next round, and the step would load it instead of reaching
        // Brush.
        juce::File (odd).deleteFile();
    }
}

TEST_F (BrowserLoadingTest, NamesThatDifferOnlyInCaseAreTwoPresetsWhenStepping)
{
    const auto lower = bank.preset ("Case/kick", "lower case");
    const auto upper = bank.preset ("Case/KICK", "upper case");
    browser->refreshAll();
    showFolderOf (lower);
    // Needs a file system that tells case apart; on one that does not, both names are the same
    // file and only one row is listed.
    ASSERT_EQ (inside (*browser).shownPresetPaths().size(), 2);

    // Taken from the list and not assumed to be lower or upper, so the test does not depend on how
    // twins are ordered.
    const auto second = inside (*browser).shownPresetPaths()[1];
    inside (*browser).loadRow (1, false);
    // A lookup that ignored case would find the twin at row 0 and step to row 1, which is the
    // second preset again.
    browser->step (+1);
    EXPECT_NE (loadedPath(), second); // moved on from the second one, not back to its twin
    browser->step (-1);
    EXPECT_EQ (loadedPath(), second);
    browser->step (-1);
    EXPECT_EQ (loadedPath(), inside (*browser).shownPresetPaths()[0]);
    EXPECT_TRUE (loadedPath() == lower || loadedPath() == upper);
}
