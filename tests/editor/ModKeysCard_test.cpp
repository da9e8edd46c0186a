#include "editor/HelpMenu.h"
#include "editor/PhosphorPalette.h"
#include "editor/PhosphorTheme.h"
#include "editor/widgets/ModKeysCard.h"
#include "tests/support/SnapshotFile.h"
#include "tests/support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
const juce::Rectangle<int> wideArea { 0, 0, 2000, 2000 };

ModKeysCardContent contentWith (std::vector<ModKeysGesture> gestures, juce::String footnote = {})
{
    ModKeysCardContent content;
    content.rows.push_back ({ "Action", std::move (gestures) });
    content.footnote = std::move (footnote);
    return content;
}

juce::StringArray legendLabels (const ModKeysCard& card)
{
    juce::StringArray labels;
    for (const auto& entry : card.buildLegend())
        labels.add (entry.label);
    return labels;
}
} // namespace

TEST (ModKeysCard, EmptyContentIsMarginsAndAHeadingLine)
{
    ModKeysCard card;
    ModKeysCardContent empty;
    card.setContent (empty);
    const auto size = card.computeCardSize (wideArea);
    EXPECT_EQ (size, juce::Rectangle<int> (0, 0, 2 * ModKeysCard::margin, card.getHeadingHeight() + 2 * ModKeysCard::margin));
    EXPECT_EQ (card.getHeadingHeight(), 20); // ceil (12 * 1.6)

    ModKeysCardContent withFootnote;
    withFootnote.footnote = "Hold Shift for more";
    card.setContent (withFootnote);
    const auto footed = card.computeCardSize (wideArea);
    EXPECT_GT (footed.getWidth(), 2 * ModKeysCard::margin);
    EXPECT_EQ (footed.getHeight(), size.getHeight() + card.getLineHeight() / 2 + card.getLineHeight());
    EXPECT_TRUE (withFootnote.footnote.isEmpty()); // the card's previous footnote came back

    card.setContent (empty);
    EXPECT_EQ (card.computeCardSize (wideArea), size);
}

TEST (ModKeysCard, LegendListsTheGlyphsInUseInFixedOrder)
{
    ModKeysCard card;
    auto all = contentWith ({ { 0, ModKeysGesture::rightClick, "", "r" }, { 0, ModKeysGesture::drag, "", "d" }, { 0, ModKeysGesture::doubleClick, "", "t" }, { 0, ModKeysGesture::click, "", "c" } });
    card.setContent (all);
    EXPECT_EQ (legendLabels (card), (juce::StringArray { "Left click", "Right click", "Twice" }));

    auto plain = contentWith ({ { 0, ModKeysGesture::drag, "", "d" }, { 0, ModKeysGesture::held, "", "h" } });
    card.setContent (plain);
    EXPECT_TRUE (legendLabels (card).isEmpty());
    const auto size = card.computeCardSize (wideArea);
    EXPECT_EQ (size.getHeight(), 2 * card.getLineHeight() + card.getHeadingHeight() + 2 * ModKeysCard::margin);
}

TEST (ModKeysCard, FitsTheLargestFontThatFitsAndOverhangsAtTheSmallest)
{
    ModKeysCard card;
    auto content = buildModKeysCardRows();
    card.setContent (content);

    const auto large = card.computeCardSize (wideArea);
    EXPECT_FLOAT_EQ (card.getFontSize(), 14.4f);
    EXPECT_EQ (card.getLineHeight(), 21); // ceil (14.4 * 1.4)

    const auto narrower = card.computeCardSize ({ 0, 0, large.getWidth() + 16 - 10, 2000 });
    EXPECT_LT (card.getFontSize(), 14.4f);
    EXPECT_GE (card.getFontSize(), 12.0f);
    EXPECT_LE (narrower.getWidth(), large.getWidth() - 10);

    const auto tiny = card.computeCardSize ({ 0, 0, 60, 40 });
    EXPECT_FLOAT_EQ (card.getFontSize(), 12.0f);
    EXPECT_GT (tiny.getWidth(), 60);
}

