#include "editor/HelpMenu.h"
#include "platform/DesktopOpener.h"
#include "presets/PresetBank.h"
#include "processor/GlobalSettings.h"

#include <gtest/gtest.h>

namespace
{
struct Row
{
    int id;
    const char* utf8;
    bool ticked;
    const char* help = ""; // the line the help strip shows over the item; none for separators and headers
};

void expectPage (const std::vector<InlineMenuItem>& page, std::initializer_list<Row> rows)
{
    ASSERT_EQ (page.size(), rows.size());
    size_t i = 0;
    for (const auto& row : rows)
    {
        const auto& item = page[i++];
        EXPECT_EQ (item.id, row.id) << i;
        EXPECT_EQ (item.text, juce::String (juce::CharPointer_UTF8 (row.utf8))) << i;
        EXPECT_EQ (item.ticked, row.ticked) << i;
        EXPECT_EQ (item.helpText, juce::String (row.help)) << i;
    }
}
} // namespace

TEST (HelpMenu, FirstPageShowsTheSwitchesAsTheyStand)
{
    for (const bool tips : { false, true })
        for (const bool wheel : { false, true })
        {
            const auto pages = helpmenu::buildPages (tips, wheel);
            ASSERT_EQ (pages.size(), 2u);
            expectPage (pages[0], { { 1, "About", false, "Shows the version of V19 Zelna." },
                                    { -101, "Manuals", false, "Lists the one-page summary and the user guides." },
                                    { 19, "Mod Keys", false, "Shows the key and click moves for the controls." },
                                    { 0, "", false },
                                    { 18, tips ? "Tooltip is ON" : "Tooltip is OFF", tips,
                                      "Shows a help line for the part under the mouse." },
                                    { 20, wheel ? "Mouse Wheel is ON" : "Mouse Wheel is OFF", wheel,
                                      "Lets the mouse wheel turn the knobs and faders." },
                                    { 14, "Open Preset Folder", false, "Shows your saved files in the file browser." },
                                    { 15, "Set Default Size", false, "New instances open at this size." } });
            EXPECT_TRUE (pages[0][3].isSeparator);
        }
}

TEST (HelpMenu, SecondPageListsTheManualsBehindABackRow)
{
    const auto pages = helpmenu::buildPages (false, true);
    expectPage (pages[1], { { -100, "\xe2\x80\xb9  Back", false, "Shows the first page again." },
                            { 0, "Manuals", false },
                            { 4, "Quick Guides", false, "Opens a one-page summary in your web browser." },
                            { 0, "", false },
                            { 8, "EN - Dark", false, "Opens the English user guide, for the screen." },
                            { 9, "EN - Print", false, "Opens the English user guide, for paper." },
                            { 10, "DE - Dark", false, "Opens the German user guide, for the screen." },
                            { 11, "DE - Print", false, "Opens the German user guide, for paper." },
                            { 12, "JA - Dark", false, "Opens the Japanese user guide, for the screen." },
                            { 13, "JA - Print", false, "Opens the Japanese user guide, for paper." } });
    EXPECT_TRUE (pages[1][1].isHeader);
    EXPECT_FALSE (pages[1][1].enabled);
}

TEST (HelpMenu, GuidesLieInTheProductFolderOfTheDocuments)
{
    const juce::File documents ("/home/someone/Documents");
    const auto guides = helpmenu::findUserGuideFiles (documents);
    const juce::String folder = "/home/someone/Documents/Quenmar/V19 Zelna/User Guides/V19 Zelna User Guide-";
    const char* names[] { "EN_D.pdf", "DE_D.pdf", "JA_D.pdf", "EN.pdf", "DE.pdf", "JA.pdf" };
    for (size_t i = 0; i < guides.size(); ++i)
        EXPECT_EQ (guides[i].getFullPathName(), folder + names[i]);

    for (const auto& guide : helpmenu::findUserGuideFiles ({}))
        EXPECT_EQ (guide, juce::File());
}

