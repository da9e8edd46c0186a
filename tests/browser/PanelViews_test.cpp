#include "tests/browser/BankOperationsSupport.h"

#include "browser/BrowserPalette.h"
#include "editor/PhosphorPalette.h"
#include "editor/PhosphorTheme.h"
#include "tests/browser/SnapshotFiles.h"
#include "presets/NamingRules.h"

// The save and warning panels as the window shows them: opened from every operation over the
// blurred backdrop, answered by OK, CANCEL, Enter and Escape, laid out at their unit, and
// written as PNG snapshots in both phosphors.

class PanelOpeningFixture;

namespace
{
struct Opening
{
    const char* name;
    std::function<void (PanelOpeningFixture&)> open;
    bool savePanel;   // else the warning panel
    bool nameFixed;   // the padlock shows
    bool fieldsShown; // DESCRIPTION and TAGS
};


juce::KeyPress key (int code, int mods = 0) { return juce::KeyPress (code, juce::ModifierKeys (mods), 0); }
void PrintTo (const Opening& c, std::ostream* os) { *os << c.name; }
} // namespace

class PanelOpeningFixture : public BankOperationsTest
{
public:
    using BankOperationsTest::bank;
    using BankOperationsTest::browser;

protected:
    void SetUp() override
    {
        BankOperationsTest::SetUp();
        browser->setBounds (0, 0, 720, 420);
        load (bank.kick);
        select (bank.kick);
    }
};

class PanelOpening : public PanelOpeningFixture,
                     public ::testing::WithParamInterface<Opening>
{
};

TEST_P (PanelOpening, ShowsOnePanelOverTheBackdropAndClosesOnEscape)
{
    const auto& c = GetParam();
    c.open (*this);

    auto& panel = c.savePanel ? static_cast<juce::Component&> (inside (*browser).savePanel())
                              : static_cast<juce::Component&> (inside (*browser).warningPanel());
    ASSERT_TRUE (panel.isVisible());
    EXPECT_NE (inside (*browser).savePanel().isVisible(), inside (*browser).warningPanel().isVisible()); // never both
    ASSERT_TRUE (inside (*browser).saveScrim().isVisible());
    EXPECT_EQ (inside (*browser).saveScrim().panelArea(), panel.getBounds());
    EXPECT_EQ (inside (*browser).saveScrim().snapshot().getWidth(), 720 / 4);
    // Directly behind the panel, in front of everything else.
    EXPECT_EQ (browser->getIndexOfChildComponent (&inside (*browser).saveScrim()) + 1, browser->getIndexOfChildComponent (&panel));
    EXPECT_TRUE (browser->keyStateChanged (true));

    if (c.savePanel)
    {
        EXPECT_EQ (inside (*browser).savePanel().nameIsFixed(), c.nameFixed);
        EXPECT_EQ (inside (*browser).savePanel().descriptionEditor.isVisible(), c.fieldsShown);
        EXPECT_EQ (inside (*browser).savePanel().tagsEditor.isVisible(), c.fieldsShown);
    }

    // Escape answers the open panel and writes nothing.
    const auto before = diskNow();
    EXPECT_TRUE (inside (*browser).handleKey (key (juce::KeyPress::escapeKey), nullptr));
    EXPECT_FALSE (browser->isPanelOpen());
    EXPECT_FALSE (inside (*browser).saveScrim().isVisible());
    EXPECT_FALSE (inside (*browser).saveScrim().snapshot().isValid());
    EXPECT_FALSE (browser->keyStateChanged (true));
    const auto after = diskNow();
    EXPECT_TRUE (after == before) << before.differencesFrom (after);
}

INSTANTIATE_TEST_SUITE_P (
    BrowserPanels, PanelOpening,
    ::testing::Values (
        Opening { "save", [] (PanelOpeningFixture& f) { inside (*f.browser).openSavePanel (false); }, true, true, true },
        Opening { "save_as", [] (PanelOpeningFixture& f) { inside (*f.browser).openSavePanel (true); }, true, false, true },
        Opening { "rename", [] (PanelOpeningFixture& f) { inside (*f.browser).renameSelected(); }, true, false, true },
        Opening { "describe", [] (PanelOpeningFixture& f) { inside (*f.browser).editDescriptionAndTags(); }, true, true, true },
        Opening { "new_folder", [] (PanelOpeningFixture& f) { inside (*f.browser).newFolder(); }, true, false, false },
        Opening { "rename_folder",
                  [] (PanelOpeningFixture& f) { inside (*f.browser).openRenameFolderPanel (f.bank.folder ("Drums")); }, true,
                  false, false },
        Opening { "delete_preset", [] (PanelOpeningFixture& f) { inside (*f.browser).deleteSelected(); }, false, false, false },
        Opening { "delete_folder",
                  [] (PanelOpeningFixture& f) { inside (*f.browser).confirmDeleteFolder (f.bank.folder ("Drums/Soft")); }, false,
                  false, false }),
    [] (const auto& p) { return std::string (p.param.name); });

