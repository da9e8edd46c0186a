/*
 * Runs one parameterised test over a table of cases, each giving a state of the browser, a point
 * for the pointer and the exact text expected. The test brings the browser into that state, moves
 * the pointer, calls the timer callback by hand and reads one of three hint sources. The table is
 * built before a browser exists, so its rows hold callbacks that take the fixture and look
 * components up when the test runs. Each case gets a fixture object of its own, with its window
 * and browser set up afresh.
 */
#include "tests/browser/BrowserInWindow.h"
#include "tests/support/CaseName.h"

// The browser's hint lines under the real mouse: the hover hint of each control and preset
// row, the save panel's hint for each field and panel mode, and the resting text of the
// Search view. One table of what the user reads. Needs a display (tests/run_under_xvfb.sh).

class BrowserHints;

namespace
{
// Where a case reads its text from. The hover hint and the save panel's hint are asked for
// directly, while the last value reads the line the user ends up seeing.
enum class Line
{
    hover,     // the browser's hint for what the mouse is over
    savePanel, // the save panel's hint line
    shown      // what the browser's hint line shows
};

// One row of the table. The callbacks get the fixture as an argument because the rows are made at
// static initialisation, when there is neither window nor browser; the forward declaration above
// is enough for that.
struct HintCase
{
    std::string name;
    // Runs before mouseAt, so the point can depend on what this step opened or listed.
    std::function<void (BrowserHints&)> prepare;
    std::function<juce::Point<int> (BrowserHints&)> mouseAt; // in the window
    Line line;
    juce::String expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HintCase. Without it a failure would print the raw bytes of the struct.
void PrintTo (const HintCase& c, std::ostream* os) { *os << c.name; }

// A middle dot with two spaces on each side, given as UTF-8 because a plain char literal handed to
// juce::String is expected to be ASCII. It has to be defined above hintCases, whose initialisers
// use it: objects in one source file are initialised in the order they are written.
const juce::String dot { juce::CharPointer_UTF8 ("  \xc2\xb7  ") };
} // namespace

// The using-declarations make inherited members public, since the callbacks in the table are free
// functions and lambdas with no access to protected ones. The window is not among them, so points
// in window coordinates come from the methods below.
class BrowserHints : public BrowserInWindow, public ::testing::WithParamInterface<HintCase>
{
public:
    using BrowserInWindow::bank;
    using BrowserInWindow::browser;
    using BrowserInWindow::installIndex;
    using BrowserInWindow::load;
    using BrowserInWindow::select;

    // The centre of `c`, or the point at the given fractions of its size.
    juce::Point<int> over (juce::Component& c, float fx = 0.5f, float fy = 0.5f)
    {
        // The point is first worked out in the component's own coordinates, then converted to the
        // window's, however deeply the component is nested. A list of 200 by 100 with fy at 0.9
        // gives (100, 90) before the conversion.
        return window.getLocalPoint (&c, juce::Point<int> (juce::roundToInt (fx * (float) c.getWidth()),
                                                           juce::roundToInt (fy * (float) c.getHeight())));
    }

    juce::Point<int> overRow (int row)
    {
        // Passing true makes the row's rectangle relative to the list box's top left corner, which
        // is the space getLocalPoint converts from, so a scrolled list still gives the right
        // point.
        return window.getLocalPoint (&inside (*browser).presetList(), inside (*browser).presetList().getRowPosition (row, true).getCentre());
    }

    // SetUp places the browser at (20, 20), so this point lies in the window but outside the
    // browser.
    juce::Point<int> overNothing() { return { 5, 5 }; } // the window beside the browser

