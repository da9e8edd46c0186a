#include "editor/MakerWebsite.h"
#include "editor/PhosphorPalette.h"
#include "editor/PhosphorTheme.h"
#include "editor/widgets/VersionWindowGui.h"
#include "platform/DesktopOpener.h"
#include "processor/GlobalSettings.h"
#include "processor/PluginProcessor.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScopedWrapperType.h"
#include "tests/support/SnapshotFile.h"
#include "tests/support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <memory>

using Wrapper = juce::AudioProcessor::WrapperType;

namespace
{
struct WrapperCase
{
    std::string name;
    Wrapper wrapper;
    const char* lastLine;

    friend void PrintTo (const WrapperCase& c, std::ostream* os) { *os << c.name; }
};

struct VersionWindowText : testing::TestWithParam<WrapperCase>
{};

struct VersionWindowFixture : testing::Test
{
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    PhosphorTheme theme;
    VersionWindowGui window { *processor, theme };
};
} // namespace

TEST_P (VersionWindowText, NamesTheRealWrapperAndLinux)
{
    const ScopedWrapperType scope (GetParam().wrapper);
    PluginProcessor processor;
    PhosphorTheme theme;
    VersionWindowGui window (processor, theme);

    const auto lines = juce::StringArray::fromLines (window.getInfoText());
    ASSERT_EQ (lines.size(), 7);
    EXPECT_EQ (lines[0], "V19 Zelna v1.4.5");
    EXPECT_TRUE (lines[2].startsWith ("Build date: "));
    EXPECT_TRUE (lines[4].contains ("Quenmar"));
    EXPECT_TRUE (lines[4].contains (juce::String (__DATE__).getLastCharacters (4)));
    EXPECT_EQ (lines[6], GetParam().lastLine);
}

INSTANTIATE_TEST_SUITE_P (Wrappers, VersionWindowText,
                          testing::Values (WrapperCase { "Vst3", Wrapper::wrapperType_VST3, "VST3 plug-in for Linux" },
                                           WrapperCase { "Lv2", Wrapper::wrapperType_LV2, "LV2 plug-in for Linux" },
                                           WrapperCase { "Standalone", Wrapper::wrapperType_Standalone,
                                                         "Standalone plug-in for Linux" }),
                          CaseName());

TEST_F (VersionWindowFixture, BuildsHidden480By250WithTheSiteLink)
{
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 480, 250));
    EXPECT_EQ (window.openFlag, 0);
    EXPECT_EQ (window.getLink().getButtonText(), "quenmar.audio");
    EXPECT_EQ (window.getLink().getTooltip(), "https://quenmar.audio");
    EXPECT_EQ (window.getLink().getBounds(), juce::Rectangle<int> (24, 230, 432, 15));
}

TEST_F (VersionWindowFixture, OrientationFollowsTheParentElseItsOwnBounds)
{
    // Headless there is no display: the window's own 480 x 250 count.
    EXPECT_TRUE (window.isLandscape());
    EXPECT_EQ (window.getTextArea(), juce::Rectangle<int> (240, 0, 240, 250));
    window.setSize (250, 480);
    EXPECT_FALSE (window.isLandscape());

    juce::Component wide, tall;
    wide.setSize (780, 643);
    tall.setSize (400, 800);

    wide.addChildComponent (window);
    window.setBounds (117, 179, 546, 284);
    EXPECT_TRUE (window.isLandscape());
    const float u = 0.3f * 546.0f;
    EXPECT_EQ (window.getBadgeArea(), juce::Rectangle<float> (0.25f * 546.0f - u / 2, 0.5f * 284.0f - u / 2, u, u));
    EXPECT_EQ (window.getTextArea(), juce::Rectangle<int> (273, 0, 273, 284));
    EXPECT_FLOAT_EQ (window.getTextFontHeight(), 13.632f);

    tall.addChildComponent (window);
    EXPECT_FALSE (window.isLandscape());
    EXPECT_EQ (window.getBadgeArea(), juce::Rectangle<float> (0.5f * 546.0f - u / 2, 0.15f * 284.0f - u / 2, u, u));
    EXPECT_EQ (window.getTextArea(), juce::Rectangle<int> (0, 284 - 227, 546, 227));
}

