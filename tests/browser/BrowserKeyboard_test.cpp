/*
 * Sends keys to the browser through a native window and checks where the focus, the selection, the
 * loaded preset and the panels end up. SetUp places the browser in a desktop window, opens it and
 * waits until its preset list holds the keyboard. A test then arranges a folder or a search and
 * presses keys, which travel from the window's peer to the focused component. Focus that may
 * arrive later through the message loop is awaited with settlesTo before anything depends on it.
 */
#include "tests/browser/BankOperationsSupport.h"

// The key tables through a real window's key dispatch, with real keyboard focus: run with
// tests/run_under_xvfb.sh. Without a display the tests skip.

namespace
{
bool haveDisplay()
{
    return std::getenv ("DISPLAY") != nullptr && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// Runs the message loop in slices of 10 ms until the condition holds, for at most 200 slices or
// about two seconds. A condition that already holds costs no waiting.
bool settlesTo (const std::function<bool()>& condition)
{
    for (int i = 0; i < 200 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // Asked again here because the loop ends after its last slice without another look at the
    // condition.
    return condition();
}

const juce::KeyPress escape (juce::KeyPress::escapeKey), enter (juce::KeyPress::returnKey), up (juce::KeyPress::upKey),
    down (juce::KeyPress::downKey), left (juce::KeyPress::leftKey), right (juce::KeyPress::rightKey),
    tab (juce::KeyPress::tabKey), shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0),
    deleteKey (juce::KeyPress::deleteKey);
} // namespace

class BrowserKeys : public BankOperationsTest
{
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp before the base fixture is set up, yet googletest still runs
        // TearDown.
        if (! haveDisplay())
            GTEST_SKIP() << "needs a display (run under tests/run_under_xvfb.sh)";

        BankOperationsTest::SetUp();
        window.setSize (760, 460);
        window.addChildComponent (*browser);
        browser->setBounds (20, 20, 720, 420);
        // Creates the native peer that press needs; the style flags of 0 ask for no title bar or
        // other decoration.
        window.addToDesktop (0);
        window.setVisible (true);
        window.toFront (true);
        browser->setVisible (false);
        browser->setOpen (true);
        ASSERT_TRUE (settlesTo ([this] { return browser->presetList.hasKeyboardFocus (true); }))
            << "the browser did not get the keyboard";
    }

    void TearDown() override
    {
        // Null when SetUp skipped before the base fixture made a browser.
        if (browser != nullptr)
        {
            browser->setOpen (false);
            window.removeChildComponent (browser.get());
        }
        window.removeFromDesktop();
        BankOperationsTest::TearDown();
    }

    // A key as the window receives it: to the focused component, then up its parents.
    void press (const juce::KeyPress& key)
    {
        // A failed assertion here ends only press, not the test that called it.
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (key);
    }

    // Builds the index on the calling thread, so a search can use it as soon as this returns, with
    // no background pass to wait for.
    void installIndex()
    {
        auto index = std::make_shared<BankIndex>();
        ASSERT_TRUE (buildBankIndex (bank.root.getFullPathName(), nullptr, *index, nullptr));
        // Copied out before the move: the order in which arguments are evaluated is not fixed, so
        // reading it through the pointer in the call could come after the pointer was emptied.
        const auto fingerprint = index->fingerprint;
        browser->installIndex (fingerprint, std::move (index), browser->tombstoneGeneration);
    }

    juce::Component* focused() const { return juce::Component::getCurrentlyFocusedComponent(); }
    // True for the component itself and for anything inside it. With nothing focused, isParentOf
    // gets null and the answer is false.
    bool focusIn (juce::Component& c) const { return focused() == &c || c.isParentOf (focused()); }

    void typeSearch (const juce::String& text)
    {
        browser->searchBox.grabKeyboardFocus();
        // The false suppresses the text change message, so the results are put up by the direct
        // call that follows.
        browser->searchBox.setText (text, false);
        browser->showSearchResults();
    }

    juce::Component window;
};

TEST_F (BrowserKeys, EscapeInTheSearchBoxClearsThenCloses)
{
    installIndex();
    typeSearch ("warm");
    ASSERT_TRUE (focusIn (browser->searchBox));
    press (escape);
    // The first Escape is spent on the text and on leaving the search view; only the second, with
    // the box already empty, closes the browser.
    EXPECT_TRUE (browser->searchBox.getText().isEmpty());
    EXPECT_EQ (browser->viewMode, 0);
    EXPECT_TRUE (browser->isVisible());
    press (escape);
    EXPECT_FALSE (browser->isVisible());
}

TEST_F (BrowserKeys, DownGoesToTheFirstResultUpComesBackEnterLoadsAndCloses)
{
    installIndex();
    typeSearch ("kick");
    press (down);
    EXPECT_TRUE (focusIn (browser->presetList));
    EXPECT_EQ (browser->presetList.getSelectedRow(), 0);
    EXPECT_TRUE (processor->getLoadedPresetPath().isEmpty()); // moved there, nothing loaded

    press (up);
    EXPECT_TRUE (focusIn (browser->searchBox));
    // From the search box, Enter merely hands the focus to the list. A second Enter, now with the
    // list focused, loads the preset and closes.
    press (enter);
    ASSERT_TRUE (focusIn (browser->presetList));
    press (enter);
    EXPECT_EQ (processor->getLoadedPresetPath(), bank.kick);
    EXPECT_FALSE (browser->isVisible());
}