    void showDrums() { inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Drums"))); }

    // The real pointer there, and the move the window gets for it.
    void moveMouseTo (juce::Point<int> inWindow)
    {
        // Two coordinate spaces are in use: the desktop pointer is set in screen coordinates,
        // while the peer takes the event relative to the window.
        const auto onScreen = window.localPointToGlobal (inWindow);
        juce::Desktop::setMousePosition (onScreen);
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow.toFloat(), {},
                                juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
        // Waits for both the pointer and JUCE's idea of the component below it. A tick taken
        // earlier could still give the hint for the previous component.
        ASSERT_TRUE (settlesTo ([&] {
            const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
            return juce::Desktop::getMousePosition() == onScreen
                   && mouse.getComponentUnderMouse() == window.getComponentAt (inWindow);
        })) << "the pointer did not reach "
            << inWindow.toString();
    }
};

TEST_P (BrowserHints, SayWhatIsUnderTheMouse)
{
    const auto& c = GetParam();
    // The order matters: the point is computed after the state is prepared, since rows and panels
    // may not be there before.
    c.prepare (*this);
    moveMouseTo (c.mouseAt (*this));
    // A failed ASSERT leaves only the function it stands in, so a failure in the prepare step or
    // in moveMouseTo has to be picked up here, or a text for the wrong state would be compared.
    if (HasFatalFailure())
        return;
    inside (*browser).timerCallback(); // the 250 ms tick takes the hints

    // A case that asks for neither of the first two sources falls through to the line on show.
    const auto text = c.line == Line::hover       ? inside (*browser).hoverHint()
                      : c.line == Line::savePanel ? inside (*browser).savePanel().hint()
                                                  : inside (*browser).hintLineText();
    EXPECT_EQ (text, c.expected);
}

namespace
{
// The default preparation, for cases that need no more than the open browser SetUp leaves.
void nothing (BrowserHints&) {}

// The Search view for a word nothing matches, over an index whose last pass left two presets
// unread.
void searchWhileStillReading (BrowserHints& t)
{
    auto index = std::make_shared<BankIndex>();
    ASSERT_TRUE (buildBankIndex (t.bank.root.getFullPathName(), nullptr, *index, nullptr));
    // The expected text says "2 of 6", so the total is checked here; a bank with another number of
    // presets stops at this line rather than at a puzzling text mismatch.
    ASSERT_EQ (index->entries.size(), 6u);
    index->unreadCount = 2;
    // Copied before the call below, because the order in which arguments are evaluated is not
    // fixed and the index could already have been moved from.
    const auto fingerprint = index->fingerprint;
    t.browser->installIndex (fingerprint, std::move (index), inside (*t.browser).tombstoneGeneration());
    // Passing false sets the text without a change notification, so the search is started
    // explicitly on the next line.
    inside (*t.browser).searchBox().setText ("zzz", false);
    inside (*t.browser).showSearchResults();
}

// Does the work of typeSearch without taking the keyboard focus, which the hover cases don't need.
// The index is installed first so that the search has entries to match.
void searchKick (BrowserHints& t)
{
    t.installIndex();
    inside (*t.browser).searchBox().setText ("kick", false);
    inside (*t.browser).showSearchResults();
}

// Builds a case that hovers the centre of one control. The component is named by a function
// pointer, captured by value, and is looked up in the running test's browser; lambdas without
// captures convert to it.
HintCase control (std::string name, juce::Component& (*of) (QMBankBrowser&), juce::String expected,
                  std::function<void (BrowserHints&)> prepare = nothing)
{
    return { std::move (name), std::move (prepare), [of] (BrowserHints& t) { return t.over (of (*t.browser)); },
             Line::hover, std::move (expected) };
}

// Builds a case for a field of the save panel. The open step is required here, as the panel has to
// be up before the pointer can reach the field.
HintCase field (std::string name, std::function<void (BrowserHints&)> open, juce::Component& (*of) (QMBankBrowser&),
                juce::String expected)
{
    return { std::move (name), std::move (open), [of] (BrowserHints& t) { return t.over (of (*t.browser)); },
             Line::savePanel, std::move (expected) };
}

// Named functions rather than lambdas in the rows, because the same field is hovered in several
// panel modes and its hint changes with the mode.
juce::Component& nameField (QMBankBrowser& b) { return inside (b).savePanel().nameEditor; }
juce::Component& descriptionField (QMBankBrowser& b) { return inside (b).savePanel().descriptionEditor; }
juce::Component& tagsField (QMBankBrowser& b) { return inside (b).savePanel().tagsEditor; }

// Some rows differ only in state. RENAME and DELETE appear twice, as their hints depend on whether
// a folder or a preset was clicked last, and the folder rows set that flag directly. The preset
// list is hovered at 0.9 of its height to land below its few rows, since a point on a row would
// give that preset's hint instead of the list's.
const HintCase hintCases[] = {
    // The preset under the mouse: its name and its tags and description, help texts on or off.
    { "PresetRow", [] (BrowserHints& t) { t.showDrums(); }, [] (BrowserHints& t) { return t.overRow (0); }, Line::hover,
      "Kick Punch" + dot + "drums, punchy" + dot + "tight kick" },
    { "PresetRowWithHelpOff",
      [] (BrowserHints& t) {
          // Help is switched off through the callback the browser asks, and the expected text is
          // the same as in the row above: a preset's description does not count as help.
          t.showDrums();
          t.browser->tooltipsEnabled = [] { return false; };
      },
      [] (BrowserHints& t) { return t.overRow (0); }, Line::hover, "Kick Punch" + dot + "drums, punchy" + dot + "tight kick" },

    // The lists, below their rows.
    control (
        "FolderList", [] (QMBankBrowser& b) -> juce::Component& { return inside (b).folderList(); },
        "Click a folder to show its presets. Drag a preset onto a folder to move it. Right-click to add, rename, "
        "or delete."),
    { "PresetListInAFolder", [] (BrowserHints& t) { t.showDrums(); },
      [] (BrowserHints& t) { return t.over (inside (*t.browser).presetList(), 0.5f, 0.9f); }, Line::hover,
      "Click to load; double-click to load and close. Click the star to add a favorite. Right-click for more." },
    { "PresetListInFavorites", [] (BrowserHints& t) { inside (*t.browser).showFavourites(); },
      [] (BrowserHints& t) { return t.over (inside (*t.browser).presetList(), 0.5f, 0.9f); }, Line::hover,
      "Starred presets from across the bank. Click a preset's star to unstar it." },
    { "PresetListInSearch", searchKick, [] (BrowserHints& t) { return t.over (inside (*t.browser).presetList(), 0.5f, 0.9f); },
      Line::hover, "Presets matching every word you typed. Click to load; double-click to load and close." },

    // The buttons and the search row.
    control (
        "NewFolder", [] (QMBankBrowser& b) -> juce::Component& { return inside (b).newFolderButton(); },
        "Creates a folder inside the selected folder."),
    control (
        "Save", [] (QMBankBrowser& b) -> juce::Component& { return inside (b).saveButton(); },
        "Overwrites the preset you loaded, in its own folder, keeping its name and description. Nothing loaded? "
        "Use SAVE AS."),
    control (
        "SaveAs", [] (QMBankBrowser& b) -> juce::Component& { return inside (b).saveAsButton(); }, "Names a new preset."),
    control (
        "RenameAPreset", [] (QMBankBrowser& b) -> juce::Component& { return inside (b).renameButton(); },
        "Renames the selected preset and re-edits its description. Click a folder on the left first if you mean "
        "to rename the folder."),
    control (
        "RenameAFolder", [] (QMBankBrowser& b) -> juce::Component& { return inside (b).renameButton(); },
        "Renames the FOLDER highlighted on the left, because that is what you clicked last. The presets inside "
        "keep their own names untouched.",
        [] (BrowserHints& t) { inside (*t.browser).foldersClickedLast() = true; }),
    control (
        "DeleteAPreset", [] (QMBankBrowser& b) -> juce::Component& { return inside (b).deleteButton(); },
        "Moves the selected preset to the Trash."),
    control (
        "DeleteAFolder", [] (QMBankBrowser& b) -> juce::Component& { return inside (b).deleteButton(); },
        "Moves the selected folder and everything in it to the Trash.",
        [] (BrowserHints& t) { inside (*t.browser).foldersClickedLast() = true; }),
    control (
        "Close", [] (QMBankBrowser& b) -> juce::Component& { return inside (b).closeButton(); },
        "Closes the browser. Nothing is saved or discarded by closing."),
    control (
        "SearchBox", [] (QMBankBrowser& b) -> juce::Component& { return inside (b).searchBox(); },
        "Search names, folders, descriptions, and tags. Start a word with # to search tags only."),
    control (
        "TagsButton", [] (QMBankBrowser& b) -> juce::Component& { return inside (b).tagsButton(); },
        "Add or remove tags for this preset. Choose New tag... to create one."),
    control (
        "Star", [] (QMBankBrowser& b) -> juce::Component& { return inside (b).starButton(); },
        "While lit, search results are restricted to favorites. It stacks with the search box; nothing else "
        "does."),
    control (
        "ControlWithHelpOff", [] (QMBankBrowser& b) -> juce::Component& { return inside (b).saveButton(); }, "",
        [] (BrowserHints& t) { t.browser->tooltipsEnabled = [] { return false; }; }),

    // The save panel's fields, in each mode that opens it.
    field (
        "NameOfANewFolder", [] (BrowserHints& t) { inside (*t.browser).newFolder(); }, nameField,
        "The folder is created inside whichever folder is selected on the left."),
    field (
        "NameOfARenamedFolder", [] (BrowserHints& t) { inside (*t.browser).openRenameFolderPanel (t.bank.folder ("Drums")); },
        nameField, "The new name of this folder. Its presets and stars move with it."),
    field (
        "NameWhileEditingTheDescription",
        [] (BrowserHints& t) {
            // The call below takes no path, so the preset is chosen by selecting it first.
            t.select (t.bank.kick);
            inside (*t.browser).editDescriptionAndTags();
        },
        nameField, "Edit the description and tags here. Use Rename to change the name."),
    field (
        "NameOfARenamedPreset",
        [] (BrowserHints& t) {
            t.select (t.bank.kick);
            inside (*t.browser).renameSelected();
        },
        nameField, "The new name of this preset. It is also its file name."),
    field (
        "NameFixedBySave",
        [] (BrowserHints& t) {
            // Loaded rather than only selected, because SAVE writes over the loaded preset.
            // Passing false opens the panel for SAVE, true for SAVE AS as in the next row.
            t.load (t.bank.kick);
            inside (*t.browser).openSavePanel (false);
        },
        nameField, "SAVE writes over the loaded preset. Use SAVE AS for a new name."),
    field (
        "NameOfANewPreset", [] (BrowserHints& t) { inside (*t.browser).openSavePanel (true); }, nameField,
        "The name of the new preset. It is also its file name."),
    field (
        "Description", [] (BrowserHints& t) { inside (*t.browser).openSavePanel (true); }, descriptionField,
        "Up to 200 characters, read in the browser before loading."),
    field (
        "TagsField", [] (BrowserHints& t) { inside (*t.browser).openSavePanel (true); }, tagsField,
        "Up to 12 tags, 24 characters each, comma separated. Search #warm to find them."),

    // The resting line of the Search view while the bank is still being read.
    { "NoMatchYet", searchWhileStillReading, [] (BrowserHints& t) { return t.overNothing(); }, Line::shown,
      "no match yet for \"zzz\" - still reading 2 of 6 presets." },
    { "RestingOutsideSearch", nothing, [] (BrowserHints& t) { return t.overNothing(); }, Line::shown,
      "hover a preset to read what it does. Click loads; double-click loads and closes." },
};
} // namespace

// ValuesIn copies the rows, and each becomes a test of its own. GoogleTest needs the generated
// names to be unique and made of letters, digits or underscores, which matters when a row is
// added.
INSTANTIATE_TEST_SUITE_P (Browser, BrowserHints, ::testing::ValuesIn (hintCases), CaseName());
