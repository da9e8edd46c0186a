#include "tests/browser/BankOperationsSupport.h"
#include "tests/browser/SnapshotFiles.h"

#include "browser/BrowserPalette.h"
#include "editor/widgets/InlineMenu.h"
#include "editor/widgets/InlineMenuHost.h"

// PNG snapshots of the search results and of the TAGS menu over the open browser, in both
// phosphors, with the texts a user reads checked through state.

namespace
{
// The editor window as far as the menus go: shows them on its own in-window menu.
struct MenuWindow : juce::Component, InlineMenuHost
{
    MenuWindow() { addChildComponent (menu); }

    void showInlineMenu (juce::Point<int> at, std::vector<InlineMenuItem> items, std::function<void (int)> onResult) override
    {
        menu.show (*this, at, getLocalBounds(), { std::move (items) }, std::move (onResult));
    }

    InlineMenu menu;
};
} // namespace

class BrowserSnapshots : public BankOperationsTest,
                         public ::testing::WithParamInterface<std::pair<const char*, PhosphorThemeType>>
{
protected:
    void SetUp() override
    {
        BankOperationsTest::SetUp();
        useTheme (GetParam().second);
        window.setBounds (0, 0, 795, 460);
        window.addAndMakeVisible (*browser);
        browser->setBounds (20, 20, 755, 420);
        inside (*browser).applyThemeColours();
        browser->refreshAll();

        auto index = std::make_shared<BankIndex>();
        ASSERT_TRUE (buildBankIndex (bank.root.getFullPathName(), nullptr, *index, nullptr));
        const auto fingerprint = index->fingerprint;
        browser->installIndex (fingerprint, std::move (index), inside (*browser).tombstoneGeneration());
    }

    void TearDown() override
    {
        window.menu.dismiss();
        window.removeChildComponent (browser.get());
        getCurrentPalette() = PhosphorPalette();
        BankOperationsTest::TearDown();
    }

    juce::Image picture() { return window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f); }

    ProductFonts fonts;
    MenuWindow window;
};

TEST_P (BrowserSnapshots, SearchResults)
{
    inside (*browser).searchBox().setText ("warm", false);
    inside (*browser).showSearchResults();
    inside (*browser).presetList().selectRow (1);
    writePng (picture(), juce::String ("browser_search_results_") + GetParam().first);

    EXPECT_EQ (inside (*browser).countLabel().getText(), "3 / 3");
    EXPECT_EQ (inside (*browser).hintLineText(), "3 matches for \"warm\" - the folder each one lives in is on the right.");
}

TEST_P (BrowserSnapshots, TagsMenu)
{
    select (bank.subGlue);
    inside (*browser).onTagsButton();
    ASSERT_TRUE (window.menu.isOpen());
    const auto image = picture();
    writePng (image, juce::String ("browser_tags_menu_") + GetParam().first);

    // Under the TAGS button's left edge.
    const auto below = window.getLocalPoint (&inside (*browser).tagsButton(), juce::Point<int> (0, inside (*browser).tagsButton().getHeight()));
    EXPECT_LE (std::abs (window.menu.getX() - below.x), 8);
    EXPECT_GE (window.menu.getY(), below.y - 8);
}

INSTANTIATE_TEST_SUITE_P (BrowserLook, BrowserSnapshots,
                          ::testing::Values (std::make_pair ("amber", PhosphorThemeType::amber),
                                             std::make_pair ("green", PhosphorThemeType::green)),
                          [] (const auto& p) { return std::string (p.param.first); });