TEST_F (BrowserKeys, LeftGoesToTheFoldersRightLoadsTheFirstPresetAndStaysOpen)
{
    browser->showFolder (browser->folderIndexOf (bank.folder ("Drums")));
    // Cleared so that the folder row found selected later can only come from the Left key.
    browser->folderList.deselectAllRows();
    browser->presetList.selectRow (0);
    browser->presetList.grabKeyboardFocus();
    press (left);
    EXPECT_TRUE (focusIn (browser->folderList));
    // The folder list has two rows ahead of the folders, so folder index 1 is at row 3.
    EXPECT_EQ (browser->folderList.getSelectedRow(), browser->folderIndexOf (bank.folder ("Drums")) + 2);
    EXPECT_LT (browser->presetList.getSelectedRow(), 0);
    EXPECT_TRUE (browser->foldersClickedLast);

    press (right);
    EXPECT_TRUE (focusIn (browser->presetList));
    EXPECT_EQ (processor->getLoadedPresetPath(), bank.kick);
    EXPECT_TRUE (browser->isVisible());
}

TEST_F (BrowserKeys, UpInTheFolderViewMovesTheSelectionAsUsual)
{
    browser->showFolder (browser->folderIndexOf (bank.folder ("Drums")));
    // Starts at row 1 to leave a row above. In search results, Up on the first row goes to the
    // search box instead.
    browser->presetList.selectRow (1);
    browser->presetList.grabKeyboardFocus();
    press (up);
    EXPECT_EQ (browser->presetList.getSelectedRow(), 0);
    EXPECT_TRUE (focusIn (browser->presetList));
}

TEST_F (BrowserKeys, DeleteOnAnEmptyListAsksAboutItsFolderAndTheFocusComesBack)
{
    juce::File (bank.folder ("Empty")).createDirectory();
    browser->refreshAll();
    browser->showFolder (browser->folderIndexOf (bank.folder ("Empty")));
    browser->folderList.selectRow (browser->folderIndexOf (bank.folder ("Empty")) + 2);
    // The keyboard is in the preset list, which has no row to delete, so the question is about the
    // folder.
    browser->presetList.grabKeyboardFocus();
    press (deleteKey);
    ASSERT_TRUE (browser->warningPanel.isVisible());
    EXPECT_TRUE (browser->foldersClickedLast);

    // Tab alternates between OK and CANCEL; Escape answers and the list has the keyboard again.
    press (tab);
    EXPECT_EQ (focused(), &browser->warningPanel.okButton);
    press (tab);
    EXPECT_EQ (focused(), &browser->warningPanel.cancelButton);
    press (escape);
    EXPECT_FALSE (browser->warningPanel.isVisible());
    // Escape counts as a refusal: the folder must still be on disk.
    EXPECT_TRUE (juce::File (bank.folder ("Empty")).isDirectory());
    EXPECT_TRUE (settlesTo ([this] { return focusIn (browser->presetList); }));
    // Once closed, the panel's buttons must no longer take part in keyboard focus.
    EXPECT_FALSE (browser->warningPanel.okButton.getWantsKeyboardFocus());
}

TEST_F (BrowserKeys, TabCyclesTheSavePanelAndEnterInTheDescriptionStartsALine)
{
    browser->showFolder (browser->folderIndexOf (bank.folder ("Drums")));
    press (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0));
    ASSERT_TRUE (browser->savePanel.isVisible());
    auto& panel = browser->savePanel;
    EXPECT_TRUE (settlesTo ([&] { return focusIn (panel.nameEditor); }));

    // Starts with the editor after the name, which has the focus now, so five Tabs end back at the
    // name.
    const std::vector<juce::Component*> cycle { &panel.descriptionEditor, &panel.tagsEditor, &panel.okButton,
                                                &panel.cancelButton, &panel.nameEditor };
    for (auto* next : cycle)
    {
        press (tab);
        EXPECT_TRUE (focusIn (*next)) << next->getName();
    }
    press (shiftTab);
    EXPECT_EQ (focused(), &panel.cancelButton);

    // From CANCEL, the first Tab wraps to the name and the second reaches the description.
    press (tab);
    press (tab); // the description
    ASSERT_TRUE (focusIn (panel.descriptionEditor));
    panel.descriptionEditor.setText ("one");
    // The new line goes in at the caret, so the caret has to stand behind "one" for the expected
    // text.
    panel.descriptionEditor.moveCaretToEnd();
    press (enter);
    EXPECT_EQ (panel.descriptionEditor.getText(), "one\n");
    EXPECT_TRUE (panel.isVisible());

    press (escape);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (settlesTo ([this] { return focusIn (browser->presetList); }));
}
