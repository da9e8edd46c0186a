#include "tests/browser/BankOperationsSupport.h"
#include "tests/browser/RecordingMenuHost.h"

#include "editor/widgets/InlineMenu.h"
#include "platform/DesktopOpener.h"

// The context menus of both lists (items per row kind, dispatch, the file manager through
// xdg-open), press and hold on an injected clock, and drops on the folder list.

namespace
{
juce::MouseEvent eventOn (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods, juce::int64 downMs = 5000)
{
    const juce::Time at (downMs);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, at, p, at, 1, false);
}

const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };

} // namespace
class ContextMenus;
namespace
{
struct MenuCase
{
    const char* name;
    std::function<void (ContextMenus&)> arrange; // the view
    bool folderList;                             // else the preset list
    std::function<int (ContextMenus&)> row;
    std::vector<const char*> lines; // describe() of the items
};

void PrintTo (const MenuCase& c, std::ostream* os) { *os << c.name; }
} // namespace

class ContextMenus : public BankOperationsTest
{
public:
    using BankOperationsTest::bank;
    using BankOperationsTest::browser;
    using BankOperationsTest::select;

    int folderIndex (const juce::String& relative) const { return inside (*browser).folderIndexOf (bank.folder (relative)); }

protected:
    void SetUp() override
    {
        BankOperationsTest::SetUp();
        host.setBounds (0, 0, 800, 600);
        host.addAndMakeVisible (*browser);
        browser->setBounds (20, 30, 720, 420);
        browser->refreshAll();
    }

    void TearDown() override
    {
        host.removeChildComponent (browser.get());
        BankOperationsTest::TearDown();
    }

    void rightClick (bool onFolderList, int row)
    {
        if (onFolderList)
        {
            auto e = eventOn (inside (*browser).folderList(), { 30.0f, 40.0f }, rightButton);
            if (row >= 0)
                inside (*browser).catModel().listBoxItemClicked (row, e);
            else
                inside (*browser).catModel().backgroundClicked (e);
        }
        else
        {
            auto e = eventOn (inside (*browser).presetList(), { 30.0f, 40.0f }, rightButton);
            if (row >= 0)
                inside (*browser).listBoxItemClicked (row, e);
            else
                inside (*browser).backgroundClicked (e);
        }
    }

    RecordingMenuHost host;
};

namespace
{
int rowOf (ContextMenus& f, const juce::String& path) { return inside (*f.browser).shownPresetPaths().indexOf (path); }
} // namespace

class MenuItems : public ContextMenus,
                  public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P (MenuItems, PerRowKind)
{
    const auto& c = GetParam();
    c.arrange (*this);
    rightClick (c.folderList, c.row (*this));
    ASSERT_EQ (host.shown, 1);

    juce::StringArray expected;
    for (auto* line : c.lines)
        expected.add (line);
    EXPECT_EQ (describe (host.items), expected);
    // At the click, in the window's coordinates.
    auto& list = c.folderList ? static_cast<juce::Component&> (inside (*browser).folderList()) : inside (*browser).presetList();
    EXPECT_EQ (host.position, host.getLocalPoint (&list, juce::Point<int> (30, 40)));
}