TEST_F (VersionWindowFixture, APressBesideTheLinkClosesItAndTheLinkOpensTheSite)
{
    platform::LaunchRecorder recorder;
    const platform::ScopedProcessLauncher launcher (recorder.launcher());

    window.openFlag = 1;
    window.setVisible (true);
    window.mouseDown (mouseEventAt (window, window.getLink().getBounds().getCentre()));
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (window.openFlag, 1);

    window.getLink().onClick();
    ASSERT_EQ (recorder.launches.size(), 1u);
    EXPECT_EQ (recorder.launches[0], (juce::StringArray { "xdg-open", "https://quenmar.audio" }));

    window.mouseDown (mouseEventAt (window, { 20, 20 }));
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (window.openFlag, 0);
}

TEST_F (VersionWindowFixture, WritesSnapshotsAtBothOrientationsAndPhosphors)
{
    auto& palette = getCurrentPalette();
    const auto saved = palette;
    juce::Component editorArea;

    for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        theme.setType (type);
        palette = PhosphorPalette::fromTheme (theme);

        for (const bool landscape : { true, false })
        {
            editorArea.setSize (landscape ? 780 : 400, landscape ? 643 : 800);
            editorArea.addChildComponent (window);
            window.setBounds (landscape ? juce::Rectangle<int> (117, 179, 546, 284) : juce::Rectangle<int> (20, 100, 360, 560));
            window.setVisible (false);
            window.setVisible (true); // each showing takes the link colour of the moment
            ASSERT_EQ (window.isLandscape(), landscape);

            const auto image = window.createComponentSnapshot (window.getLocalBounds());
            juce::Image framed (juce::Image::ARGB, image.getWidth() + 20, image.getHeight() + 20, true);
            juce::Graphics g (framed);
            g.fillAll (juce::Colour (0xff232323));
            g.drawImageAt (image, 10, 10);
            EXPECT_TRUE (writeSnapshot (framed, juce::String ("version-window-") + (landscape ? "landscape-" : "portrait-")
                                                    + (type == PhosphorThemeType::amber ? "amber" : "green")));
        }
    }

    palette = saved;
}

//==============================================================================================
namespace
{
struct SiteCase
{
    std::string name;
    const char* stored; // nullptr: no setting
    const char* expected;

    friend void PrintTo (const SiteCase& c, std::ostream* os) { *os << c.name; }
};

struct MakerWebsite : testing::TestWithParam<SiteCase>
{};
} // namespace

TEST_P (MakerWebsite, ComesFromTheSettingOnlyWhenItIsAWebAddress)
{
    if (GetParam().stored != nullptr)
    {
        auto settings = openGlobalSettings();
        settings->setValue (makerWebsiteKey, GetParam().stored);
        ASSERT_TRUE (settings->saveIfNeeded());
    }

    const auto site = getMakerWebsite();
    EXPECT_EQ (site.toString (false), GetParam().expected);
    EXPECT_EQ (getQuickGuidePage (site).toString (false), juce::String (GetParam().expected).trimCharactersAtEnd ("/")
                                                              + "/v19_zelna_quick_guide/");
}

INSTANTIATE_TEST_SUITE_P (
    Settings, MakerWebsite,
    testing::Values (SiteCase { "NoSettingGivesTheBuiltInSite", nullptr, "https://quenmar.audio" },
                     SiteCase { "AnHttpsSite", "https://mirror.example.org/", "https://mirror.example.org/" },
                     SiteCase { "AnHttpSiteWithAPath", "http://example.org/audio", "http://example.org/audio" },
                     SiteCase { "AFileAddressIsRefused", "file:///etc/passwd", "https://quenmar.audio" },
                     SiteCase { "AScriptAddressIsRefused", "javascript:alert(1)", "https://quenmar.audio" },
                     SiteCase { "NoHostIsRefused", "https://", "https://quenmar.audio" },
                     SiteCase { "SpacesAreRefused", "https://exa mple.org", "https://quenmar.audio" },
                     SiteCase { "EmptyIsIgnored", "", "https://quenmar.audio" }),
    CaseName());
