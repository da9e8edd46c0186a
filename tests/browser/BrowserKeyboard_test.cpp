/*
 * Each test brings the open browser into a state, sends keys to the window's peer and checks where
 * the focus, the selection and the loaded preset end up. A key's meaning depends on what has the
 * focus, so the tests place or check it before keys that rely on it, and later keys build on where
 * earlier ones left it. Moves within the browser are checked straight after the key, while focus
 * that follows a panel's opening or closing is waited for with settlesTo.
 */
#include "tests/browser/BrowserInWindow.h"

#include "processor/StringIds.h"

// The key tables through a real window's key dispatch, with real keyboard focus: run with
// tests/run_under_xvfb.sh. Without a display the tests skip.

namespace
{
// Built without modifiers, apart from shiftTab, whose last argument is the character typed: zero,
// for none.
const juce::KeyPress escape (juce::KeyPress::escapeKey), enter (juce::KeyPress::returnKey), up (juce::KeyPress::upKey),
    down (juce::KeyPress::downKey), left (juce::KeyPress::leftKey), right (juce::KeyPress::rightKey),
    tab (juce::KeyPress::tabKey), shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0),
    deleteKey (juce::KeyPress::deleteKey);
} // namespace

// Adds nothing to the base; it gives these tests a suite name of their own.
class BrowserKeys : public BrowserInWindow
{
};

TEST_F (BrowserKeys, EscapeInTheSearchBoxClearsThenCloses)
{
    installIndex();
    typeSearch ("warm");
    // Both Escapes depend on this: with the focus elsewhere the key would go to another component
    // first.
    ASSERT_TRUE (focusIn (inside (*browser).searchBox()));
    press (escape);
    EXPECT_TRUE (inside (*browser).searchBox().getText().isEmpty());
    EXPECT_EQ (inside (*browser).viewMode(), 0);
    EXPECT_TRUE (browser->isVisible());
    // With the text already empty, the same key now closes the browser.
    press (escape);
    EXPECT_FALSE (browser->isVisible());
}

TEST_F (BrowserKeys, DownGoesToTheFirstResultUpComesBackEnterLoadsAndCloses)
{
    installIndex();
    typeSearch ("kick");
    press (down);
    EXPECT_TRUE (focusIn (inside (*browser).presetList()));
    EXPECT_EQ (inside (*browser).presetList().getSelectedRow(), 0);
    EXPECT_TRUE (processor->getLoadedPresetPath().isEmpty()); // moved there, nothing loaded

    // Up on the first row has no row to go to, so it leads back to the search box.
    press (up);
    EXPECT_TRUE (focusIn (inside (*browser).searchBox()));
    // Enter in the search box only moves to the list. The focus is asserted before the second
    // Enter, which is the one that loads and closes.
    press (enter);
    ASSERT_TRUE (focusIn (inside (*browser).presetList()));
    press (enter);
    EXPECT_EQ (processor->getLoadedPresetPath(), bank.kick);
    EXPECT_FALSE (browser->isVisible());
}

TEST_F (BrowserKeys, LeftGoesToTheFoldersRightLoadsTheFirstPresetAndStaysOpen)
{
    inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Drums")));
    // Cleared so that the row checked below can only have been selected by the Left key, not by
    // showFolder.
    inside (*browser).folderList().deselectAllRows();
    inside (*browser).presetList().selectRow (0);
    inside (*browser).presetList().grabKeyboardFocus();
    press (left);
    EXPECT_TRUE (focusIn (inside (*browser).folderList()));
    // The folders start at the third row of the list, hence the 2: folder index 1 is row 3.
    EXPECT_EQ (inside (*browser).folderList().getSelectedRow(), inside (*browser).folderIndexOf (bank.folder ("Drums")) + 2);
    // JUCE reports -1 when no row is selected, so Left must have cleared the preset selection.
    EXPECT_LT (inside (*browser).presetList().getSelectedRow(), 0);
    EXPECT_TRUE (inside (*browser).foldersClickedLast());

    // Right loads the first preset as it enters the list, but unlike Enter it leaves the browser
    // open.
    press (right);
    EXPECT_TRUE (focusIn (inside (*browser).presetList()));
    EXPECT_EQ (processor->getLoadedPresetPath(), bank.kick);
    EXPECT_TRUE (browser->isVisible());
}

