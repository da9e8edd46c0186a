#include "editor/WindowSizing.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace
{
using WindowSizing::Limits;

TEST (WindowSizingLimits, NinetyPercentOfTheDisplaysUserArea)
{
    EXPECT_EQ (WindowSizing::limitsForDisplay (juce::Rectangle<int> (0, 0, 1000, 700)), (Limits { 410, 338, 900, 630 }));
    // A display smaller than the minimum lowers the minimum with it.
    EXPECT_EQ (WindowSizing::limitsForDisplay (juce::Rectangle<int> (0, 0, 400, 300)), (Limits { 360, 270, 360, 270 }));
}

TEST (WindowSizingLimits, WithoutADisplayTheMinimumStaysAndThereIsNoMaximum)
{
    const auto limits = WindowSizing::limitsForDisplay (std::nullopt);
    EXPECT_EQ (limits, (Limits { 410, 338, WindowSizing::noMaximum, WindowSizing::noMaximum }));
    EXPECT_EQ (WindowSizing::boundsForWidth (1234, limits.maxWidth, limits.maxHeight),
               juce::Rectangle<int> (0, 0, 1234, 1017));
}

struct BoundsCase
{
    friend void PrintTo (const BoundsCase& c, std::ostream* os) { *os << c.name; }

    std::string name;
    int requested, maxWidth, maxHeight;
    int width, height;
};

class WindowBoundsForWidth : public testing::TestWithParam<BoundsCase>
{
};

TEST_P (WindowBoundsForWidth, KeepsTheDesignRatioWithinTheMaximums)
{
    const auto& c = GetParam();
    EXPECT_EQ (WindowSizing::boundsForWidth (c.requested, c.maxWidth, c.maxHeight),
               juce::Rectangle<int> (0, 0, c.width, c.height));
}

INSTANTIATE_TEST_SUITE_P (
    Sizing, WindowBoundsForWidth,
    testing::Values (BoundsCase { "DesignSize", 780, 900, 900, 780, 643 },
                     // 900 wide would be 742 high: too high for 630, so 630 high and 764 wide.
                     BoundsCase { "TooHighShrinksToTheHeight", 900, 900, 630, 764, 630 },
                     BoundsCase { "TooWideShrinksToTheWidth", 5000, 900, 5000, 900, 742 },
                     BoundsCase { "MinimumWidth", 410, 900, 630, 410, 338 },
                     BoundsCase { "HalfScale", 390, 900, 630, 390, 322 }),
    CaseName());

TEST (WindowShrinkToFit, ShrinksOnlyWhatExceedsTheMaximumsKeepingTheRatio)
{
    const Limits display { 410, 338, 900, 630 };
    EXPECT_EQ (WindowSizing::shrunkToFit ({ 0, 0, 764, 630 }, display), std::nullopt);
    EXPECT_EQ (WindowSizing::shrunkToFit ({ 0, 0, 1000, 824 }, display), juce::Rectangle<int> (0, 0, 764, 630));
    EXPECT_EQ (WindowSizing::shrunkToFit ({ 0, 0, 780, 643 }, Limits { 410, 338, 600, 900 }),
               juce::Rectangle<int> (0, 0, 600, 494));
    EXPECT_EQ (WindowSizing::shrunkToFit ({ 0, 0, 0, 0 }, Limits { 410, 338, 100, 100 }), std::nullopt)
        << "no size yet: nothing to shrink";
}

TEST (WindowOpeningWidth, TheFirstStoredWidthWinsAndNoneGivesTheDesignWidth)
{
    EXPECT_EQ (WindowSizing::chooseOpeningWidth (900, 800, 700), 900);
    EXPECT_EQ (WindowSizing::chooseOpeningWidth (0, 800, 700), 800);
    EXPECT_EQ (WindowSizing::chooseOpeningWidth (0, 0, 700), 700);
    EXPECT_EQ (WindowSizing::chooseOpeningWidth (-5, 0, -1), 780);
    EXPECT_EQ (WindowSizing::chooseOpeningWidth (300, 0, 0), 410) << "never below the minimum";
}

TEST (WindowUserArea, AnOverrideStandsInForTheDisplayWhileItLives)
{
    juce::Component component;
    {
        const WindowSizing::ScopedUserAreaOverride display (juce::Rectangle<int> (0, 0, 1000, 700));
        EXPECT_EQ (WindowSizing::userAreaFor (component), juce::Rectangle<int> (0, 0, 1000, 700));
        {
            const WindowSizing::ScopedUserAreaOverride none (std::nullopt);
            EXPECT_EQ (WindowSizing::userAreaFor (component), std::nullopt);
        }
        EXPECT_EQ (WindowSizing::userAreaFor (component), juce::Rectangle<int> (0, 0, 1000, 700));
    }
}
} // namespace
