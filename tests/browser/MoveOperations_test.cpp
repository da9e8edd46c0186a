#include "tests/browser/BankOperationsTestSupport.h"

#include "platform/FileFaults.h"
#include "processor/PluginProcessor.h"

// Drops on the folder list and the two moves, on the small bank:
//   Default, Init Warm, Bass/{Broken, Sub Glue}, Drums/{Kick Punch, Soft/Brush}.

namespace
{
const juce::String middleDot { juce::CharPointer_UTF8 ("\xc2\xb7") };

void moveFolderTo (BankOperationTest& t, const juce::String& folder, const juce::String& destination)
{
    inside (*t.browser).moveFolder (t.bank.folder (folder), t.folderIndex (destination));
}

void movePresetTo (BankOperationTest& t, const juce::String& preset, const juce::String& destination)
{
    inside (*t.browser).movePreset (preset, t.folderIndex (destination));
}

// Live/Set holding an entry named Drums, listed.
void makeLiveSetWithDrums (BankOperationTest& t, bool asFolder)
{
    if (asFolder)
        juce::File (t.bank.folder ("Live/Set/Drums")).createDirectory();
    else
        t.bank.file ("Live/Set/Drums", "x");
    t.browser->refreshAll();
    t.takeBaseline();
}
} // namespace

struct MoveCase
{
    std::string name;
    std::function<void (BankOperationTest&)> act;
    juce::String expected;
    bool moves; // false: the bank must stay byte for byte
};

class MoveMessages : public BankOperationTest, public testing::WithParamInterface<MoveCase>
{
};

TEST_P (MoveMessages, ShowsItsTextAndMovesOnlyWhenItSaysSo)
{
    star (bank.kick);
    takeBaseline();

    GetParam().act (*this);

    EXPECT_EQ (lastStatus(), GetParam().expected);
    EXPECT_EQ (editorStatus.size(), 1) << "exactly one status line";
    if (! GetParam().moves)
    {
        EXPECT_TREE_UNCHANGED (baseline);
        EXPECT_EQ (Favourites::load(), baselineStars);
    }
}