using PanelKeys = BankOperationsTest;

TEST_F (PanelKeys, EnterAndCtrlEnterClickOkShiftAndAltEnterDoNothing)
{
    browser->setBounds (0, 0, 720, 420);
    select (bank.kick);
    inside (*browser).editDescriptionAndTags();
    type (inside (*browser).savePanel().descriptionEditor, "rewritten");

    for (auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::altModifier })
    {
        EXPECT_TRUE (inside (*browser).handleKey (key (juce::KeyPress::returnKey, mods), nullptr));
        EXPECT_TRUE (inside (*browser).savePanel().isVisible());
    }
    EXPECT_EQ (readPreset (bank.kick).note, "tight kick");

    // A refusal keeps the panel open with the typed text and the message, and writes nothing.
    type (inside (*browser).savePanel().tagsEditor, "a,b,c,d,e,f,g,h,i,j,k,l,m");
    inside (*browser).savePanel().updateTagCounter();
    EXPECT_EQ (inside (*browser).savePanel().tagCounter.getText(), "13 / 12");
    EXPECT_TRUE (inside (*browser).handleKey (key (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier), nullptr));
    EXPECT_TRUE (inside (*browser).savePanel().isVisible());
    EXPECT_EQ (inside (*browser).savePanel().tagsEditor.getText(), "a,b,c,d,e,f,g,h,i,j,k,l,m");
    EXPECT_EQ (inside (*browser).savePanel().hint(), status());
    EXPECT_FALSE (status().isEmpty());
    EXPECT_EQ (readPreset (bank.kick).note, "tight kick");

    type (inside (*browser).savePanel().tagsEditor, "punchy");
    EXPECT_TRUE (inside (*browser).handleKey (key (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier), nullptr));
    EXPECT_FALSE (inside (*browser).savePanel().isVisible());
    EXPECT_EQ (readPreset (bank.kick).note, "rewritten");
}

TEST_F (PanelKeys, TheWarningPanelConfirmsOnEnterAndEveryOtherKeyStopsThere)
{
    browser->setBounds (0, 0, 720, 420);
    int confirmed = 0;
    inside (*browser).askToConfirm ("Move it to the Trash?", [&] { ++confirmed; });
    EXPECT_TRUE (inside (*browser).handleKey (key ('s', juce::ModifierKeys::ctrlModifier), nullptr));
    EXPECT_TRUE (inside (*browser).handleKey (key (juce::KeyPress::deleteKey), &inside (*browser).presetList()));
    EXPECT_TRUE (inside (*browser).warningPanel().isVisible());
    EXPECT_FALSE (inside (*browser).savePanel().isVisible());
    EXPECT_EQ (confirmed, 0);

    EXPECT_TRUE (inside (*browser).handleKey (key (juce::KeyPress::returnKey), nullptr));
    EXPECT_EQ (confirmed, 1);
    EXPECT_FALSE (inside (*browser).warningPanel().isVisible());
}

TEST_F (PanelKeys, AskingWhileTheSavePanelIsOpenLeavesOnlyTheQuestion)
{
    browser->setBounds (0, 0, 720, 420);
    inside (*browser).openSavePanel (true);
    ASSERT_TRUE (inside (*browser).savePanel().isVisible());
    inside (*browser).askToConfirm ("Sure?", [] {});
    EXPECT_FALSE (inside (*browser).savePanel().isVisible());
    EXPECT_TRUE (inside (*browser).warningPanel().isVisible());
    EXPECT_TRUE (inside (*browser).saveScrim().isVisible());
    EXPECT_EQ (inside (*browser).saveScrim().panelArea(), inside (*browser).warningPanel().getBounds());
}

