#include "tests/browser/BrowserTestSupport.h"

#include "editor/widgets/InlineMenu.h"

// Opening and closing the browser over an editor-sized parent, and the outside catcher.

namespace
{
// A single left press at the given point, relative to the component, with no drag.
juce::MouseEvent pressOn (juce::Component& c, juce::Point<float> p)
{
    const auto at = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f,
                             0.0f, 0.0f, &c, &c, at, p, at, 1, false);
}
} // namespace

class BrowserOpeningTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        editor.setBounds (0, 0, 780, 643);
        editor.addChildComponent (*browser);
        // Covers x from 12 up to 767 and y from 44 up to 412, the far edges excluded. The points
        // used in the click tests are inside or outside this area.
        browser->setBounds (12, 44, 755, 368);
    }

    void TearDown() override
    {
        // The editor does not own its children, so they are only detached here, before the base
        // fixture cleans up.
        editor.removeAllChildren();
        BrowserTest::TearDown();
    }

    QMBankBrowser::OutsideCatcher& catcher() { return inside (*browser).outsideCatcher(); }
    bool catcherTakes (int x, int y) { return catcher().hitTest (x, y); }

    juce::Component editor;
};

TEST_F (BrowserOpeningTest, OpeningRevealsTheLoadedPresetAndStartsTheTickAndThePass)
{
    processor.loadedPath = bank.brush;
    browser->setOpen (true);

    EXPECT_TRUE (browser->isVisible());
    EXPECT_EQ (inside (*browser).currentFolderIndex(), inside (*browser).folderIndexOf (bank.folder ("Drums/Soft")));
    EXPECT_EQ (inside (*browser).selectedPresetPath(), bank.brush);
    EXPECT_EQ (inside (*browser).previousPresetPath(), bank.kick); // neighbours in the whole bank's order
    EXPECT_EQ (inside (*browser).nextPresetPath(), bank.defaultPreset);
    EXPECT_EQ (inside (*browser).rowHint(), "warm  " + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + "  soft brushes");
    EXPECT_TRUE (browser->isTimerRunning());
    EXPECT_EQ (browser->getTimerInterval(), 250);
    EXPECT_FALSE (inside (*browser).foldersClickedLast());
    finishedPass();
}


TEST_F (BrowserOpeningTest, ALoadedPathThatIsAFolderOrGoneSelectsNothing)
{
    for (const auto& path : { bank.folder ("Drums"), bank.folder ("Drums/Gone.V19Preset") })
    {
        processor.loadedPath = path;
        browser->setOpen (true);
        EXPECT_EQ (inside (*browser).presetList().getSelectedRow(), -1) << path;
        EXPECT_EQ (inside (*browser).hintLineText(), inside (*browser).statusHintText()) << path;
        browser->setOpen (false);
        EXPECT_TRUE (inside (*browser).pollThread().waitForThreadToExit (passWaitMs));
    }
}

TEST_F (BrowserOpeningTest, OpeningInFavoritesStaysInFavorites)
{
    processor.showsFavourites = true;
    browser = makeBrowser();
    editor.addChildComponent (*browser);
    browser->setBounds (12, 44, 755, 368);
    processor.loadedPath = bank.brush;

    browser->setOpen (true);
    EXPECT_EQ (inside (*browser).viewMode(), 1);
    EXPECT_EQ (inside (*browser).folderList().getSelectedRow(), 0);
    finishedPass();
}

TEST_F (BrowserOpeningTest, ClosingEmptiesTheSearchAndStatusAndStopsTheTick)
{
    browser->setOpen (true);
    finishedPass();
    search ("warm");
    inside (*browser).showStatus ("something happened");
    inside (*browser).askToConfirm ("Really?", [] {});

    browser->setOpen (false);
    EXPECT_FALSE (browser->isVisible());
    EXPECT_TRUE (inside (*browser).searchBox().getText().isEmpty());
    EXPECT_EQ (inside (*browser).viewMode(), 0);
    EXPECT_TRUE (inside (*browser).statusText().isEmpty());
    EXPECT_EQ (inside (*browser).statusUntilMs(), 0u);
    EXPECT_FALSE (browser->isTimerRunning());
    EXPECT_FALSE (browser->isPanelOpen());
    EXPECT_TRUE (inside (*browser).pollThread().threadShouldExit());
}

