#include "browser/QMBankBrowser.h"
#include "editor/EditorPrefs.h"
#include "editor/PluginEditor.h"
#include "presets/DefaultPreset.h"
#include "processor/StringIds.h"
#include "tests/browser/BrowserTestSupport.h"
#include "tests/editor/EditorSnapshots.h"
#include "tests/editor/PluginEditorTestAccess.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScopedWrapperType.h"
#include "tests/support/SettingsFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using R = juce::Rectangle<int>;

class EditorLayoutTest : public testing::Test
{
protected:
    std::unique_ptr<PluginEditor> makeEditor()
    {
        return std::make_unique<PluginEditor> (processor, [this] { return nowMs; });
    }

    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void storeWidth (int width) { processor.parameters.state.setProperty (ids::windowWidth, width, nullptr); }

    juce::uint32 nowMs = 0xfffff000u; // near the wrap, so elapsed times must wrap
    PluginProcessor processor;
};

TEST_F (EditorLayoutTest, ChildrenSitOnTheDesignCanvasAtEveryWidth)
{
    auto editor = makeEditor();
    auto& controls = inside (*editor).getControls();
    auto& utility = inside (*editor).getUtilityRow();

    EXPECT_EQ (controls.getBounds(), R (10, 495, 760, 84));
    EXPECT_EQ (utility.getBounds(), R (10, 583, 760, 30));
    EXPECT_EQ (controls.getBoundsInParent(), R (10, 495, 760, 84));

    editor->setSize (390, 322);
    EXPECT_FLOAT_EQ (inside (*editor).getScale(), 0.5f);
    EXPECT_EQ (controls.getBounds(), R (10, 495, 760, 84)) << "the canvas layout is unchanged";
    EXPECT_EQ (controls.getBoundsInParent().toFloat().getWidth(), 380.0f) << "drawn at half size";
    EXPECT_EQ (controls.getBoundsInParent().getX(), 5);
    EXPECT_EQ (utility.getBoundsInParent().getWidth(), 380);
    EXPECT_EQ ((int) processor.parameters.state.getProperty (ids::windowWidth), 390) << "every resize keeps the width";
}

// The colour the veil leaves over `ink`: the background at alpha 0x9E on top of it.
juce::Colour veiled (juce::Colour ink, juce::Colour background) { return ink.overlaidWith (background.withAlpha ((juce::uint8) 0x9E)); }

// Equal but for the blend's rounding.
void expectNear (juce::Colour actual, juce::Colour expected)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 1);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 1);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 1);
}

TEST_F (EditorLayoutTest, TheBypassVeilCoversEverythingBetweenHeaderAndHelpStripButBypass)
{
    auto editor = makeEditor();
    auto& theme = inside (*editor).getTheme();
    const auto lit = theme.getColour (0.85f);

    for (const int width : { 780, 390 })
    {
        editor->setSize (width, juce::roundToInt (width * 643.0 / 780.0));
        const float s = (float) width / 780.0f;
        SCOPED_TRACE (width);
        // Canvas points inside solid fills: the lit AMBER option and the BYPASS button.
        const auto amber = juce::Point<float> (10 + 65, 583 + 8) * s;
        const auto bypass = juce::Point<float> (10 + 720, 583 + 8) * s;
        const auto at = [] (const juce::Image& image, juce::Point<float> p) { return image.getPixelAt ((int) p.x, (int) p.y); };

        setParameter (ids::bypass, 0.0f);
        auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (at (image, amber), lit);
        EXPECT_EQ (at (image, bypass), theme.getBackground()) << "BYPASS off";

        setParameter (ids::bypass, 1.0f);
        image = editor->createComponentSnapshot (editor->getLocalBounds());
        expectNear (at (image, amber), veiled (lit, theme.getBackground()));
        EXPECT_EQ (at (image, bypass), lit) << "the BYPASS button is never veiled";
        writeSnapshotPng (image, "editor-amber-bypassed-" + juce::String (width) + ".png");
    }

    inside (*editor).onThemeChosen (PhosphorThemeType::green);
    writeSnapshotPng (editor->createComponentSnapshot (editor->getLocalBounds()), "editor-green-bypassed-390.png");
    editor->setSize (780, 643);
    writeSnapshotPng (editor->createComponentSnapshot (editor->getLocalBounds()), "editor-green-bypassed-780.png");
}

TEST_F (EditorLayoutTest, OnADisplayOf1000By700TheWindowFitsNinetyPercentOfIt)
{
    const WindowSizing::ScopedUserAreaOverride display (R (0, 0, 1000, 700));
    storeWidth (900);
    auto editor = makeEditor();

    EXPECT_EQ (editor->getLocalBounds(), R (0, 0, 764, 630));
    const auto* limits = editor->getConstrainer();
    EXPECT_EQ (R (limits->getMinimumWidth(), limits->getMinimumHeight(), limits->getMaximumWidth(), limits->getMaximumHeight()),
               R (410, 338, 900, 630));
}

