#include "editor/HelpTexts.h"
#include "editor/TooltipStrip.h"
#include "editor/UtilityRow.h"
#include "editor/widgets/ControlsRow.h"
#include "editor/widgets/GRStrip.h"
#include "editor/widgets/InputMeter.h"
#include "editor/widgets/LoudnessPanel.h"
#include "processor/PluginProcessor.h"
#include "tests/support/GlyphCheck.h"
#include "tests/editor/MeteringTestSupport.h"

namespace
{
class TooltipStripTest : public testing::Test
{
protected:
    TooltipStripTest() { strip.setBounds (10, 615, 760, 22); }

    void runFade (int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            strip.timerCallback();
    }

    PhosphorTheme theme;
    TooltipStrip strip { theme };
};

TEST_F (TooltipStripTest, TheSizingListHoldsEveryHelpTextOfTheEditor)
{
    const auto& texts = strip.getAllHelpTexts();
    EXPECT_EQ (texts.size(), 67);
    EXPECT_EQ (texts[0], helpTexts::title());

    juce::StringArray owned { InputMeter::getHelpText(), GRStrip::getHelpText(), helpTexts::restingLine(),
                              helpTexts::stripLine(), helpTexts::presetBarLine() };
    owned.addArray (helpTexts::loudnessPanel());
    owned.addArray (helpTexts::headerBar());
    owned.addArray (helpTexts::utilityRow());
    owned.addArray (helpTexts::helpMenu());
    owned.addArray (helpTexts::knobs());

    for (const auto& text : owned)
        EXPECT_TRUE (texts.contains (text)) << text;

    EXPECT_TRUE (texts.contains (helpTexts::keyLinkPooling (99)));
    EXPECT_TRUE (texts.contains (helpTexts::keyLinkNotPooling (1)));
}

TEST_F (TooltipStripTest, TheListHoldsTheTextsTheKnobsAndTheUtilityRowShow)
{
    PluginProcessor processor;
    ControlsRow controls (theme, processor.parameters);
    UtilityRow utility (theme, processor.parameters, [] (PhosphorThemeType) {});
    const auto& texts = strip.getAllHelpTexts();

    for (auto* knob : controls.knobs)
        EXPECT_TRUE (texts.contains (knob->getHelpText())) << knob->getHelpText();

    for (const auto& text : { UtilityRow::phosphorHelpText, UtilityRow::matchHelpText, UtilityRow::bypassHelpText })
        EXPECT_TRUE (texts.contains (text)) << text;

    // Off, alone, rate mismatch; pooling and not pooling with one and with 99 others.
    struct KeyLinkState
    {
        bool on;
        int linked;
        bool mismatch;
        bool pooling;
    };
    for (auto state : { KeyLinkState { false, 0, false, false }, KeyLinkState { true, 1, false, false },
                        KeyLinkState { true, 3, true, true }, KeyLinkState { true, 2, false, true },
                        KeyLinkState { true, 100, false, true }, KeyLinkState { true, 2, false, false },
                        KeyLinkState { true, 100, false, false } })
    {
        utility.setKeyLinkState (state.on, state.linked, state.mismatch, state.pooling);
        EXPECT_TRUE (texts.contains (utility.getKeyLinkHelpText())) << utility.getKeyLinkHelpText();
    }
}

TEST_F (TooltipStripTest, EveryHelpTextFitsInAtMostTwoLinesAtTheFittedSizeInBothPhosphors)
{
    for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        theme.setType (type);
        SCOPED_TRACE (type == PhosphorThemeType::amber ? "amber" : "green");
        const float width = (float) strip.getWidth() - 8.0f;
        EXPECT_GT (strip.getFontHeight(), 6.0f) << "readable";

        for (const auto& text : strip.getAllHelpTexts())
        {
            const auto layout = TooltipStrip::layoutText (text, strip.getFont(), width, juce::Colours::white, juce::Justification::topLeft);
            EXPECT_LE (layout.getNumLines(), 2) << text;
            EXPECT_LE (layout.getHeight(), 21.01f) << text;
            EXPECT_TRUE (strip.textFits (text)) << text;
        }

        // The fit is the largest: a little larger no longer fits every text.
        const juce::Rectangle<float> area (8.0f, 1.0f, width, 21.0f);
        EXPECT_FALSE (TooltipStrip::allTextsFit (area, strip.getAllHelpTexts(), strip.getFont().withHeight (strip.getFontHeight() + 0.1f)));
        EXPECT_EQ (strip.getRequiredHeight(), 22);
    }
}

TEST_F (TooltipStripTest, EveryHelpTextShowsEveryCharacter)
{
    for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        theme.setType (type);
        for (const auto& text : strip.getAllHelpTexts())
            expectEveryGlyphDrawn (strip.getFont(), text, "help text");
    }
}