TEST_F (BrowserKeys, UpAndDownInThePresetListLoadEachPresetTheyMoveTo)
{
    // Writes a preset with a single parameter and a note into Drums and returns its path. It uses
    // EXPECT because ASSERT returns without a value, which a lambda returning a path does not
    // allow.
    const auto withGain = [this] (const juce::String& name, float gain, const juce::String& note) {
        PresetSnapshot snapshot;
        snapshot.note = note;
        snapshot.params = { { ids::gain, gain } };
        const auto path = bank.path ("Drums/" + name + ".V19Preset");
        EXPECT_TRUE (PresetFile::write (path, snapshot, nullptr, false)) << path;
        return path;
    };
    const auto loud = withGain ("Loud", 6.0f, "six up");
    const auto quiet = withGain ("Quiet", -3.0f, "three down");
    // The two files were written after the browser opened, so it has to read the bank again before
    // it can list them.
    browser->refreshAll();
    inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Drums")));
    // The moves below count on this exact order, from row 0 to row 2.
    ASSERT_EQ (namesOf (inside (*browser).shownPresetPaths()), juce::StringArray ({ "Kick Punch", "Loud", "Quiet" }));
    inside (*browser).presetList().selectRow (0);
    inside (*browser).presetList().grabKeyboardFocus();

    // The selection goes from row 0 to 1, 2 and back to 1. Returning to Loud shows that the gain
    // really changes with each load: 6, then -3, then 6 again.
    const struct
    {
        juce::KeyPress key;
        juce::String path, name;
        float gain;
        juce::String description;
    } moves[] = { { down, loud, "Loud", 6.0f, "six up" },
                  { down, quiet, "Quiet", -3.0f, "three down" },
                  { up, loud, "Loud", 6.0f, "six up" } };

    // Each step starts from the row the last one reached, so the moves can't be reordered on their
    // own.
    for (const auto& m : moves)
    {
        press (m.key);
        EXPECT_EQ (inside (*browser).selectedPresetPath(), m.path) << m.name;
        EXPECT_EQ (processor->getLoadedPresetPath(), m.path) << m.name;
        EXPECT_EQ (processor->getLoadedPresetName(), m.name);
        // The raw value is in the parameter's own units, not scaled to 0..1, so it compares
        // directly with the gain written to the file.
        EXPECT_FLOAT_EQ (processor->parameters.getRawParameterValue (ids::gain)->load(), m.gain) << m.name;
        EXPECT_EQ (inside (*browser).rowHint(), m.description) << "the browser's description line";
        EXPECT_EQ (editorStatus.strings.getLast(), m.description) << "the editor's status line";
        EXPECT_TRUE (focusIn (inside (*browser).presetList()));
        EXPECT_TRUE (browser->isVisible()); // the keys load without closing
    }
}

TEST_F (BrowserKeys, DeleteOnAnEmptyListAsksAboutItsFolderAndTheFocusComesBack)
{
    juce::File (bank.folder ("Empty")).createDirectory();
    browser->refreshAll();
    inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Empty")));
    // The folder's row is selected but the focus goes to the empty preset list, so Delete arrives
    // there with no preset to act on and has to fall back to the folder.
    inside (*browser).folderList().selectRow (inside (*browser).folderIndexOf (bank.folder ("Empty")) + 2);
    inside (*browser).presetList().grabKeyboardFocus();
    press (deleteKey);
    ASSERT_TRUE (inside (*browser).warningPanel().isVisible());
    EXPECT_TRUE (inside (*browser).foldersClickedLast());

    // Tab alternates between OK and CANCEL; Escape answers and the list has the keyboard again.
    press (tab);
    EXPECT_EQ (focused(), &inside (*browser).warningPanel().okButton);
    press (tab);
    EXPECT_EQ (focused(), &inside (*browser).warningPanel().cancelButton);
    press (escape);
    EXPECT_FALSE (inside (*browser).warningPanel().isVisible());
    // Escape counts as a no: the folder must still be on disk.
    EXPECT_TRUE (juce::File (bank.folder ("Empty")).isDirectory());
    EXPECT_TRUE (settlesTo ([this] { return focusIn (inside (*browser).presetList()); }));
    // Once the panel is closed its button must stop accepting the focus, so that Tab can't lead to
    // a hidden control.
    EXPECT_FALSE (inside (*browser).warningPanel().okButton.getWantsKeyboardFocus());
}

TEST_F (BrowserKeys, TabCyclesTheSavePanelAndEnterInTheDescriptionStartsALine)
{
    inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Drums")));
    press (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0));
    ASSERT_TRUE (inside (*browser).savePanel().isVisible());
    auto& panel = inside (*browser).savePanel();
    EXPECT_TRUE (settlesTo ([&] { return focusIn (panel.nameEditor); }));

    // Starts with the description because the name field already has the focus, and ends with the
    // name field to show that Tab wraps round.
    const std::vector<juce::Component*> cycle { &panel.descriptionEditor, &panel.tagsEditor, &panel.okButton,
                                                &panel.cancelButton, &panel.nameEditor };
    for (auto* next : cycle)
    {
        press (tab);
        EXPECT_TRUE (focusIn (*next)) << next->getName();
    }
    // Backwards from the name field wraps to CANCEL, the last stop of the cycle.
    press (shiftTab);
    EXPECT_EQ (focused(), &panel.cancelButton);

    // From CANCEL the first Tab wraps to the name field and the second reaches the description.
    press (tab);
    press (tab); // the description
    ASSERT_TRUE (focusIn (panel.descriptionEditor));
    panel.descriptionEditor.setText ("one");
    // Puts the caret behind "one", so that the line break is expected at the end of the text.
    panel.descriptionEditor.moveCaretToEnd();
    // In this field Enter has to type a line break and must not confirm the panel, which therefore
    // stays open.
    press (enter);
    EXPECT_EQ (panel.descriptionEditor.getText(), "one\n");
    EXPECT_TRUE (panel.isVisible());

    press (escape);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (settlesTo ([this] { return focusIn (inside (*browser).presetList()); }));
}