TEST_F (EditorLayoutTest, WithoutADisplayTheWindowOpensAtTheRequestedWidth)
{
    const WindowSizing::ScopedUserAreaOverride none (std::nullopt);

    for (const auto& [stored, expected] : { std::pair { 0, R (0, 0, 780, 643) }, std::pair { 300, R (0, 0, 410, 338) },
                                            std::pair { 5000, R (0, 0, 5000, 4122) } })
    {
        SCOPED_TRACE (stored);
        storeWidth (stored);
        EXPECT_EQ (makeEditor()->getLocalBounds(), expected);
    }
}

TEST_F (EditorLayoutTest, MovingToASmallerDisplayShrinksTheWindow)
{
    WindowSizing::UserArea area = R (0, 0, 1920, 1080);
    auto query = std::make_unique<WindowSizing::ScopedUserAreaOverride> (area);
    auto editor = makeEditor();
    ASSERT_EQ (editor->getLocalBounds(), R (0, 0, 780, 643));

    query.reset();
    query = std::make_unique<WindowSizing::ScopedUserAreaOverride> (R (0, 0, 800, 600));
    inside (*editor).timerCallback (PluginEditor::hostTimerId);
    EXPECT_EQ (editor->getLocalBounds(), R (0, 0, 655, 540));
}

TEST_F (EditorLayoutTest, AWidthRestoredRightAfterOpeningResizesAndALaterOneDoesNot)
{
    auto editor = makeEditor();
    processor.savedWindowWidth = 1000;

    nowMs += 2500;
    inside (*editor).applyStateWidth();
    EXPECT_EQ (editor->getWidth(), 780) << "restored too late";

    nowMs -= 1000;
    editor->setSize (800, 660);
    inside (*editor).applyStateWidth();
    EXPECT_EQ (editor->getWidth(), 800) << "resized by the user meanwhile";

    editor->setSize (780, 643);
    inside (*editor).applyStateWidth();
    EXPECT_EQ (editor->getLocalBounds(), R (0, 0, 1000, 824));
}

TEST_F (EditorLayoutTest, SetDefaultSizeWritesTheWidthIntoTheDefaultPreset)
{
    auto editor = makeEditor();
    editor->setSize (900, 742);
    processor.stateDirty = false;

    EXPECT_TRUE (inside (*editor).setDefaultSize());
    EXPECT_EQ (DefaultPreset::readWindowWidth(), 900);
    EXPECT_TRUE (processor.stateDirty.load());
}

TEST_F (EditorLayoutTest, SetDefaultSizeWithTheBrowserOpenListsTheDefaultAndTheNextPollReportsNoChange)
{
    CapturedPasses passes; // outlives the editor's poll thread
    auto editor = makeEditor();
    auto& browser = *inside (*editor).getBrowser();
    inside (browser).pollThread().setPoster (passes.poster());
    const auto finishPass = [&] {
        deliverIndex (passes.next());
        ASSERT_TRUE (inside (browser).pollThread().waitForThreadToExit (passWaitMs));
    };

    // No Default yet: "Set Default Size" writes one.
    ASSERT_TRUE (juce::File (DefaultPreset::path()).deleteFile());
    browser.setOpen (true);
    finishPass();
    ASSERT_FALSE (inside (browser).shownPresetPaths().contains (DefaultPreset::path()));

    editor->setSize (900, 742);
    ASSERT_TRUE (inside (*editor).setDefaultSize());
    EXPECT_TRUE (inside (browser).shownPresetPaths().contains (DefaultPreset::path())) << "listed at once";

    for (int tick = 0; tick < QMBankBrowser::ticksPerPass; ++tick)
        inside (browser).timerCallback();
    finishPass();
    EXPECT_TRUE (inside (browser).statusText().isEmpty()) << inside (browser).statusText();
    EXPECT_FALSE (inside (*editor).getStatusText().contains ("changed on disk")) << inside (*editor).getStatusText();
    EXPECT_TRUE (inside (browser).shownPresetPaths().contains (DefaultPreset::path()));

    browser.setOpen (false);
}

