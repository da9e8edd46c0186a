#include "editor/EditorLayout.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;

TEST (EditorLayoutBands, TheDesignCanvasWithAOneLineHelpStrip)
{
    const auto b = EditorLayout::bands (643);
    EXPECT_EQ (b.header, R (10, 8, 760, 34));
    EXPECT_EQ (b.metering, R (10, 46, 760, 445));
    EXPECT_EQ (b.controls, R (10, 495, 760, 84));
    EXPECT_EQ (b.utilityRow, R (10, 583, 760, 30));
    EXPECT_EQ (b.helpStrip, R (10, 615, 760, 22));

    EXPECT_EQ (EditorLayout::versionWindow (643), R (117, 179, 546, 284));
    EXPECT_EQ (EditorLayout::presetBar (b.header), R (242, 14, 198, 22));
    EXPECT_EQ (EditorLayout::browser (b.header), R (12, 44, 755, 368));
    EXPECT_EQ (EditorLayout::centredCard ({ 501, 301 }, 643), R (140, 171, 501, 301));
}

struct StripCase
{
    friend void PrintTo (const StripCase& c, std::ostream* os) { *os << c.name; }

    std::string name;
    float tallestText;
    int stripY, stripHeight, utilityY;
};

class EditorLayoutHelpStrip : public testing::TestWithParam<StripCase>
{
};

TEST_P (EditorLayoutHelpStrip, GrowsIntoTheBottomMarginFirstThenUpwards)
{
    const auto& c = GetParam();
    const auto b = EditorLayout::bands (643, EditorLayout::helpStripHeightFor (c.tallestText));

    EXPECT_EQ (b.helpStrip, R (10, c.stripY, 760, c.stripHeight));
    EXPECT_EQ (b.utilityRow.getY(), c.utilityY);
    EXPECT_EQ (b.utilityRow.getBottom() + 2, b.helpStrip.getY());
    EXPECT_EQ (b.metering.getY(), 46) << "the meters keep their top and give up height";
}

INSTANTIATE_TEST_SUITE_P (Layout, EditorLayoutHelpStrip,
                          testing::Values (StripCase { "OneLine", 14.0f, 615, 22, 583 },
                                           StripCase { "ExactlyOneLine", 21.0f, 615, 22, 583 },
                                           StripCase { "ThreeMoreUnits", 23.5f, 615, 25, 583 },
                                           StripCase { "SixMoreUnitsFillTheMargin", 27.0f, 615, 28, 583 },
                                           StripCase { "TenMoreUnitsMoveTheRowsUp", 31.0f, 611, 32, 579 }),
                          CaseName());

TEST (EditorLayoutBands, AShortCanvasNeverGivesNegativeSizes)
{
    for (const int height : { 0, 1, 20, 60, 120 })
    {
        SCOPED_TRACE (height);
        const auto b = EditorLayout::bands (height);

        for (const auto& r : { b.header, b.metering, b.controls, b.utilityRow, b.helpStrip })
            EXPECT_GE (r.getHeight(), 0);
    }
}

TEST (EditorLayoutVeil, FromTheHeaderToTheHelpStripAtEveryScale)
{
    const auto b = EditorLayout::bands (643);
    EXPECT_EQ (EditorLayout::bypassVeil (b, 1.0f, 780), R (0, 42, 780, 573));
    EXPECT_EQ (EditorLayout::bypassVeil (b, 0.5f, 390), R (0, 21, 390, 287));
    EXPECT_TRUE (EditorLayout::bypassVeil (EditorLayout::bands (30), 1.0f, 780).isEmpty());
}
} // namespace