// Outside the macro: its own locals would shadow the lambdas' parameters.
const MoveCase moveMessagesCases[] = {
    // handleDrop
    MoveCase { "DropOutsideTheRows", [] (BankOperationTest& t) { inside (*t.browser).handleDrop (t.bank.kick, -1); },
               "Drop it on a folder. Nothing was moved.", false },
    MoveCase { "DropOnSearch", [] (BankOperationTest& t) { inside (*t.browser).handleDrop (t.bank.kick, 1); },
               "Search is a view, not a place. Drop it on a folder, or on Favorites to star it.", false },
    MoveCase { "DropFolderOnFavorites",
               [] (BankOperationTest& t) { inside (*t.browser).handleDrop (QMBankBrowser::folderDragPrefix + t.bank.folder ("Bass"), 0); },
               "Folders cannot be favorites. Star the presets inside it instead.", false },
    MoveCase { "DropPresetOnFavorites", [] (BankOperationTest& t) { inside (*t.browser).handleDrop (t.bank.brush, 0); },
               "\"Brush\" is now a favorite; the file did not move.", true },
    MoveCase { "DropFavouriteOnFavorites", [] (BankOperationTest& t) { inside (*t.browser).handleDrop (t.bank.kick, 0); },
               "\"Kick Punch\" is already a favorite. Click its star to remove it.", false },
    MoveCase { "DropVanishedPresetOnFavorites",
               [] (BankOperationTest& t) { inside (*t.browser).handleDrop (t.bank.path ("Drums/Gone.V19Preset"), 0); },
               "\"Gone\" is gone (deleted or moved outside V19). It was not starred.", false },
    MoveCase { "DropFolderOnAFolderRow",
               [] (BankOperationTest& t) { inside (*t.browser).handleDrop (QMBankBrowser::folderDragPrefix + t.bank.folder ("Bass"), t.folderIndex ("Drums") + 2); },
               "Moved folder \"Bass\" to \"Drums\", with everything in it.", true },
    MoveCase { "DropPresetOnAFolderRow",
               [] (BankOperationTest& t) { inside (*t.browser).handleDrop (t.bank.initWarm, t.folderIndex ("Bass") + 2); },
               "Moved \"Init Warm\" to \"Bass\".", true },
    // moveFolder
    MoveCase { "FolderOntoItself", [] (BankOperationTest& t) { moveFolderTo (t, "Drums", "Drums"); },
               "Cannot move \"Drums\" inside itself.", false },
    MoveCase { "FolderIntoItsOwnChild", [] (BankOperationTest& t) { moveFolderTo (t, "Drums", "Drums/Soft"); },
               "Cannot move \"Drums\" inside itself.", false },
    MoveCase { "FolderIntoItsGrandchild",
               [] (BankOperationTest& t) {
                   juce::File (t.bank.folder ("Drums/Soft/Deep")).createDirectory();
                   t.browser->refreshAll();
                   t.takeBaseline();
                   moveFolderTo (t, "Drums", "Drums/Soft/Deep");
               },
               "Cannot move \"Drums\" inside itself.", false },
    MoveCase { "FolderAlreadyAtTheTop", [] (BankOperationTest& t) { moveFolderTo (t, "Drums", ""); },
               "\"Drums\" is already in the top of the bank.", false },
    MoveCase { "FolderAlreadyInASubFolder", [] (BankOperationTest& t) { moveFolderTo (t, "Drums/Soft", "Drums"); },
               juce::String ("\"Soft\" is already in \"Drums\"."), false },
    MoveCase { "FolderOntoAFolderOfItsName",
               [] (BankOperationTest& t) {
                   makeLiveSetWithDrums (t, true);
                   moveFolderTo (t, "Drums", "Live/Set");
               },
               "\"Live " + middleDot + " Set\" already has a folder called \"Drums\". Rename one of them first; "
                                       "nothing was moved.",
               false },
    MoveCase { "FolderOntoAFileOfItsName",
               [] (BankOperationTest& t) {
                   makeLiveSetWithDrums (t, false);
                   moveFolderTo (t, "Drums", "Live/Set");
               },
               "\"Live " + middleDot + " Set\" already has a folder called \"Drums\". Rename one of them first; "
                                       "nothing was moved.",
               false },
    MoveCase { "FolderGoneOutsideV19",
               [] (BankOperationTest& t) {
                   juce::File (t.bank.folder ("Bass")).deleteRecursively();
                   inside (*t.browser).moveFolder (t.bank.folder ("Bass"), t.folderIndex ("Drums"));
               },
               "The folder \"Bass\" is gone (renamed, moved or deleted outside V19). Nothing was moved.", true },
    MoveCase { "FolderToAFolderNoLongerListed",
               [] (BankOperationTest& t) { inside (*t.browser).moveFolder (t.bank.folder ("Bass"), inside (*t.browser).folderPaths().size()); },
               "That folder is no longer in the bank. Nothing was moved.", false },
    MoveCase { "FolderToANegativeIndex", [] (BankOperationTest& t) { inside (*t.browser).moveFolder (t.bank.folder ("Bass"), -1); },
               "That folder is no longer in the bank. Nothing was moved.", false },
    MoveCase { "FolderToTheTop", [] (BankOperationTest& t) { moveFolderTo (t, "Drums/Soft", ""); },
               "Moved folder \"Soft\" to the top of the bank, with everything in it.", true },
    MoveCase { "FolderIntoANestedFolder",
               [] (BankOperationTest& t) {
                   juce::File (t.bank.folder ("Live/Set")).createDirectory();
                   t.browser->refreshAll();
                   moveFolderTo (t, "Bass", "Live/Set");
               },
               "Moved folder \"Bass\" to \"Live " + middleDot + " Set\", with everything in it.", true },
    MoveCase { "FolderStarsUnsaved",
               [] (BankOperationTest& t) {
                   const Favourites::ScopedSaveFailure failing;
                   moveFolderTo (t, "Drums", "Bass");
               },
               "Moved folder \"Drums\" to \"Bass\", with everything in it. The stars inside DID NOT FOLLOW: the "
               "favorites list could not be saved.",
               true },
    MoveCase { "FolderStarsCannotBeStored",
               [] (BankOperationTest& t) {
                   juce::File (t.bank.folder ("Odd\\Name")).createDirectory(); // a backslash: no bank key
                   t.browser->refreshAll();
                   moveFolderTo (t, "Drums", "Odd\\Name");
               },
               "Moved folder \"Drums\" to \"Odd\\Name\", with everything in it. 1 star(s) inside DID NOT FOLLOW: "
               "the destination folder's name holds a character the favorites list cannot store. Rename it and "
               "star them again.",
               true },
    // movePreset
    MoveCase { "PresetGoneOutsideV19",
               [] (BankOperationTest& t) {
                   juce::File (t.bank.initWarm).deleteFile();
                   movePresetTo (t, t.bank.initWarm, "Bass");
               },
               "\"Init Warm\" is gone (deleted or moved outside V19). Nothing was moved.", true },
    MoveCase { "PresetThatIsAFolder", [] (BankOperationTest& t) { movePresetTo (t, t.bank.folder ("Bass"), "Drums"); },
               "\"Bass\" is gone (deleted or moved outside V19). Nothing was moved.", false },
    MoveCase { "TheStartupDefault", [] (BankOperationTest& t) { movePresetTo (t, t.bank.defaultPreset, "Bass"); },
               "\"Default\" is the startup preset and stays in the bank root. Nothing was moved.", false },
    MoveCase { "ADefaultInASubFolderMoves",
               [] (BankOperationTest& t) {
                   const auto other = t.bank.preset ("Bass/Default", "not the startup one");
                   t.browser->refreshAll();
                   movePresetTo (t, other, "Drums");
               },
               "Moved \"Default\" to \"Drums\".", true },
    MoveCase { "PresetToAFolderNoLongerListed", [] (BankOperationTest& t) { inside (*t.browser).movePreset (t.bank.kick, 42); },
               "That folder is no longer in the bank. Nothing was moved.", false },
    MoveCase { "PresetAlreadyThere", [] (BankOperationTest& t) { movePresetTo (t, t.bank.kick, "Drums"); },
               "\"Kick Punch\" is already in \"Drums\".", false },
    MoveCase { "PresetAlreadyAtTheTop", [] (BankOperationTest& t) { movePresetTo (t, t.bank.initWarm, ""); },
               "\"Init Warm\" is already in the top of the bank.", false },
    MoveCase { "PresetOntoAFileOfItsName",
               [] (BankOperationTest& t) {
                   t.bank.preset ("Bass/Kick Punch", "another one");
                   t.takeBaseline();
                   movePresetTo (t, t.bank.kick, "Bass");
               },
               "\"Bass\" already has a \"Kick Punch\". Rename one of them first; nothing was moved.", false },
    MoveCase { "PresetOntoAFolderOfItsName",
               [] (BankOperationTest& t) {
                   juce::File (t.bank.path ("Bass/Kick Punch.V19Preset")).createDirectory();
                   t.takeBaseline();
                   movePresetTo (t, t.bank.kick, "Bass");
               },
               "Could not move \"Kick Punch\" to \"Bass\". Something took that name just now, or the folder "
               "refused the write. Nothing was moved.",
               false },
    MoveCase { "PresetToTheTop", [] (BankOperationTest& t) { movePresetTo (t, t.bank.kick, ""); },
               "Moved \"Kick Punch\" to the top of the bank.", true },
    MoveCase { "PresetIntoANestedFolderNamesItsLastPart", [] (BankOperationTest& t) { movePresetTo (t, t.bank.kick, "Drums/Soft"); },
               "Moved \"Kick Punch\" to \"Soft\".", true },
    MoveCase { "PresetStarUnsaved",
               [] (BankOperationTest& t) {
                   const Favourites::ScopedSaveFailure failing;
                   movePresetTo (t, t.bank.kick, "Bass");
               },
               "Moved \"Kick Punch\" to \"Bass\". ITS STAR DID NOT FOLLOW: the favorites list could not be saved.",
               true },
    MoveCase { "PresetStarCannotBeStored",
               [] (BankOperationTest& t) {
                   juce::File (t.bank.folder ("Odd\\Name")).createDirectory();
                   t.browser->refreshAll();
                   movePresetTo (t, t.bank.kick, "Odd\\Name");
               },
               "Moved \"Kick Punch\" to \"Odd\\Name\". ITS STAR DID NOT FOLLOW: that folder's name holds a character "
               "the favorites list cannot store. Rename the folder and star it again.",
               true }
};