TEST_F (EditorLayoutTest, OpeningAnOverlayHidesTheOthersAndClosingItBringsBackExactlyThose)
{
    auto editor = makeEditor();
    juce::Component overlay;
    editor->addChildComponent (overlay);
    inside (*editor).registerOverlay (overlay);
    inside (*editor).getUtilityRow().setVisible (false); // hidden before: stays hidden

    inside (*editor).captureOverlayBackdrop();
    inside (*editor).setOverlayMode (false);
    overlay.setVisible (true);

    EXPECT_TRUE (inside (*editor).isOverlayOpen());
    EXPECT_FALSE (inside (*editor).getControls().isVisible());

    overlay.setVisible (false);
    EXPECT_TRUE (inside (*editor).getControls().isVisible());
    EXPECT_FALSE (inside (*editor).getUtilityRow().isVisible());
    editor->removeChildComponent (&overlay);
}

class EditorPrefsInEditor : public EditorLayoutTest
{
protected:
    void SetUp() override { testfiles::makerFolder().deleteRecursively(); }
};

TEST_F (EditorPrefsInEditor, NoFileOpensAmberAndWritesNothing)
{
    {
        auto editor = makeEditor();
        EXPECT_EQ (inside (*editor).getTheme().getType(), PhosphorThemeType::amber);
        EXPECT_EQ (inside (*editor).getTheme().getIntensityOffset(), 0.0f);
    }

    EXPECT_FALSE (EditorPrefs::getFile().exists());
}

// The stored preferences and the state's strip range, as each widget and the processor take
// them when the editor is built.
struct StoredPreferencesCase
{
    std::string name;
    juce::StringPairArray prefs;
    juce::String stripRange; // the state's EXTRA value; empty: none stored
    PhosphorThemeType type;
    float themeOffset, sliderValue, skyTauSeconds;
    int stripRangeDb;

    friend void PrintTo (const StoredPreferencesCase& c, std::ostream* os) { *os << c.name; }
};

juce::StringPairArray prefsOf (std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::StringPairArray pairs;
    for (const auto& [key, value] : values)
        pairs.set (key, value);
    return pairs;
}

class StoredPreferences : public EditorPrefsInEditor, public testing::WithParamInterface<StoredPreferencesCase>
{
};

TEST_P (StoredPreferences, EachWidgetAndTheProcessorTakeThemWhenTheEditorIsBuilt)
{
    const auto& c = GetParam();
    if (c.prefs.size() > 0)
        testfiles::writeSettings (EditorPrefs::getFile(), c.prefs);
    if (c.stripRange.isNotEmpty())
        processor.setExtra (c.stripRange, ids::grStripMaxRange, ids::extra);

    auto editor = makeEditor();
    const auto& theme = inside (*editor).getTheme();

    EXPECT_EQ (theme.getType(), c.type);
    EXPECT_EQ (theme.getIntensityOffset(), c.themeOffset);
    EXPECT_NEAR (inside (*editor).getHeader().getBrightnessSlider().getValue(), c.sliderValue, 1e-6) << "the header's slider";
    EXPECT_EQ (processor.getSkyTau(), c.skyTauSeconds);
    EXPECT_EQ (inside (*editor).getMetering().getGRStrip().getRangeDb(), c.stripRangeDb);

    // The phosphor switch lights the stored phosphor's half.
    auto& row = inside (*editor).getUtilityRow();
    const auto image = row.createComponentSnapshot (row.getLocalBounds());
    const auto lit = theme.getColour (0.85f);
    EXPECT_EQ (image.getPixelAt (c.type == PhosphorThemeType::green ? 20 : 65, 8), lit);
    EXPECT_EQ (image.getPixelAt (c.type == PhosphorThemeType::green ? 65 : 20, 8), theme.getBackground());
}

INSTANTIATE_TEST_SUITE_P (
    Files, StoredPreferences,
    testing::Values (
        StoredPreferencesCase { "NoFile", {}, {}, PhosphorThemeType::amber, 0.0f, 0.0f, 1.0f, -4 },
        StoredPreferencesCase { "GreenBrightSlowAndWide", prefsOf ({ { "theme", "1" }, { "intensityOffset", "0.4" }, { "skyTau", "2.5" } }),
                                "-8", PhosphorThemeType::green, 0.4f, 0.4f, 2.5f, -8 },
        StoredPreferencesCase { "DimAndFast", prefsOf ({ { "intensityOffset", "-0.25" }, { "skyTau", "0.5" } }), "-12",
                                PhosphorThemeType::amber, -0.25f, -0.25f, 0.5f, -12 },
        // Out of range: "theme" 2 is amber; the theme and the slider each limit the offset to
        // their own range; the processor limits sky tau; a positive strip range is ignored.
        StoredPreferencesCase { "OutOfRange", prefsOf ({ { "theme", "2" }, { "intensityOffset", "5" }, { "skyTau", "10" } }), "3",
                                PhosphorThemeType::amber, 1.0f, 1.0f, 3.0f, -4 },
        StoredPreferencesCase { "BelowRange", prefsOf ({ { "intensityOffset", "-7" }, { "skyTau", "0.01" } }), "0",
                                PhosphorThemeType::amber, -1.0f, -1.0f, 0.3f, -4 },
        StoredPreferencesCase { "NotNumbers", prefsOf ({ { "theme", "green" }, { "intensityOffset", "nan" }, { "skyTau", "nan" } }),
                                "wide", PhosphorThemeType::amber, 0.0f, 0.0f, 1.0f, -4 }),
    CaseName());

