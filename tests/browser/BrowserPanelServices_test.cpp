#include "tests/browser/BrowserTestSupport.h"

// The panel services every bank operation starts from: the reset form of the save panel, the
// warning panel's question, the counters and the reporting checks.

using PanelServices = BrowserTest;

TEST_F (PanelServices, ResetFormClearsEveryModeAndKeepsNameAndDescription)
{
    auto& panel = inside (*browser).savePanel();
    browser->setOpen (true);
    panel.setVisible (true);
    inside (*browser).warningPanel().setVisible (true);
    inside (*browser).renamePresetMode() = inside (*browser).editDescriptionMode() = inside (*browser).folderPanelMode() = true;
    inside (*browser).folderBeingRenamed() = "x";
    inside (*browser).newFolderParent() = "y";
    panel.nameEditor.setText ("Kept name");
    panel.nameEditor.setReadOnly (true);
    panel.nameLabel.setText ("NAME (fixed)", juce::dontSendNotification);
    panel.descriptionEditor.setText ("Kept note");
    panel.descriptionEditor.setVisible (false);
    panel.tagsEditor.setText ("a, b, c");
    panel.modeToggle.setVisible (true);
    panel.modeToggle.onClick = [] {};
    panel.setNameLabel ("Rename");
    panel.okButton.onClick = [] {};

    inside (*browser).setSavePanelNameLabel();

    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (inside (*browser).warningPanel().isVisible());
    EXPECT_FALSE (inside (*browser).renamePresetMode() || inside (*browser).editDescriptionMode() || inside (*browser).folderPanelMode());
    EXPECT_TRUE (inside (*browser).folderBeingRenamed().isEmpty() && inside (*browser).newFolderParent().isEmpty());
    EXPECT_FALSE (panel.nameEditor.isReadOnly());
    EXPECT_EQ (panel.nameLabel.getText(), "NAME");
    EXPECT_EQ (panel.nameEditor.getText(), "Kept name");
    EXPECT_EQ (panel.descriptionEditor.getText(), "Kept note");
    EXPECT_TRUE (panel.descriptionEditor.isVisible());
    EXPECT_TRUE (panel.tagsEditor.isEmpty());
    EXPECT_EQ (panel.tagCounter.getText(), "0 / 12");
    EXPECT_FALSE (panel.modeToggle.isVisible());
    EXPECT_FALSE ((bool) panel.modeToggle.onClick);
    EXPECT_TRUE (panel.heading().isEmpty());
    EXPECT_FALSE ((bool) panel.okButton.onClick);
}

TEST_F (PanelServices, WarningPanelRunsTheActionOnlyOnConfirm)
{
    browser->setOpen (true);
    int confirmed = 0;

    inside (*browser).savePanel().setVisible (true);
    inside (*browser).askToConfirm ("Delete \"Warm\"?", [&] { ++confirmed; });
    EXPECT_FALSE (inside (*browser).savePanel().isVisible());
    EXPECT_TRUE (inside (*browser).warningPanel().isVisible());
    EXPECT_EQ (inside (*browser).warningPanel().text(), "Delete \"Warm\"?");

    inside (*browser).warningPanel().cancelButton.onClick();
    EXPECT_FALSE (inside (*browser).warningPanel().isVisible());
    EXPECT_EQ (confirmed, 0);

    inside (*browser).askToConfirm ("Again?", [&] { ++confirmed; });
    inside (*browser).warningPanel().okButton.onClick();
    EXPECT_FALSE (inside (*browser).warningPanel().isVisible());
    EXPECT_EQ (confirmed, 1);
}

TEST_F (PanelServices, ConfirmActionMayAskAnotherQuestion)
{
    browser->setOpen (true);
    bool second = false;
    inside (*browser).askToConfirm ("First?", [&] { inside (*browser).askToConfirm ("Second?", [&] { second = true; }); });

    inside (*browser).warningPanel().okButton.onClick();
    EXPECT_TRUE (inside (*browser).warningPanel().isVisible());
    EXPECT_EQ (inside (*browser).warningPanel().text(), "Second?");
    inside (*browser).warningPanel().okButton.onClick();
    EXPECT_TRUE (second);
}

TEST_F (PanelServices, Counters)
{
    struct Case
    {
        juce::String tags, description, tagText, descriptionText;
        bool tagsWarn, descriptionWarns;
    };
    const auto thirteen = juce::String ("a,b,c,d,e,f,g,h,i,j,k,l,m");
    const std::vector<Case> cases {
        { "", "", "0 / 12", "200", false, false },
        { " a , ,b,, ", "  short  ", "2 / 12", "195", false, false },
        { "a,b,c,d,e,f,g,h,i,j,k,l", juce::String::repeatedString ("x", 200), "12 / 12", "0", false, false },
        { thirteen, juce::String::repeatedString ("x", 201), "13 / 12", "-1", true, true },
    };

    auto& panel = inside (*browser).savePanel();
    for (const auto& c : cases)
    {
        panel.tagsEditor.setText (c.tags);
        panel.descriptionEditor.setText (c.description);
        panel.updateTagCounter();
        panel.updateDescriptionCounter();
        EXPECT_EQ (panel.tagCounter.getText(), c.tagText) << c.tags;
        EXPECT_EQ (panel.descriptionCounter.getText(), c.descriptionText);
        EXPECT_EQ (panel.tagCounter.findColour (juce::Label::textColourId),
                   c.tagsWarn ? panel.warningCounterColour() : panel.normalCounterColour());
        EXPECT_EQ (panel.descriptionCounter.findColour (juce::Label::textColourId),
                   c.descriptionWarns ? panel.warningCounterColour() : panel.normalCounterColour());
    }
}

TEST_F (PanelServices, ChecksReportTheirRefusalCapitalised)
{
    EXPECT_TRUE (inside (*browser).checkTagsOrReport ("warm, wide"));
    EXPECT_TRUE (inside (*browser).checkDescriptionOrReport ("fine"));
    EXPECT_TRUE (editorStatus.isEmpty());

    EXPECT_FALSE (inside (*browser).checkTagsOrReport ("a,b,c,d,e,f,g,h,i,j,k,l,m"));
    EXPECT_FALSE (inside (*browser).checkDescriptionOrReport (juce::String::repeatedString ("x", 201)));
    ASSERT_EQ (editorStatus.size(), 2);
    for (const auto& text : editorStatus)
        EXPECT_TRUE (juce::CharacterFunctions::isUpperCase (text[0])) << text;
}