TEST (PanelButtons, SpaceClicksAnEnabledButtonAndIsConsumedEitherWay)
{
    juce::Component parent;
    PanelKeyButton<juce::TextButton> button { "OK" };
    parent.addAndMakeVisible (button);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    EXPECT_TRUE (button.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // triggerClick posts the click
    EXPECT_EQ (clicks, 1);
    parent.setEnabled (false); // a disabled parent disables the button too
    EXPECT_TRUE (button.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
}

TEST (SavePanelLayout, ALongNoteTakesTwoLinesAndTheDescriptionKeepsItsMinimum)
{
    BrowserSavePanel panel;
    panel.setBounds (0, 0, 480, 276);
    const auto oneLine = panel.noteBounds();
    EXPECT_EQ (oneLine, juce::Rectangle<int> (12, 224, 456, 16));
    const auto tallDescription = panel.descriptionEditor.getHeight();

    panel.setNameLabel ("The new folder goes inside the folder selected on the left. Right-click a folder to create one "
                        "inside that folder instead.");
    EXPECT_EQ (panel.noteBounds(), juce::Rectangle<int> (12, 209, 456, 31));
    EXPECT_LT (panel.descriptionEditor.getHeight(), tallDescription);
    EXPECT_GE (panel.descriptionEditor.getHeight(), 52);
    EXPECT_EQ (panel.okButton.getBounds(), juce::Rectangle<int> (280, 242, 90, 24));
    EXPECT_EQ (panel.cancelButton.getBounds(), juce::Rectangle<int> (378, 242, 90, 24));
    EXPECT_EQ (panel.lockArea().getWidth(), 26);

    // Squeezed into 40 px inside its margins: NAME keeps its row, the rows below get what is
    // left (nothing), none reaches outside the panel, and there is no room for a hint.
    panel.setBounds (0, 0, 480, 60);
    const juce::Rectangle<int> inner (12, 10, 456, 40);
    EXPECT_EQ (panel.nameEditor.getBounds(), juce::Rectangle<int> (12, 24, 430, 22));
    for (auto* field : std::initializer_list<juce::Component*> { &panel.descriptionLabel, &panel.descriptionEditor,
                                                                 &panel.tagsLabel, &panel.tagsEditor })
        EXPECT_TRUE (inner.contains (field->getBounds())) << field->getBounds().toString();
    EXPECT_EQ (panel.descriptionEditor.getHeight(), 0);
    EXPECT_EQ (panel.tagsEditor.getHeight(), 0);
    EXPECT_TRUE (panel.hintBounds().isEmpty());
}

TEST (WarningPanelLayout, CancelAtTheRightOkBesideItOrOkAlone)
{
    BrowserWarningPanel panel;
    panel.setBounds (0, 0, 576, 168);
    EXPECT_EQ (panel.cancelButton.getBounds(), juce::Rectangle<int> (470, 132, 90, 24));
    EXPECT_EQ (panel.okButton.getBounds(), juce::Rectangle<int> (372, 132, 90, 24));

    panel.setOkOnly (true);
    panel.resized();
    EXPECT_FALSE (panel.cancelButton.isVisible());
    EXPECT_EQ (panel.okButton.getBounds(), juce::Rectangle<int> (470, 132, 90, 24));
}

TEST_F (PanelKeys, AnEmptyBrowserStillGetsABackdropBehindItsPanel)
{
    browser->setBounds (0, 0, 0, 0);
    inside (*browser).openSavePanel (true);
    ASSERT_TRUE (inside (*browser).saveScrim().isVisible());
    EXPECT_EQ (inside (*browser).saveScrim().snapshot().getWidth(), 1);
    EXPECT_EQ (inside (*browser).saveScrim().snapshot().getHeight(), 1);
}

class PanelSnapshots : public BankOperationsTest,
                       public ::testing::WithParamInterface<std::pair<const char*, PhosphorThemeType>>
{
protected:
    void TearDown() override
    {
        getCurrentPalette() = PhosphorPalette();
        BankOperationsTest::TearDown();
    }

    ProductFonts fonts;
};

TEST_P (PanelSnapshots, SavePanelAndConfirmPanelOverTheBackdrop)
{
    useTheme (GetParam().second);
    const juce::String theme (GetParam().first);
    inside (*browser).applyThemeColours();
    browser->setBounds (0, 0, 755, 420);
    load (bank.kick);
    select (bank.kick);

    inside (*browser).openSavePanel (false);
    inside (*browser).showStatus ("Up to 200 characters, read in the browser before loading.");
    const auto save = browser->createComponentSnapshot (browser->getLocalBounds(), true, 1.0f);
    writePng (save, "browser_save_panel_" + theme);
    // Inside the panel, beside its fields: the panel's fill; the padlock of the fixed name shows.
    const auto& panel = inside (*browser).savePanel();
    EXPECT_EQ (save.getPixelAt (panel.getX() + 6, panel.getY() + panel.getHeight() / 2).toDisplayString (false),
               browserColour (3).toDisplayString (false));
    EXPECT_TRUE (panel.nameIsFixed());
    const auto lock = panel.lockArea().getCentre() + panel.getPosition() + juce::Point<int> (0, 4);
    EXPECT_NE (save.getPixelAt (lock.x, lock.y).toDisplayString (false), browserColour (3).toDisplayString (false));

    browser->closeSavePanel();
    inside (*browser).deleteSelected();
    ASSERT_TRUE (inside (*browser).warningPanel().isVisible());
    const auto confirm = browser->createComponentSnapshot (browser->getLocalBounds(), true, 1.0f);
    writePng (confirm, "browser_confirm_panel_" + theme);
    const auto& warning = inside (*browser).warningPanel();
    EXPECT_EQ (confirm.getPixelAt (warning.getX() + 8, warning.getBottom() - 8).toDisplayString (false),
               browserColour (3).toDisplayString (false));
}

INSTANTIATE_TEST_SUITE_P (BrowserPanels, PanelSnapshots,
                          ::testing::Values (std::make_pair ("amber", PhosphorThemeType::amber),
                                             std::make_pair ("green", PhosphorThemeType::green)),
                          [] (const auto& p) { return std::string (p.param.first); });
