#include "editor/FallbackTypeface.h"
#include "editor/PhosphorTheme.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct ColourCase
{
    std::string name;
    PhosphorThemeType type;
    float offset;
    float level;
    juce::uint32 expected;
};

class PhosphorThemeColour : public testing::TestWithParam<ColourCase>
{
};

const std::vector<ColourCase> colourCases {
    { "amber_primaryText", PhosphorThemeType::amber, 0.0f, 0.7f, 0xFFFFB424 },
    { "green_primaryText", PhosphorThemeType::green, 0.0f, 0.7f, 0xFF2DE22D },
    { "amber_frame", PhosphorThemeType::amber, 0.0f, 0.18f, 0xFFFFA400 },
    { "green_frame", PhosphorThemeType::green, 0.0f, 0.18f, 0xFF23B023 },
    { "amber_darkest_at_minus1", PhosphorThemeType::amber, -1.0f, 0.0f, 0xFFFF8800 },
    { "green_darkest_at_minus1", PhosphorThemeType::green, -1.0f, 0.0f, 0xFF0B3F0B },
    { "amber_overdriven_t1p6", PhosphorThemeType::amber, 1.0f, 1.0f, 0xFFFFD372 },
    { "green_overdriven_t2", PhosphorThemeType::green, 1.0f, 1.0f, 0xFF47FF47 },
    { "amber_highlight_ignores_offset", PhosphorThemeType::amber, -1.0f, 0.95f, 0xFFFFE0A0 },
    { "green_highlight_ignores_offset", PhosphorThemeType::green, 1.0f, 0.95f, 0xFFDFFFE0 },
    { "amber_lit_fill", PhosphorThemeType::amber, 0.0f, 0.85f, 0xFFFFB82E },
    { "green_lit_fill", PhosphorThemeType::green, 0.0f, 0.85f, 0xFF30F130 },
};

TEST_P (PhosphorThemeColour, InkAtAGlowLevelIsTheTablesColour)
{
    const auto& c = GetParam();
    PhosphorTheme theme;
    theme.setType (c.type);
    theme.setIntensityOffset (c.offset);

    EXPECT_EQ (theme.getColour (c.level).getARGB(), c.expected)
        << "got " << theme.getColour (c.level).toDisplayString (true);
}

INSTANTIATE_TEST_SUITE_P (Table, PhosphorThemeColour, testing::ValuesIn (colourCases), CaseName());

struct CountingListener : PhosphorTheme::Listener
{
    std::function<void()> onChange;
    int calls = 0;
    void themeChanged() override
    {
        ++calls;
        if (onChange)
            onChange();
    }
};
} // namespace

TEST (PhosphorTheme, StartsAmberAtOffsetZeroOnTheAmberBackground)
{
    PhosphorTheme theme;
    EXPECT_EQ (theme.getType(), PhosphorThemeType::amber);
    EXPECT_EQ (theme.getIntensityOffset(), 0.0f);
    EXPECT_EQ (theme.getBackground().getARGB(), 0xFF0A0500u);
}

TEST (PhosphorTheme, LevelJustBelowTheHighlightIsInterpolated)
{
    PhosphorTheme theme;
    EXPECT_NE (theme.getColour (0.9499f).getARGB(), 0xFFFFE0A0u);
    EXPECT_EQ (theme.getColour (0.9499f).getRed(), 255);
}