TEST_F (EditorPrefsInEditor, ChoosingGreenInTheUtilityRowIsWrittenAtOnce)
{
    auto editor = makeEditor();
    auto& row = inside (*editor).getUtilityRow();
    const auto at = juce::Point<float> (20.0f, 15.0f);
    row.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                     1.0f, 0, 0, 0, 0, &row, &row, juce::Time::getCurrentTime(), at,
                                     juce::Time::getCurrentTime(), 1, false));

    EXPECT_EQ (inside (*editor).getTheme().getType(), PhosphorThemeType::green);
    std::unique_ptr<juce::PropertiesFile> reread;
    EditorPrefs::open (reread);
    EXPECT_TRUE (EditorPrefs::isGreenTheme (*reread));
}

TEST_F (EditorLayoutTest, TheControlsFollowTheProcessorOnThePoll)
{
    auto editor = makeEditor();
    auto& foresight = inside (*editor).getControls().foresightKnob;

    processor.hostTempo = 120.0;
    inside (*editor).refreshControls();
    EXPECT_TRUE (foresight.isMarkerEnabled());
    EXPECT_EQ (foresight.getMarkerTempo(), 120.0);

    processor.hostTempo = 0.0;
    inside (*editor).refreshControls();
    EXPECT_FALSE (foresight.isMarkerEnabled());

    inside (*editor).getUtilityRow().onKeyLinkClicked();
    EXPECT_TRUE (processor.isKeyLinkOn());
    inside (*editor).refreshControls();
    EXPECT_TRUE (inside (*editor).getUtilityRow().getKeyLinkHelpText().startsWith ("Key Link ON")) << inside (*editor).getUtilityRow().getKeyLinkHelpText();
}

TEST_F (EditorLayoutTest, TabRunsThroughTheKnobsAndWraps)
{
    auto editor = makeEditor();
    auto& chain = inside (*editor).getTabChain();
    ASSERT_EQ (chain.labels.size(), 7u) << "the six knobs, then TRIM";
    EXPECT_EQ (chain.labels.back(), &inside (*editor).getMetering().getLoudnessPanel().trimLabel);

    chain.labels.back()->showEditor();
    chain.labels.back()->getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    EXPECT_NE (chain.labels.front()->getCurrentTextEditor(), nullptr) << "TRIM's Tab opens GAIN";
    chain.labels.front()->hideEditor (true);
}
} // namespace

namespace
{
// Counts the sizes an editor takes.
struct SizeLog : juce::ComponentListener
{
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override { resizes += wasResized ? 1 : 0; }
    int resizes = 0;
};

class Vst3HostSize : public testing::Test
{
protected:
    Vst3HostSize()
    {
        host.setSize (900, 700);
        host.addAndMakeVisible (*editor);
        editor->addComponentListener (&sizes);
    }

    ~Vst3HostSize() override
    {
        editor->removeComponentListener (&sizes);
        host.removeChildComponent (editor.get());
    }

    ScopedWrapperType vst3 { juce::AudioProcessor::wrapperType_VST3 };
    PluginProcessor processor;
    std::unique_ptr<PluginEditor> editor = std::make_unique<PluginEditor> (processor, [] { return juce::uint32 { 1000 }; });
    juce::Component host;
    SizeLog sizes;
};

TEST_F (Vst3HostSize, AParentThatKeepsAnotherSizeIsNudgedOnceForTheSameMismatch)
{
    inside (*editor).trackParentSize();
    EXPECT_EQ (sizes.resizes, 0) << "seen once: remembered only";

    inside (*editor).trackParentSize();
    const int nudged = sizes.resizes;
    EXPECT_GT (nudged, 0);
    EXPECT_EQ (editor->getLocalBounds(), R (0, 0, 780, 643)) << "back at its own size";

    inside (*editor).trackParentSize();
    EXPECT_EQ (sizes.resizes, nudged) << "one nudge per mismatch";

    host.setSize (780, 643);
    inside (*editor).trackParentSize();
    EXPECT_EQ (sizes.resizes, nudged);
}

TEST_F (Vst3HostSize, AHostSizeAPixelOffGoesBackToTheEditorsOwn)
{
    editor->setSize (781, 644);
    inside (*editor).reconcileHostSize();
    EXPECT_EQ (editor->getLocalBounds(), R (0, 0, 780, 643));
}
} // namespace