INSTANTIATE_TEST_SUITE_P (
    BrowserMenus, MenuItems,
    ::testing::Values (
        MenuCase { "preset_row", [] (ContextMenus& f) { f.select (f.bank.kick); }, false, [] (ContextMenus& f) { return rowOf (f, f.bank.kick); }, { "header Kick Punch", "1 Load preset", "---", "2 Save here...", "3 Rename...", "7 Edit description and tags...", "8 Tags", "4 Delete", "---", "6 Save these settings as the startup default", "---", "5 Show in Explorer" } },
        MenuCase { "empty_area_in_a_folder", [] (ContextMenus& f) { inside (*f.browser).showFolder (f.folderIndex ("Drums")); }, false, [] (ContextMenus&) { return -1; }, { "header Drums", "1 Load preset (disabled)", "---", "2 Save here...", "3 Rename... (disabled)", "7 Edit description and tags... (disabled)", "8 Tags (disabled)", "4 Delete (disabled)", "---", "6 Save these settings as the startup default", "---", "5 Show in Explorer" } },
        MenuCase { "empty_area_in_favorites", [] (ContextMenus& f) { inside (*f.browser).showFavourites(); }, false, [] (ContextMenus&) { return -1; }, { "header Favorites", "1 Load preset (disabled)", "---", "2 Save here... (disabled)", "3 Rename... (disabled)", "7 Edit description and tags... (disabled)", "8 Tags (disabled)", "4 Delete (disabled)", "---", "6 Save these settings as the startup default", "---", "5 Show in Explorer" } },
        MenuCase { "favorites_row", [] (ContextMenus&) {}, true, [] (ContextMenus&) { return 0; }, { "header Favorites", "4 Show preset bank in Explorer" } },
        MenuCase { "search_row", [] (ContextMenus&) {}, true, [] (ContextMenus&) { return 1; }, { "header Search", "4 Show preset bank in Explorer" } },
        MenuCase { "bank_root_row", [] (ContextMenus&) {}, true, [] (ContextMenus&) { return 2; }, { "header Preset bank", "1 New folder...", "---", "4 Show in Explorer" } },
        MenuCase { "below_the_folders", [] (ContextMenus&) {}, true, [] (ContextMenus&) { return -1; }, { "header Preset bank", "1 New folder...", "---", "4 Show in Explorer" } },
        MenuCase { "folder_with_two_presets", [] (ContextMenus&) {}, true, [] (ContextMenus& f) { return f.folderIndex ("Drums") + 2; }, { "header Drums", "1 New folder...", "2 Rename folder...", "3 Delete folder (2 presets)...", "---", "4 Show in Explorer" } },
        MenuCase { "folder_with_one_preset", [] (ContextMenus&) {}, true, [] (ContextMenus& f) { return f.folderIndex ("Drums/Soft") + 2; }, { "header Soft", "1 New folder...", "2 Rename folder...", "3 Delete folder (1 preset)...", "---", "4 Show in Explorer" } },
        MenuCase { "empty_folder",
                   [] (ContextMenus& f) {
                       juce::File (f.bank.folder ("Empty")).createDirectory();
                       f.browser->refreshAll();
                   },
                   true,
                   [] (ContextMenus& f) { return f.folderIndex ("Empty") + 2; },
                   { "header Empty", "1 New folder...", "2 Rename folder...", "3 Delete folder...", "---",
                     "4 Show in Explorer" } }),
    [] (const auto& p) { return std::string (p.param.name); });

TEST_F (ContextMenus, ShowInExplorerOpensTheFolderThroughXdgOpen)
{
    platform::LaunchRecorder recorder;
    const platform::ScopedProcessLauncher useRecorder (recorder.launcher());

    select (bank.kick);
    rightClick (false, rowOf (*this, bank.kick));
    host.result (5); // a preset: its folder
    inside (*browser).showFavourites();
    rightClick (false, -1);
    host.result (5); // outside the folder view: the bank root
    rightClick (true, folderIndex ("Drums/Soft") + 2);
    host.result (4);

    const auto launch = [] (const juce::String& folder) {
        juce::StringArray arguments;
        arguments.add ("xdg-open");
        arguments.add (folder);
        return arguments;
    };
    ASSERT_EQ (recorder.launches.size(), 3u);
    EXPECT_EQ (recorder.launches[0], launch (bank.folder ("Drums")));
    EXPECT_EQ (recorder.launches[1], launch (bank.root.getFullPathName()));
    EXPECT_EQ (recorder.launches[2], launch (bank.folder ("Drums/Soft")));
}

TEST_F (ContextMenus, LoadChecksTheListAgainAndTheOtherItemsReachTheirOperations)
{
    select (bank.kick);
    rightClick (false, rowOf (*this, bank.kick));
    auto loadKick = host.result;
    inside (*browser).showFolder (folderIndex ("Bass")); // the list changed while the menu was open
    loadKick (1);
    EXPECT_EQ (status(), "Could not read that file.");
    EXPECT_TRUE (processor->getLoadedPresetPath().isEmpty());

    select (bank.kick);
    rightClick (false, rowOf (*this, bank.kick));
    host.result (7);
    EXPECT_TRUE (inside (*browser).savePanel().isVisible());
    EXPECT_TRUE (inside (*browser).editDescriptionMode());
    browser->closeSavePanel();

    rightClick (false, rowOf (*this, bank.kick));
    host.result (4);
    EXPECT_TRUE (inside (*browser).warningPanel().isVisible());
    inside (*browser).warningPanel().setVisible (false);

    rightClick (true, folderIndex ("Drums/Soft") + 2);
    host.result (2);
    EXPECT_TRUE (inside (*browser).folderPanelMode());
    EXPECT_EQ (inside (*browser).folderBeingRenamed(), bank.folder ("Drums/Soft"));
    browser->closeSavePanel();

    // The menu's callback outlives the browser and then does nothing.
    rightClick (false, rowOf (*this, bank.kick));
    auto late = host.result;
    host.removeChildComponent (browser.get());
    browser.reset();
    late (1);
}