TEST (PhosphorTheme, IntensityOffsetIsClampedStoredOnceAndNonFiniteCountsAsZero)
{
    PhosphorTheme theme;
    CountingListener listener;
    theme.addListener (&listener);

    theme.setIntensityOffset (2.0f);
    EXPECT_EQ (theme.getIntensityOffset(), 1.0f);
    EXPECT_EQ (listener.calls, 1);

    theme.setIntensityOffset (1.5f);
    EXPECT_EQ (listener.calls, 1);

    theme.setIntensityOffset (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (theme.getIntensityOffset(), 0.0f);
    EXPECT_EQ (listener.calls, 2);

    theme.setIntensityOffset (-std::numeric_limits<float>::infinity());
    EXPECT_EQ (theme.getIntensityOffset(), 0.0f);
    EXPECT_EQ (listener.calls, 2);
    theme.removeListener (&listener);
}

TEST (PhosphorTheme, SwitchingTypeNotifiesOnlyOnChangeAndRestoresTheColoursExactly)
{
    PhosphorTheme theme;
    CountingListener listener;
    theme.addListener (&listener);
    const auto amberInk = theme.getColour (0.7f);

    theme.setType (PhosphorThemeType::amber);
    EXPECT_EQ (listener.calls, 0);

    theme.setType (PhosphorThemeType::green);
    EXPECT_EQ (theme.getBackground().getARGB(), 0xFF020802u);
    theme.setType (PhosphorThemeType::amber);
    EXPECT_EQ (listener.calls, 2);
    EXPECT_EQ (theme.getColour (0.7f), amberInk);
    EXPECT_EQ (theme.getBackground().getARGB(), 0xFF0A0500u);
    theme.removeListener (&listener);
}

TEST (PhosphorTheme, ListenersAreCalledInTheOrderAddedAndOneRemovingItselfStopsNobody)
{
    PhosphorTheme theme;
    std::vector<int> order;
    CountingListener first, second, third;
    first.onChange = [&] { order.push_back (1); theme.removeListener (&first); };
    second.onChange = [&] { order.push_back (2); };
    third.onChange = [&] { order.push_back (3); };

    theme.addListener (&first);
    theme.addListener (&second);
    theme.addListener (&second); // already there
    theme.addListener (nullptr);
    theme.addListener (&third);

    theme.setType (PhosphorThemeType::green);
    EXPECT_EQ (order, (std::vector<int> { 1, 2, 3 }));

    theme.setType (PhosphorThemeType::amber);
    EXPECT_EQ (order, (std::vector<int> { 1, 2, 3, 2, 3 }));
    theme.removeListener (&second);
    theme.removeListener (&third);
}

TEST (PhosphorTheme, AListenerRemovedByAnEarlierOneDuringTheCallIsNotCalled)
{
    PhosphorTheme theme;
    CountingListener first, second;
    first.onChange = [&] { theme.removeListener (&second); };
    theme.addListener (&first);
    theme.addListener (&second);

    theme.setType (PhosphorThemeType::green);
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 0);
    theme.removeListener (&first);
}

TEST (PhosphorTheme, FontsScaleTheNominalHeightPerPhosphorAndUseItsEmbeddedFace)
{
    PhosphorTheme theme;
    EXPECT_NEAR (theme.getFont (10.0f).getHeight(), 13.57f, 1.0e-4f);
    EXPECT_EQ (theme.getFont (10.0f).getTypefaceName(), juce::String ("VT323"));
    EXPECT_EQ (theme.getFont (10.0f).getTypefacePtr(), theme.getTypeface());

    theme.setType (PhosphorThemeType::green);
    EXPECT_NEAR (theme.getFont (10.0f).getHeight(), 11.5f, 1.0e-4f);
    EXPECT_EQ (theme.getFont (10.0f).getTypefaceName(), juce::String ("Share Tech Mono"));
}

TEST (PhosphorTheme, CharactersThePhosphorFacesLackComeFromTheFallbackFace)
{
    PhosphorTheme theme;

    for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        theme.setType (type);
        auto* face = dynamic_cast<FallbackTypeface*> (theme.getTypeface().get());
        ASSERT_NE (face, nullptr);
        SCOPED_TRACE (face->getName());

        for (auto c : { 0x2192, 0x2605, 0x2606, 0x25B3, 0x2315 }) // → ★ ☆ △ ⌕
        {
            EXPECT_TRUE (face->drawsFromFallback ((juce::juce_wchar) c)) << std::hex << c;
            EXPECT_FALSE (face->lacks ((juce::juce_wchar) c)) << std::hex << c;
        }

        EXPECT_FALSE (face->drawsFromFallback ('A'));
        EXPECT_FALSE (face->drawsFromFallback (0x2248)); // the phosphor faces have their own "≈"
        EXPECT_GT (face->getFallbackScale(), 0.5f);
        EXPECT_LT (face->getFallbackScale(), 2.0f);
    }
}

TEST (PhosphorTheme, AFallbackGlyphIsDrawnAndAdvancesTheLine)
{
    PhosphorTheme theme;
    const auto font = theme.getFont (20.0f);

    juce::GlyphArrangement arrow;
    arrow.addLineOfText (font, juce::String (juce::CharPointer_UTF8 ("A\xe2\x86\x92"
                                                                     "B")),
                         0.0f, 0.0f);
    ASSERT_EQ (arrow.getNumGlyphs(), 3);

    juce::Path outline;
    arrow.getGlyph (1).createPath (outline);
    EXPECT_FALSE (outline.isEmpty());
    EXPECT_GT (arrow.getGlyph (2).getLeft(), arrow.getGlyph (1).getLeft() + 1.0f);

    // The arrow sits between the letters, not on top of either.
    EXPECT_GE (outline.getBounds().getX(), arrow.getGlyph (0).getLeft());
    EXPECT_LE (outline.getBounds().getRight(), arrow.getGlyph (2).getRight());
}