INSTANTIATE_TEST_SUITE_P (Moves, MoveMessages, testing::ValuesIn (moveMessagesCases), CaseName());

//==============================================================================================

using Moves = BankOperationTest;

TEST_F (Moves, APresetDroppedOnFavoritesIsStarredAndStaysWhereItIs)
{
    const auto before = tree();

    inside (*browser).handleDrop (bank.brush, 0);
    EXPECT_TRUE (Favourites::isStarred (bank.brush));
    EXPECT_TRUE (inside (*browser).favouriteKeys().contains ("Drums/Soft/Brush.V19Preset"));

    inside (*browser).handleDrop (bank.brush, 0); // a second drop does not unstar it
    EXPECT_TRUE (Favourites::isStarred (bank.brush));
    EXPECT_TREE_UNCHANGED (before);
}

// A drop on Favorites while the Favorites view or a starred-only search shows: the view lists
// the new favourite on the next turn of the message loop, and the row the user had selected
// stays selected with its description line.
struct FavouritesDropView
{
    std::string name;
    std::function<void (BankOperationTest&)> show;
};

void PrintTo (const FavouritesDropView& c, std::ostream* os) { *os << c.name; }

class DropOnFavorites : public BankOperationTest, public testing::WithParamInterface<FavouritesDropView>
{
};