TEST_F (TooltipStripTest, TheFirstTextShowsAtOnceAndAChangeCrossFades)
{
    strip.setHelpText ("first");
    EXPECT_EQ (strip.getCurrentText(), "first");
    EXPECT_FLOAT_EQ (strip.getAlpha(), 1.0f);
    EXPECT_FALSE (strip.isFading());

    strip.setHelpText ("second");
    EXPECT_TRUE (strip.isFadingOut());
    runFade (9);
    EXPECT_EQ (strip.getCurrentText(), "first");
    runFade (1);
    EXPECT_EQ (strip.getCurrentText(), "second") << "swapped after 10 ticks";
    EXPECT_FLOAT_EQ (strip.getAlpha(), 0.0f);
    runFade (17);
    EXPECT_TRUE (strip.isFading());
    runFade (1);
    EXPECT_FLOAT_EQ (strip.getAlpha(), 1.0f);
    EXPECT_FALSE (strip.isFading()) << "in again after 18 ticks";
}

TEST_F (TooltipStripTest, TheSameTextTwiceStartsNoFadeAndABackAndForthFadesBackWithoutASwap)
{
    strip.setHelpText ("A");
    strip.setHelpText ("A");
    EXPECT_FALSE (strip.isFading()) << "same as the next text";

    strip.setHelpText ("B");
    runFade (4);
    strip.setHelpText ("A");
    EXPECT_FALSE (strip.isFadingOut());
    runFade (30);
    EXPECT_EQ (strip.getCurrentText(), "A");
    EXPECT_FLOAT_EQ (strip.getAlpha(), 1.0f);
}

TEST_F (TooltipStripTest, AnEmptyTextClearsAtOnceAndShowTextNowSkipsTheFade)
{
    strip.setHelpText ("A");
    strip.setHelpText ("B");
    strip.setText ({});
    EXPECT_FALSE (strip.isShowingText());
    EXPECT_FALSE (strip.isFading());
    EXPECT_EQ (strip.getHelpText(), "B") << "setText leaves the help text";

    strip.setHelpText ("C");
    strip.showTextNow ("D");
    EXPECT_EQ (strip.getCurrentText(), "D");
    EXPECT_EQ (strip.getHelpText(), "D");
    EXPECT_FALSE (strip.isFading());
}

TEST_F (TooltipStripTest, ALongTextIsShortenedWordByWordAndOneWordIsNeverCut)
{
    const auto font = strip.getFont();
    const juce::Rectangle<float> area (8.0f, 1.0f, 200.0f, 21.0f);
    const juce::String longText = "This help line is far too long to fit into two lines of a strip only two hundred pixels wide at all";

    const auto shortened = TooltipStrip::shortenToFit (longText, font, area);
    EXPECT_TRUE (shortened.endsWith ("..."));
    EXPECT_TRUE (longText.startsWith (shortened.dropLastCharacters (3)));
    EXPECT_LE (TooltipStrip::layoutText (shortened, font, 200.0f, juce::Colours::white, juce::Justification::topLeft).getHeight(), 21.01f);

    const juce::String oneWord = juce::String::repeatedString ("W", 200);
    EXPECT_EQ (TooltipStrip::shortenToFit (oneWord, font, { 8.0f, 1.0f, 20.0f, 5.0f }), oneWord);
    EXPECT_EQ (TooltipStrip::shortenToFit ("fits", font, area), "fits");
}

TEST_F (TooltipStripTest, ANarrowStripHasNoTextAreaAndStillPaints)
{
    strip.setBounds (0, 0, 8, 22);
    strip.setHelpText (helpTexts::restingLine());
    EXPECT_FALSE (strip.textFits (helpTexts::restingLine()));
    EXPECT_TRUE (strip.textFits ({}));
    snapshotOf (strip);
}

TEST_F (TooltipStripTest, TakesNoClicksAndRefitsWhenTheThemeChangesTheFont)
{
    bool self = true, children = true;
    strip.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    int heightChanges = 0;
    strip.onHeightChanged = [&] { ++heightChanges; };
    const float amber = strip.getFontHeight();
    theme.setType (PhosphorThemeType::green);
    EXPECT_NE (strip.getFontHeight(), amber);
    EXPECT_EQ (heightChanges, 1);
}

TEST_F (TooltipStripTest, TheTextIsDrawnInLevel03WithTheTopRuleAt018)
{
    strip.setBounds (0, 0, 760, 22);
    strip.setHelpText (juce::String::repeatedString ("M", 40));
    const auto image = snapshotOf (strip);
    EXPECT_EQ (pixelAt (image, 300, 0), theme.getColour (0.18f));

    bool inked = false;
    for (int y = 2; y < 22 && ! inked; ++y)
        for (int x = 8; x < 200 && ! inked; ++x)
            inked = pixelAt (image, x, y) == theme.getColour (0.3f);
    EXPECT_TRUE (inked);
}
} // namespace
