#include "editor/HelpTexts.h"
#include "editor/HoverHelp.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace
{
TEST (HoverHelp, TheLineIsTheTextTheRestingLineOrNothing)
{
    EXPECT_EQ (hoverHelp::lineFor ("GAIN", true, false), "GAIN");
    EXPECT_EQ (hoverHelp::lineFor ({}, true, false), helpTexts::restingLine()) << "leaving a control";
    EXPECT_EQ (hoverHelp::lineFor ("GAIN", true, true), helpTexts::restingLine()) << "an overlay is open";
    EXPECT_EQ (hoverHelp::lineFor ("GAIN", false, false), "") << "help lines off";
    EXPECT_EQ (hoverHelp::lineFor ({}, false, true), "");
}

struct Click
{
    juce::uint32 atMs;
    int clicks = 1;
    bool rightOrMiddle = false;
    bool inside = true;
};

struct ClickCase
{
    std::string name;
    std::vector<Click> clicks;
    std::vector<bool> toggles;
};

void PrintTo (const ClickCase& c, std::ostream* os) { *os << c.name; }

class StripClicks : public testing::TestWithParam<ClickCase>
{
};

TEST_P (StripClicks, ToggleOnlyAsTheGuardsAllow)
{
    hoverHelp::StripClickGuard guard;
    for (size_t i = 0; i < GetParam().clicks.size(); ++i)
    {
        const auto& c = GetParam().clicks[i];
        EXPECT_EQ (guard.shouldToggle (c.atMs, c.clicks, c.rightOrMiddle, c.inside), GetParam().toggles[i]) << "click " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Guards, StripClicks,
    testing::Values (ClickCase { "single", { { 10000 } }, { true } },
                     ClickCase { "secondWithin250", { { 10000 }, { 10250 } }, { true, false } },
                     ClickCase { "secondAfter250", { { 10000 }, { 10251 } }, { true, true } },
                     ClickCase { "doubleClickTogglesOnce", { { 10000 }, { 10300, 2 }, { 11200 } }, { true, false, true } },
                     ClickCase { "doubleClickRestartsTheGuard", { { 10000 }, { 10700, 2 }, { 10900 } }, { true, false, false } },
                     ClickCase { "lateDoubleClickToggles", { { 10000 }, { 10800, 2 } }, { true, true } },
                     ClickCase { "rightClickNever", { { 10000, 1, true }, { 20000, 1, true } }, { false, false } },
                     ClickCase { "outsideNever", { { 10000, 1, false, false } }, { false } },
                     ClickCase { "acrossTheCounterWrap", { { 0xFFFFFF00u }, { 0x00000100u } }, { true, true } }),
    CaseName());
} // namespace