TEST_P (DropOnFavorites, ListsTheNewFavouriteAndKeepsTheSelection)
{
    star (bank.kick);
    star (bank.subGlue);
    installIndexNow();
    inside (*browser).reloadFavourites();
    GetParam().show (*this);
    ASSERT_TRUE (inside (*browser).revealPath (bank.kick));
    inside (*browser).describeRow (inside (*browser).presetList().getSelectedRow());
    const auto description = inside (*browser).rowHint();
    ASSERT_TRUE (description.contains ("tight kick"));
    ASSERT_FALSE (inside (*browser).shownPresetPaths().contains (bank.brush));

    inside (*browser).handleDrop (bank.brush, 0);
    EXPECT_TRUE (dispatchUntil ([this] { return inside (*browser).shownPresetPaths().contains (bank.brush); }, 2000));

    EXPECT_EQ (namesOf (inside (*browser).shownPresetPaths()), juce::StringArray ({ "Sub Glue", "Kick Punch", "Brush" }));
    EXPECT_EQ (inside (*browser).selectedPresetPath(), bank.kick);
    EXPECT_EQ (inside (*browser).rowHint(), description);
}

const FavouritesDropView dropOnFavoritesViews[] = {
    { "FavoritesView", [] (BankOperationTest& t) { inside (*t.browser).showFavourites(); } },
    { "StarredSearch",
      [] (BankOperationTest& t) {
          inside (*t.browser).starButton().setToggleState (true, juce::dontSendNotification);
          inside (*t.browser).starButton().onClick();
          inside (*t.browser).searchBox().setText ("#", false); // every tagged preset, favourites only
          inside (*t.browser).showSearchResults();
      } }
};

INSTANTIATE_TEST_SUITE_P (Moves, DropOnFavorites, testing::ValuesIn (dropOnFavoritesViews), CaseName());

TEST_F (Moves, AMovedPresetIsShownSelectedInItsNewFolderAndTombstoned)
{
    movePresetTo (*this, bank.kick, "Bass");

    const auto moved = bank.path ("Bass/Kick Punch.V19Preset");
    EXPECT_TRUE (juce::File (moved).existsAsFile());
    EXPECT_FALSE (juce::File (bank.kick).exists());
    EXPECT_EQ (inside (*browser).folderPaths()[inside (*browser).currentFolderIndex()], bank.folder ("Bass"));
    EXPECT_EQ (inside (*browser).selectedPresetPath(), moved);
    EXPECT_EQ (inside (*browser).removedFiles().count (bank.kick), 1u);
    EXPECT_TRUE (Favourites::isStarred (moved) == false) << "it was not starred";
}