TEST_F (BrowserOpeningTest, TheCatcherLiesBehindTheOpenBrowserAndTakesOnlyClicksOutsideIt)
{
    browser->setOpen (true);
    finishedPass();

    ASSERT_EQ (catcher().getParentComponent(), &editor);
    EXPECT_TRUE (catcher().isVisible());
    EXPECT_EQ (catcher().getBounds(), editor.getLocalBounds());
    // Directly behind the browser, with no other child in between.
    EXPECT_EQ (editor.getIndexOfChildComponent (browser.get()), editor.getIndexOfChildComponent (&catcher()) + 1);

    // A press goes to the topmost component that takes it: the browser over itself, the
    // catcher everywhere else.
    editor.setVisible (true);
    EXPECT_EQ (editor.getComponentAt (5, 5), &catcher());
    EXPECT_EQ (editor.getComponentAt (770, 600), &catcher());
    // 12 + 755 = 767 is the first column outside, because the right edge does not belong to the
    // bounds.
    EXPECT_EQ (editor.getComponentAt (12 + 755, 100), &catcher()); // just right of the browser
    EXPECT_TRUE (browser->isParentOf (editor.getComponentAt (400, 200)) || editor.getComponentAt (400, 200) == browser.get());

    // With the browser behind it (another child brought forward), it still leaves the browser's area alone.
    catcher().toFront (false);
    EXPECT_TRUE (catcherTakes (5, 5));
    EXPECT_FALSE (catcherTakes (12, 44));
    EXPECT_FALSE (catcherTakes (400, 200));
    EXPECT_TRUE (catcherTakes (12 + 755, 100));

    editor.setSize (1000, 824); // the catcher follows the editor's size
    EXPECT_EQ (catcher().getBounds(), editor.getLocalBounds());
}

TEST_F (BrowserOpeningTest, AClickOutsideClosesAndThe400msGuardSwallowsTheSecondPress)
{
    browser->setOpen (true);
    finishedPass();

    // The browser closes at once, but the catcher stays for another 400 ms, so the second press of
    // a double click does not reach whatever lies beneath.
    catcher().mouseDown (pressOn (catcher(), { 5.0f, 5.0f }));
    EXPECT_FALSE (browser->isVisible());
    EXPECT_EQ (catcher().guardUntilMs, nowMs + 400);
    EXPECT_TRUE (catcher().isVisible());
    EXPECT_TRUE (catcher().isTimerRunning());

    // 399 ms after the first press, so the guard has 1 ms left.
    nowMs += 399;
    EXPECT_TRUE (catcherTakes (400, 200)); // over the closed browser's place, too
    catcher().mouseDown (pressOn (catcher(), { 400.0f, 200.0f }));
    EXPECT_FALSE (browser->isVisible()); // swallowed: it does not reopen anything

    // Now 401 ms have passed. The catcher lets clicks through as soon as the guard has run out,
    // even before its timer hides it.
    nowMs += 2;
    EXPECT_FALSE (catcherTakes (400, 200));
    catcher().timerCallback();
    EXPECT_FALSE (catcher().isVisible());
    EXPECT_EQ (catcher().guardUntilMs, 0u);
}

TEST_F (BrowserOpeningTest, ReopeningWhileGuardingCancelsTheGuard)
{
    browser->setOpen (true);
    finishedPass();
    catcher().mouseDown (pressOn (catcher(), { 5.0f, 5.0f }));
    ASSERT_NE (catcher().guardUntilMs, 0u);

    browser->setOpen (true);
    EXPECT_EQ (catcher().guardUntilMs, 0u);
    EXPECT_FALSE (catcher().isTimerRunning());
    EXPECT_TRUE (catcher().isVisible());
    EXPECT_TRUE (inside (*browser).pollThread().waitForThreadToExit (passWaitMs));
}

TEST_F (BrowserOpeningTest, WhileAMenuShowsOrAPanelIsOpenTheBrowserStaysOpen)
{
    browser->setOpen (true);
    finishedPass();

    InlineMenu menu;
    editor.addAndMakeVisible (menu);
    EXPECT_FALSE (catcherTakes (5, 5)); // every click goes through to the menu
    menu.setVisible (false);
    EXPECT_TRUE (catcherTakes (5, 5));
    editor.removeChildComponent (&menu);

    inside (*browser).askToConfirm ("Really?", [] {});
    catcher().mouseDown (pressOn (catcher(), { 5.0f, 5.0f }));
    EXPECT_TRUE (browser->isVisible()); // taken by the catcher, and nothing happens
    EXPECT_EQ (catcher().guardUntilMs, 0u);
}