TEST (HelpMenu, EachGuideItemNamesItsGuide)
{
    const std::pair<int, int> mapping[] { { 8, 0 }, { 9, 3 }, { 10, 1 }, { 11, 4 }, { 12, 2 }, { 13, 5 }, { 4, -1 }, { 14, -1 }, { 0, -1 } };
    for (const auto& [id, index] : mapping)
        EXPECT_EQ (helpmenu::userGuideIndex (id), index) << id;
}

//==============================================================================================
namespace
{
struct HelpActions : testing::Test
{
    platform::LaunchRecorder recorder;
    platform::ScopedProcessLauncher launcher { recorder.launcher() };
    juce::TemporaryFile folder;

    HelpActions() { folder.getFile().createDirectory(); }
    ~HelpActions() override { folder.getFile().deleteRecursively(); }
};
} // namespace

TEST_F (HelpActions, AMissingGuideOrAFolderStartsNothing)
{
    const auto guides = helpmenu::findUserGuideFiles (folder.getFile());
    EXPECT_FALSE (helpmenu::openUserGuide (guides[0]));
    EXPECT_FALSE (helpmenu::openUserGuide ({}));

    guides[3].createDirectory(); // a folder where the print guide should be
    EXPECT_FALSE (helpmenu::openUserGuide (guides[3]));
    EXPECT_TRUE (recorder.launches.empty());

    guides[0].getParentDirectory().createDirectory();
    ASSERT_TRUE (guides[0].replaceWithText ("%PDF-1.4"));
    EXPECT_TRUE (helpmenu::openUserGuide (guides[0]));
    ASSERT_EQ (recorder.launches.size(), 1u);
    EXPECT_EQ (recorder.launches[0], (juce::StringArray { "xdg-open", guides[0].getFullPathName() }));
}

TEST_F (HelpActions, TheQuickGuideOpensOnTheMakersSite)
{
    helpmenu::openQuickGuide();
    ASSERT_EQ (recorder.launches.size(), 1u);
    EXPECT_EQ (recorder.launches[0], (juce::StringArray { "xdg-open", "https://quenmar.audio/v19_zelna_quick_guide/" }));
}

TEST_F (HelpActions, ThePresetFolderOpensOnlyWhenItExists)
{
    {
        const PresetBank::ScopedRootOverride root (folder.getFile().getChildFile ("gone").getFullPathName());
        helpmenu::showPresetFolder();
        EXPECT_TRUE (recorder.launches.empty());
    }

    const PresetBank::ScopedRootOverride root (folder.getFile().getFullPathName());
    helpmenu::showPresetFolder();
    ASSERT_EQ (recorder.launches.size(), 1u);
    EXPECT_EQ (recorder.launches[0][1], folder.getFile().getFullPathName());
}

TEST_F (HelpActions, SwitchesFlipAndLandInTheGlobalSettingsFile)
{
    tooltipsOn = 0;
    wheelOn = 1;

    EXPECT_TRUE (helpmenu::flipGlobalSwitch (tooltipsOn, "tooltip_on"));
    EXPECT_EQ (tooltipsOn.load(), 1);
    EXPECT_EQ (readGlobalSettingsInteger ("tooltip_on", -1), 1);

    EXPECT_FALSE (helpmenu::flipGlobalSwitch (wheelOn, "wheel_on"));
    EXPECT_EQ (wheelOn.load(), 0);
    EXPECT_EQ (readGlobalSettingsInteger ("wheel_on", -1), 0);
    EXPECT_EQ (helpmenu::buildPages (tooltipsOn != 0, wheelOn != 0)[0][5].text, "Mouse Wheel is OFF");

    EXPECT_FALSE (helpmenu::flipGlobalSwitch (tooltipsOn, "tooltip_on"));
    EXPECT_EQ (readGlobalSettingsInteger ("tooltip_on", -1), 0);
    wheelOn = 1;
}