TEST_F (ContextMenus, TagsOpensWhereTheFileMenusItemWasChosen)
{
    InlineMenu menu;
    host.addChildComponent (menu);
    select (bank.kick);
    rightClick (false, rowOf (*this, bank.kick));
    // The in-window menu remembers where its item was picked; the tags menu opens there.
    menu.show (host, { 100, 120 }, host.getLocalBounds(), { host.items }, host.result);
    menu.selectItem (8); // as a pick would, after recording the point
    ASSERT_EQ (host.shown, 2);
    EXPECT_EQ (describe (host.items)[0], "header Kick Punch - tags");
    EXPECT_EQ (host.position, menu.getLastSelectionPoint());
}

TEST_F (ContextMenus, WithoutAnEditorNoMenuShows)
{
    host.removeChildComponent (browser.get());
    rightClick (false, -1);
    rightClick (true, 2);
    EXPECT_EQ (host.shown, 0);
    host.addAndMakeVisible (*browser);
}

//==============================================================================================
// Press and hold

class HoldTest : public ContextMenus
{
protected:
    void press (juce::Component& on, juce::Point<float> p, juce::ModifierKeys mods = leftButton)
    {
        nowMs = 20000;
        inside (*browser).presetListHold().mouseDown (eventOn (on, p, mods, 5000));
    }

    void holdFor (int ms)
    {
        nowMs = 20000 + (juce::uint32) ms;
        inside (*browser).presetListHold().timerCallback();
    }

    juce::Point<float> onKickRow()
    {
        const auto row = rowOf (*this, bank.kick);
        return inside (*browser).presetList().getRowPosition (row, true).getCentre().toFloat().translated (40.0f, 0.0f);
    }
};

TEST_F (HoldTest, OneSecondOnARowOpensItsMenuAndTheReleaseLoadsNothing)
{
    inside (*browser).showFolder (folderIndex ("Drums"));
    press (inside (*browser).presetList(), onKickRow());
    holdFor (999);
    EXPECT_EQ (host.shown, 0);
    EXPECT_TRUE (inside (*browser).presetListHold().armed);
    holdFor (1000);
    ASSERT_EQ (host.shown, 1);
    EXPECT_EQ (describe (host.items)[0], "header Kick Punch");
    EXPECT_EQ (inside (*browser).selectedPresetPath(), bank.kick);
    EXPECT_TRUE (inside (*browser).presetListHold().fired);

    // The release of that same press reaches the list as a click: ignored.
    inside (*browser).listBoxItemClicked (rowOf (*this, bank.kick), eventOn (inside (*browser).presetList(), onKickRow(), leftButton, 5000));
    EXPECT_TRUE (processor->getLoadedPresetPath().isEmpty());
}

TEST_F (HoldTest, SixPixelsKeepTheHoldSevenCancelIt)
{
    inside (*browser).showFolder (folderIndex ("Drums"));
    const auto at = onKickRow();
    for (const auto& [distance, opens] : { std::pair { 6.0f, true }, std::pair { 7.0f, false } })
    {
        host.shown = 0;
        press (inside (*browser).presetList(), at);
        const juce::MouseEvent moved (juce::Desktop::getInstance().getMainMouseSource(), at.translated (distance, 0.0f),
                                      leftButton, 1.0f, 0, 0, 0, 0, &inside (*browser).presetList(), &inside (*browser).presetList(),
                                      juce::Time (5100), at, juce::Time (5000), 1, true);
        inside (*browser).presetListHold().mouseDrag (moved);
        holdFor (1000);
        EXPECT_EQ (host.shown, opens ? 1 : 0) << distance;
    }
}

