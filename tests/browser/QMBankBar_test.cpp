#include "tests/browser/BrowserTestSupport.h"

#include "browser/QMBankBar.h"
#include "editor/PhosphorPalette.h"
#include "editor/PhosphorTheme.h"

// The preset bar: its boxes, clicks, the deleted mark (checked once a second) and the dot.

namespace
{
juce::MouseEvent clickAt (juce::Component& c, int x, int y, juce::ModifierKeys mods)
{
    const auto at = juce::Time::getCurrentTime();
    const juce::Point<float> p ((float) x, (float) y);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, at, p, at, 1,
                             false);
}
} // namespace

class BankBarTest : public testfiles::WithoutSettingsFolders
{
protected:
    void SetUp() override
    {
        testfiles::WithoutSettingsFolders::SetUp();
        bar = std::make_unique<QMBankBar> (files, nullptr);
        bar->onStep = [this] (int direction) { steps.push_back (direction); };
        bar->onToggleBrowser = [this] { ++toggles; };
        bar->setSize (198, 21);
    }

    void TearDown() override
    {
        bar.reset();
        testfiles::WithoutSettingsFolders::TearDown();
    }

    void press (int x, bool right = false)
    {
        bar->mouseDown (clickAt (*bar, x, 10, right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier));
    }

    // The loaded and the remembered path, as the bar asks for them.
    struct BarFiles : FakePresetHost
    {
        BarFiles (const juce::String& loadedPath, const juce::String& rememberedPath)
            : loaded (loadedPath), remembered (rememberedPath)
        {
        }
        juce::String getLoadedPresetPath() const override { return loaded; }
        juce::String getRememberedPresetPath() const override { return remembered; }
        const juce::String& loaded;
        const juce::String& remembered;
    };

    SmallBank bank;
    juce::String loaded, remembered;
    BarFiles files { loaded, remembered };
    std::unique_ptr<QMBankBar> bar;
    std::vector<int> steps;
    int toggles = 0;
};

TEST_F (BankBarTest, BoxesAtTheDesignHeight)
{
    EXPECT_EQ (bar->prevBox(), juce::Rectangle<int> (0, 0, 20, 21));
    EXPECT_EQ (bar->nextBox(), juce::Rectangle<int> (178, 0, 20, 21));
    EXPECT_EQ (bar->nameBox(), juce::Rectangle<int> (22, 0, 154, 21));
    EXPECT_EQ (bar->nameTextArea(), juce::Rectangle<int> (38, 0, 122, 21));

    bar->setSize (12, 21); // narrower than one arrow: every click steps back
    EXPECT_EQ (bar->prevBox().getWidth(), 12);
    EXPECT_TRUE (bar->nextBox().isEmpty());
    EXPECT_TRUE (bar->nameBox().isEmpty());
    press (11);
    EXPECT_EQ (steps, (std::vector<int> { -1 }));
}

TEST_F (BankBarTest, ArrowsStepWithAnyButtonAndTheNameTogglesTheBrowserOnTheLeftButtonOnly)
{
    press (5);
    press (190, true);
    press (100, true);
    EXPECT_EQ (toggles, 0);
    press (100);
    EXPECT_EQ (steps, (std::vector<int> { -1, +1 }));
    EXPECT_EQ (toggles, 1);
    press (21); // the gap between the arrow and the name
    EXPECT_EQ (toggles, 1);
}

TEST_F (BankBarTest, TheDeletedMarkFollowsTheFileWithinATick)
{
    EXPECT_FALSE (bar->isFileMissing()); // nothing loaded, nothing remembered: never marked

    loaded = bank.kick;
    bar->timerCallback();
    EXPECT_FALSE (bar->isFileMissing());

    ASSERT_TRUE (juce::File (bank.kick).deleteFile());
    bar->timerCallback();
    EXPECT_TRUE (bar->isFileMissing());

    bank.preset ("Drums/Kick Punch", "back again");
    bar->checkPresetFileNow();
    EXPECT_FALSE (bar->isFileMissing());

    loaded = bank.folder ("Drums"); // a folder is no preset file
    bar->timerCallback();
    EXPECT_TRUE (bar->isFileMissing());

    loaded.clear(); // the loaded preset was deleted by the browser: its path is remembered
    remembered = bank.path ("Gone.V19Preset");
    bar->timerCallback();
    EXPECT_TRUE (bar->isFileMissing());

    EXPECT_TRUE (bar->isTimerRunning());
    EXPECT_EQ (bar->getTimerInterval(), 1000);
}

TEST_F (BankBarTest, ADeletedLongNameIsShortenedInFrontOfTheMark)
{
    loaded = bank.path ("Gone.V19Preset");
    bar->timerCallback();

    bar->setPresetName ("Kick");
    EXPECT_EQ (bar->nameText(), "Kick (deleted)");

    bar->setPresetName ("A Very Long Preset Name That Cannot Fit");
    const auto text = bar->nameText();
    EXPECT_TRUE (text.endsWith ("... (deleted)")) << text;
    EXPECT_TRUE (juce::String ("A Very Long Preset Name That Cannot Fit").startsWith (text.upToFirstOccurrenceOf ("...", false, false)));
    EXPECT_LE (bar->nameFont().getStringWidthFloat (text), (float) bar->nameTextArea().getWidth());

    bar->setSize (60, 21); // no room for any of the name
    EXPECT_EQ (bar->nameText(), "... (deleted)");

    loaded.clear();
    bar->timerCallback();
    EXPECT_EQ (bar->nameText(), "A Very Long Preset Name That Cannot Fit"); // an existing name is only ellipsised
}

TEST_F (BankBarTest, TheModifiedDotIsPaintedOnlyWhileSet)
{
    PhosphorTheme theme;
    getCurrentPalette() = PhosphorPalette::fromTheme (theme);
    const auto centre = juce::Point<int> (bar->nameBox().getX() + 10, 10);

    const auto pixel = [&] { return bar->createComponentSnapshot (bar->getLocalBounds()).getPixelAt (centre.x, centre.y); };
    const auto plain = pixel();
    EXPECT_EQ (plain, getCurrentPalette()[8]);

    bar->setModified (true);
    EXPECT_TRUE (bar->isModified());
    EXPECT_NE (pixel(), plain);
    bar->setModified (false);
    EXPECT_EQ (pixel(), plain);

    getCurrentPalette() = PhosphorPalette();
}