TEST_F (Moves, APresetGoneOutsideV19VanishesFromTheList)
{
    inside (*browser).showFolder (folderIndex (""));
    ASSERT_TRUE (inside (*browser).shownPresetPaths().contains (bank.initWarm));
    juce::File (bank.initWarm).deleteFile();

    movePresetTo (*this, bank.initWarm, "Bass");

    EXPECT_FALSE (inside (*browser).shownPresetPaths().contains (bank.initWarm));
    EXPECT_EQ (inside (*browser).removedFiles().count (bank.initWarm), 1u);
}

TEST_F (Moves, AFolderMoveCarriesTheLoadedPresetSlotsBackPointAndStars)
{
    auto& plugin = useProcessor();

    const auto deep = bank.preset ("Drums/Soft/Deeper/Pad", "two levels down");
    ASSERT_TRUE (plugin.presetSession().loadPresetFile (bank.brush));
    ASSERT_TRUE (plugin.presetSession().loadPresetFile (deep)); // the Back point now names Brush
    plugin.abSlots().ref[1].path = bank.brush;
    const auto loadedTime = plugin.getLoadedPresetTime();
    star (deep);
    browser->refreshAll();

    moveFolderTo (*this, "Drums", "Bass");

    const auto movedPad = bank.path ("Bass/Drums/Soft/Deeper/Pad.V19Preset");
    const auto movedBrush = bank.path ("Bass/Drums/Soft/Brush.V19Preset");
    EXPECT_EQ (plugin.getLoadedPresetPath(), movedPad);
    EXPECT_EQ (plugin.getLoadedPresetName(), "Pad");
    EXPECT_EQ (plugin.getLoadedPresetTime(), loadedTime);
    EXPECT_EQ (plugin.abSlots().ref[1].path, movedBrush);
    EXPECT_EQ (plugin.presetSession().getBackPoint().path, movedBrush);
    EXPECT_TRUE (Favourites::isStarred (movedPad));
    EXPECT_EQ (inside (*browser).folderPaths()[inside (*browser).currentFolderIndex()], bank.folder ("Bass"));
    EXPECT_EQ (inside (*browser).removedFolderPrefixes().back(), bank.folder ("Drums") + "/");
}

TEST_F (Moves, APresetMoveKeepsTheLoadedRecordOnTheFile)
{
    auto& plugin = useProcessor();

    ASSERT_TRUE (plugin.presetSession().loadPresetFile (bank.kick));
    const auto loadedTime = plugin.getLoadedPresetTime();

    movePresetTo (*this, bank.kick, "Drums/Soft");

    EXPECT_EQ (plugin.getLoadedPresetPath(), bank.path ("Drums/Soft/Kick Punch.V19Preset"));
    EXPECT_EQ (plugin.getLoadedPresetName(), "Kick Punch");
    EXPECT_EQ (plugin.getLoadedPresetTime(), loadedTime);
}

//==============================================================================================
// The rename made to fail: each move reports it and nothing moves.

struct MoveFaultCase
{
    std::string name;
    platform::FileOp op;
    std::function<void (BankOperationTest&)> act;
    juce::String expected;
};

class MoveWriteFaults : public BankOperationTest, public testing::WithParamInterface<MoveFaultCase>
{
};

TEST_P (MoveWriteFaults, ReportsAndMovesNothing)
{
    star (bank.kick);
    expectFailureLeavesEverything (GetParam().op, platform::ScopedFileFault::anyPath(), GetParam().act, GetParam().expected);
}

// Outside the macro: its own locals would shadow the lambdas' parameters.
const MoveFaultCase moveWriteFaultsCases[] = {
    MoveFaultCase { "Preset", platform::FileOp::rename, [] (BankOperationTest& t) { movePresetTo (t, t.bank.kick, "Bass"); },
                    "Could not move \"Kick Punch\" to \"Bass\". Something took that name just now, or the folder "
                    "refused the write. Nothing was moved." },
    MoveFaultCase { "Folder", platform::FileOp::rename, [] (BankOperationTest& t) { moveFolderTo (t, "Drums", "Bass"); },
                    "Could not move folder \"Drums\" to \"Bass\". Something took that name just now, or the folder "
                    "refused the write. Nothing was moved." }
};

INSTANTIATE_TEST_SUITE_P (Moves, MoveWriteFaults, testing::ValuesIn (moveWriteFaultsCases), CaseName());