TEST_F (HoldTest, ReleaseRightButtonOrScrollBarNeverOpensAMenu)
{
    inside (*browser).showFolder (folderIndex ("Drums"));
    press (inside (*browser).presetList(), onKickRow());
    inside (*browser).presetListHold().mouseUp (eventOn (inside (*browser).presetList(), onKickRow(), leftButton, 5000));
    holdFor (1000);

    press (inside (*browser).presetList(), onKickRow(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier));
    holdFor (1000);

    auto& bar = inside (*browser).presetList().getVerticalScrollBar();
    press (bar, { 2.0f, 2.0f });
    holdFor (1000);
    EXPECT_EQ (host.shown, 0);
}

TEST_F (HoldTest, RowsRebuiltDuringTheHoldStillGetTheMenuAtThePressedPlace)
{
    inside (*browser).showFolder (folderIndex ("Drums"));
    const auto at = onKickRow();
    inside (*browser).presetList().updateContent();
    // Pressed on the row's own component, which the list deletes when its rows change.
    auto* rowComponent = inside (*browser).presetList().getComponentAt (at.roundToInt());
    ASSERT_TRUE (rowComponent != nullptr && rowComponent != &inside (*browser).presetList());
    press (*rowComponent, rowComponent->getLocalPoint (&inside (*browser).presetList(), at));

    inside (*browser).presetList().setRowHeight (inside (*browser).presetList().getRowHeight() + 1);
    inside (*browser).presetList().updateContent();
    holdFor (1000);
    ASSERT_EQ (host.shown, 1);
    EXPECT_EQ (host.position, host.getLocalPoint (&inside (*browser).presetList(), at.roundToInt()));

    // A list gone before the second is up: nothing fires.
    host.shown = 0;
    press (inside (*browser).presetList(), at);
    inside (*browser).presetListHold().detach();
    holdFor (1000);
    EXPECT_EQ (host.shown, 0);
}

//==============================================================================================
// Drops on the folder list, through its drop-target side

TEST_F (ContextMenus, DropsMoveOntoFoldersStarOnFavoritesAndRefuseSearch)
{
    auto& folders = inside (*browser).folderList();
    const auto dropAt = [&] (const juce::String& description, int row) {
        const auto y = row >= 0 ? folders.getRowPosition (row, true).getCentreY() : folders.getHeight() - 2;
        const juce::DragAndDropTarget::SourceDetails details (description, &inside (*browser).presetList(), { 30, y });
        EXPECT_TRUE (folders.isInterestedInDragSource (details));
        folders.itemDragEnter (details);
        EXPECT_EQ (inside (*browser).dropHighlightRow(), folders.getRowContainingPosition (30, y));
        folders.itemDropped (details);
        EXPECT_EQ (inside (*browser).dropHighlightRow(), -1);
    };

    dropAt (bank.kick, 1);
    EXPECT_EQ (status(), "Search is a view, not a place. Drop it on a folder, or on Favorites to star it.");
    dropAt (bank.kick, -1);
    EXPECT_EQ (status(), "Drop it on a folder. Nothing was moved.");
    EXPECT_TRUE (juce::File (bank.kick).existsAsFile());

    dropAt (bank.kick, 0);
    EXPECT_TRUE (Favourites::isStarred (bank.kick));
    EXPECT_TRUE (juce::File (bank.kick).existsAsFile());
    dropAt (bank.kick, 0); // already starred: stays starred
    EXPECT_TRUE (Favourites::isStarred (bank.kick));

    dropAt (QMBankBrowser::folderDragPrefix + bank.folder ("Drums/Soft"), 0);
    EXPECT_EQ (status(), "Folders cannot be favorites. Star the presets inside it instead.");

    dropAt (bank.kick, folderIndex ("Bass") + 2);
    EXPECT_TRUE (juce::File (bank.path ("Bass/Kick Punch.V19Preset")).existsAsFile());
    EXPECT_FALSE (juce::File (bank.kick).exists());

    dropAt (QMBankBrowser::folderDragPrefix + bank.folder ("Drums/Soft"), folderIndex ("Bass") + 2);
    EXPECT_TRUE (juce::File (bank.path ("Bass/Soft/Brush.V19Preset")).existsAsFile());
}
