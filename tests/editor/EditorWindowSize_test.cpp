#include "editor/EditorWindowSize.h"
#include "presets/DefaultPreset.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;

// A bare editor: the sizing rules need only the editor's constrainer and size.
struct BareEditor : juce::AudioProcessorEditor
{
    explicit BareEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p)
    {
        setResizable (true, false);
        getConstrainer()->setFixedAspectRatio (780.0 / 643.0);
    }
};

class EditorWindowSizeTest : public testing::Test
{
protected:
    // Opens the window as the editor does: limits first, then the width at the current position.
    R open (const WindowSizing::UserArea& area)
    {
        const WindowSizing::ScopedUserAreaOverride display (area);
        const int width = EditorWindowSize::loadDefaultWidth (processor);
        fittedTo = EditorWindowSize::fitToDisplay (editor);
        const auto bounds = EditorWindowSize::computeBoundsForWidth (editor, width, 643);
        editor.setSize (bounds.getWidth(), bounds.getHeight());
        return editor.getLocalBounds();
    }

    void storeInState (const juce::var& width) { processor.parameters.state.setProperty (ids::windowWidth, width, nullptr); }

    PluginProcessor processor;
    BareEditor editor { processor };
    WindowSizing::UserArea fittedTo;
};

TEST_F (EditorWindowSizeTest, OnADisplayOf1000By700TheLimitsAreNinetyPercent)
{
    storeInState (900);
    EXPECT_EQ (open (R (0, 0, 1000, 700)), R (0, 0, 764, 630)) << "900 wide would be 742 high: too high for 630";

    const auto* constrainer = editor.getConstrainer();
    EXPECT_EQ (constrainer->getMinimumWidth(), 410);
    EXPECT_EQ (constrainer->getMinimumHeight(), 338);
    EXPECT_EQ (constrainer->getMaximumWidth(), 900);
    EXPECT_EQ (constrainer->getMaximumHeight(), 630);
    EXPECT_EQ (fittedTo, R (0, 0, 1000, 700));
}

TEST_F (EditorWindowSizeTest, WithoutADisplayTheRequestedWidthOpensWithNoMaximum)
{
    storeInState (1600);
    EXPECT_EQ (open (std::nullopt), R (0, 0, 1600, 1319));
    EXPECT_EQ (editor.getConstrainer()->getMinimumWidth(), 410);
    EXPECT_EQ (editor.getConstrainer()->getMinimumHeight(), 338);
    EXPECT_GE (editor.getConstrainer()->getMaximumWidth(), 16384);

    storeInState (0);
    EXPECT_EQ (open (std::nullopt), R (0, 0, 780, 643)) << "never laid out at 0 x 0";
}

struct WidthCase
{
    friend void PrintTo (const WidthCase& c, std::ostream* os) { *os << c.name; }

    std::string name;
    const char* stateWidth; // nullptr: no property
    const char* extraWidth; // nullptr: no EXTRA entry
    int presetWidth;        // 0: the Default has none
    int expected;
};

class EditorOpeningWidth : public EditorWindowSizeTest, public testing::WithParamInterface<WidthCase>
{
};

TEST_P (EditorOpeningWidth, TakesTheFirstStoredWidth)
{
    const auto& c = GetParam();
    if (c.stateWidth != nullptr)
        storeInState (juce::String (c.stateWidth));
    if (c.extraWidth != nullptr)
        processor.setExtra (juce::String (c.extraWidth), ids::windowWidth, ids::extra);
    if (c.presetWidth > 0)
    {
        ASSERT_TRUE (DefaultPreset::writeWindowWidth (c.presetWidth));
    }

    EXPECT_EQ (EditorWindowSize::loadDefaultWidth (processor), c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Sizing, EditorOpeningWidth,
    testing::Values (WidthCase { "NothingStored", nullptr, nullptr, 0, 780 },
                     WidthCase { "StateWins", "900", "800", 700, 900 },
                     WidthCase { "ExtraWhenTheStateHasNone", nullptr, "800", 700, 800 },
                     WidthCase { "DefaultPresetLast", nullptr, nullptr, 700, 700 },
                     WidthCase { "TooNarrowOpensAtTheMinimum", "300", nullptr, 0, 410 },
                     WidthCase { "WideIsKept", "5000", nullptr, 0, 5000 },
                     WidthCase { "HugeIsClamped", "99999999999", nullptr, 0, 16384 },
                     WidthCase { "JunkFallsThrough", "wide", "800", 0, 800 },
                     WidthCase { "NegativeFallsThrough", "-900", "-1", 0, 780 }),
    CaseName());

TEST_F (EditorWindowSizeTest, AStoredWidthOf5000FitsTheDisplay)
{
    storeInState (5000);
    EXPECT_EQ (open (R (0, 0, 1000, 700)), R (0, 0, 764, 630));
    EXPECT_EQ (open (std::nullopt), R (0, 0, 5000, 4122));
}

TEST_F (EditorWindowSizeTest, ASmallerDisplayShrinksTheWindowAndALargerOneDoesNotEnlargeIt)
{
    storeInState (780);
    open (R (0, 0, 1920, 1080));
    ASSERT_EQ (editor.getLocalBounds(), R (0, 0, 780, 643));

    {
        const WindowSizing::ScopedUserAreaOverride laptop (R (0, 0, 800, 600));
        EXPECT_TRUE (EditorWindowSize::displayChanged (editor, fittedTo));
        fittedTo = EditorWindowSize::fitToDisplay (editor);
        EXPECT_EQ (editor.getLocalBounds(), R (0, 0, 655, 540));
        EXPECT_FALSE (EditorWindowSize::displayChanged (editor, fittedTo));
    }

    const WindowSizing::ScopedUserAreaOverride large (R (0, 0, 2560, 1440));
    fittedTo = EditorWindowSize::fitToDisplay (editor);
    EXPECT_EQ (editor.getLocalBounds(), R (0, 0, 655, 540));
}

TEST_F (EditorWindowSizeTest, TheWidthIsKeptInTheState)
{
    EditorWindowSize::storeWindowWidth (processor, 1111);
    EXPECT_EQ ((int) processor.parameters.state.getProperty (ids::windowWidth), 1111);
    EXPECT_EQ (EditorWindowSize::loadDefaultWidth (processor), 1111);
}
} // namespace