TEST_F (BrowserOpeningTest, TheHintLineOpensRenameOnlyForTheSelectedRowsDescription)
{
    processor.loadedPath = bank.brush;
    browser->setOpen (true);
    finishedPass();
    const auto line = inside (*browser).hintLineBox().getCentre();

    EXPECT_TRUE (inside (*browser).hitTestPresetName (line));
    EXPECT_FALSE (inside (*browser).hitTestPresetName ({ 2, 2 }));

    inside (*browser).hoverHint() = "over a control";
    EXPECT_FALSE (inside (*browser).hitTestPresetName (line));
    inside (*browser).hoverHint().clear();

    inside (*browser).showStatus ("a status");
    EXPECT_FALSE (inside (*browser).hitTestPresetName (line));
    nowMs += 5000;
    inside (*browser).timerCallback();

    inside (*browser).presetList().deselectAllRows();
    EXPECT_FALSE (inside (*browser).hitTestPresetName (line));
}

TEST_F (BrowserOpeningTest, TheSearchTextTypedBeforeAResizeTakesTheNewSize)
{
    // The width the text takes, as the box lays it out.
    const auto textWidth = [this] (int from, int to) { return inside (*browser).searchBox().getTextBounds ({ from, to }).getBounds().getWidth(); };

    browser->setSize (720, 368); // font height 15
    inside (*browser).searchBox().setText ("warm", false);
    const auto narrow = textWidth (0, 4);
    ASSERT_GT (narrow, 10);

    browser->setSize (1440, 736); // font height 30, for the text already there too
    EXPECT_NEAR (textWidth (0, 4), 2 * narrow, 3);
    inside (*browser).searchBox().moveCaretToEnd();
    inside (*browser).searchBox().insertTextAtCaret ("warm");
    EXPECT_NEAR (textWidth (4, 8), 2 * narrow, 3);
}

TEST_F (BrowserOpeningTest, AZeroSizedOrLowBrowserGivesUpTheListsFirst)
{
    // Width 0: every length is 0, and the rows keep a height of 1.
    browser->setSize (0, 0);
    EXPECT_TRUE (inside (*browser).presetList().getBounds().isEmpty());
    EXPECT_EQ (inside (*browser).presetList().getRowHeight(), 1);
    EXPECT_EQ (inside (*browser).folderList().getRowHeight(), 1);

    // At u = 1 the rows above and below the lists need 22 + 6 and 24 + 6 + 38 + 6: in 120 px
    // the search row and the buttons keep their height and the lists get none; in 30 px the
    // search row takes the 10 px inside the padding and nothing is left for the rest.
    const struct
    {
        int height, searchHeight, buttonHeight, listHeight;
    } lowBrowsers[] = { { 120, 22, 24, 0 }, { 30, 10, 0, 0 } };
    for (const auto& low : lowBrowsers)
    {
        browser->setSize (720, low.height);
        EXPECT_EQ (inside (*browser).searchBox().getHeight(), low.searchHeight) << low.height;
        EXPECT_EQ (inside (*browser).saveButton().getHeight(), low.buttonHeight) << low.height;
        EXPECT_EQ (inside (*browser).presetList().getHeight(), low.listHeight) << low.height;
        EXPECT_EQ (inside (*browser).folderList().getHeight(), low.listHeight) << low.height;
        EXPECT_EQ (inside (*browser).presetList().getRowHeight(), 24) << low.height;
    }

    browser->setSize (1500, 120); // wide and low: the save panel keeps 480 x 276, centred
    const auto panel = inside (*browser).savePanel().getBounds();
    EXPECT_EQ (panel.getHeight(), 120 - 2 * 4);
    EXPECT_NEAR ((double) panel.getWidth() / panel.getHeight(), 480.0 / 276.0, 0.02);
    EXPECT_EQ (panel.getCentreX(), 750);

    browser->setSize (720, 368); // tall enough: margins of a sixth and an eighth
    EXPECT_EQ (inside (*browser).savePanel().getBounds(), juce::Rectangle<int> (120, 46, 480, 276));

    browser->setSize (720, 5); // lower than its margins: the panel shrinks to nothing at the centre
    EXPECT_EQ (inside (*browser).savePanel().getBounds(), juce::Rectangle<int> (360, 2, 0, 0));
}