TEST (ModKeysCard, TheLegendWrapsOnlyWhenNoSizeFitsOnOneLine)
{
    ModKeysCard card;
    auto content = contentWith ({ { 0, ModKeysGesture::click, "", "a" }, { 0, ModKeysGesture::doubleClick, "", "b" }, { 0, ModKeysGesture::rightClick, "", "c" } });
    card.setContent (content);

    const auto oneLine = card.computeCardSize (wideArea);
    EXPECT_EQ (card.getLegendSplit(), 0);

    // Narrower than the one-line legend at 12.0 as well.
    const int areaWidth = (int) (0.7 * oneLine.getWidth()) + 16;
    const auto wrapped = card.computeCardSize ({ 0, 0, areaWidth, 2000 });
    EXPECT_NE (card.getLegendSplit(), 0);
    EXPECT_FLOAT_EQ (card.getFontSize(), 14.4f);
    EXPECT_LE (wrapped.getWidth(), areaWidth - 16);
    EXPECT_EQ (wrapped.getHeight(), oneLine.getHeight() + card.getLineHeight());
}

TEST (ModKeysCard, CentresInTheAreaAndAnyPressCloses)
{
    ModKeysCard card;
    auto content = buildModKeysCardRows();
    card.setContent (content);
    card.centreIn ({ 0, 0, 780, 643 });
    EXPECT_EQ (card.getBackdrop().getBounds(), juce::Rectangle<int> (0, 0, 780, 643));
    EXPECT_EQ (card.getX(), 390 - card.getWidth() / 2);
    EXPECT_EQ (card.getY(), 643 / 2 - card.getHeight() / 2);

    card.show();
    EXPECT_TRUE (card.isVisible());
    EXPECT_TRUE (card.getBackdrop().isVisible());
    card.mouseDown (mouseEventAt (card, { 5, 5 }));
    EXPECT_FALSE (card.isVisible());
    EXPECT_FALSE (card.getBackdrop().isVisible());

    card.show();
    card.getBackdrop().mouseDown (mouseEventAt (card.getBackdrop(), { 5, 5 }));
    EXPECT_FALSE (card.isVisible());
}

TEST (ModKeysCard, TheEditorsContentIsOneColumnOfFourGestures)
{
    const auto content = buildModKeysCardRows();
    ASSERT_EQ (content.rows.size(), 1u);
    EXPECT_EQ (content.rows[0].action, "Knobs, TRIM and brightness");
    EXPECT_TRUE (content.footnote.isEmpty());

    const auto& g = content.rows[0].gestures;
    ASSERT_EQ (g.size(), 4u);
    const std::tuple<int, int, const char*, const char*> expected[] {
        { 8, 0, "", "Fine adjust" }, { 0, 4, "and drag", "Fine adjust" }, { 0, 3, "", "Back to the default" }, { 0, 2, "on a value", "Type it" }
    };
    for (size_t i = 0; i < g.size(); ++i)
    {
        EXPECT_EQ (g[i].modifierMask, std::get<0> (expected[i])) << i;
        EXPECT_EQ (g[i].gestureKind, std::get<1> (expected[i])) << i;
        EXPECT_EQ (g[i].text, std::get<2> (expected[i])) << i;
        EXPECT_EQ (g[i].detail, std::get<3> (expected[i])) << i;
    }
}

TEST (ModKeysCard, PaintsItsBodyAndWritesSnapshotsInBothPhosphors)
{
    auto& palette = getCurrentPalette();
    const auto saved = palette;
    ModKeysCard card;
    auto content = buildModKeysCardRows();
    card.setContent (content);
    card.centreIn ({ 0, 0, 780, 643 });

    for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        PhosphorTheme theme;
        theme.setType (type);
        palette = PhosphorPalette::fromTheme (theme);

        const auto image = card.createComponentSnapshot (card.getLocalBounds(), true, 2.0f);
        EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, 8), palette[6]); // inside the top margin

        juce::Image framed (juce::Image::ARGB, image.getWidth() + 40, image.getHeight() + 40, true);
        juce::Graphics g (framed);
        g.fillAll (theme.getBackground());
        g.drawImageAt (image, 20, 20);
        EXPECT_TRUE (writeSnapshot (framed, juce::String ("gesture-card-") + (type == PhosphorThemeType::amber ? "amber" : "green")));
    }

    palette = saved;
}
