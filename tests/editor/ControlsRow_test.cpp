#include "editor/ValueLabelTabChain.h"
#include "editor/widgets/ControlsRow.h"
#include "editor/widgets/ForesightKnob.h"
#include "processor/StringIds.h"
#include "tests/editor/WidgetTestSupport.h"
#include "tests/support/CaseName.h"

#include <cmath>
#include <limits>

using namespace widget_tests;

namespace
{
class ControlsRowTest : public WidgetTest
{
protected:
    ControlsRow row { theme, processor->parameters };
};

TEST_F (ControlsRowTest, SixEqualColumnsFlushLeftWithADragOfSeventyPercentOfAColumn)
{
    row.setBounds (0, 0, 760, 84);

    int x = 0;
    for (auto* knob : row.knobs)
    {
        EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (x, 0, 126, 84)) << knob->getName();
        EXPECT_EQ (knob->getSlider().getMouseDragSensitivity(), 88);
        x += 126;
    }

    EXPECT_EQ (x, 756) << "4 pixels stay empty at the right";
}

TEST_F (ControlsRowTest, KnobsInOrderOnTheirParameters)
{
    const juce::String names[] = { "GAIN", "COMPOSURE", "GRIP", "ENERGY", "FORESIGHT", "CEILING" };
    const juce::String parameterIds[] = { ids::gain, ids::composure, ids::grip, ids::energy, ids::foresight, ids::ceiling };
    const float values[] = { 1.5f, 20.0f, 30.0f, 40.0f, 50.0f, -1.5f };
    const char* texts[] = { "+1.5 dB", "20", "30", "40", "50", "-1.5 dB" };

    for (size_t i = 0; i < row.knobs.size(); ++i)
    {
        setValue (parameterIds[i], values[i]);
        EXPECT_EQ (row.knobs[i]->getName(), names[i]);
        EXPECT_EQ (row.knobs[i]->getValueLabel().getText(), texts[i]) << names[i];
    }
}

TEST_F (ControlsRowTest, TheHelpCallbackReachesEveryKnobAndTheTabChainTakesTheLabelsInOrder)
{
    juce::StringArray posted;
    row.setHelpCallback ([&] (const juce::String& text) { posted.add (text); });

    struct Chain
    {
        void add (EditableValueLabel* label) { labels.push_back (label); }
        std::vector<EditableValueLabel*> labels;
    } chain;
    row.linkValueLabelTabs (chain);

    ASSERT_EQ (chain.labels.size(), row.knobs.size());

    for (size_t i = 0; i < row.knobs.size(); ++i)
    {
        EXPECT_EQ (chain.labels[i], &row.knobs[i]->getValueLabel());
        row.knobs[i]->mouseEnter (mouseEvent (*row.knobs[i], {}));
    }

    EXPECT_EQ (posted.size(), 6);
    EXPECT_TRUE (posted[4].startsWith ("How far ahead the limiter reads"));
}

// Presses Tab (or Shift+Tab) in the open editor of `label` and lets the message loop deliver it.
void pressTab (EditableValueLabel& label, bool shift)
{
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::tabKey, shift ? juce::ModifierKeys::shiftModifier : 0, 0));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

int openEditorIndex (const ControlsRow& row)
{
    for (size_t i = 0; i < row.knobs.size(); ++i)
        if (row.knobs[i]->getValueLabel().getCurrentTextEditor() != nullptr)
            return (int) i;

    return -1;
}

TEST_F (ControlsRowTest, TabWalksTheKnobsInOrderAndShiftTabWalksBackAcrossTheEnds)
{
    row.setBounds (0, 0, 760, 84);
    ValueLabelTabChain chain;
    row.linkValueLabelTabs (chain);

    row.gainKnob.getValueLabel().showEditor();
    std::vector<int> order;

    for (int step = 0; step < 6; ++step)
    {
        pressTab (row.knobs[(size_t) openEditorIndex (row)]->getValueLabel(), false);
        order.push_back (openEditorIndex (row));
    }

    EXPECT_EQ (order, (std::vector<int> { 1, 2, 3, 4, 5, 0 })) << "CEILING wraps to GAIN";

    pressTab (row.gainKnob.getValueLabel(), true);
    EXPECT_EQ (openEditorIndex (row), 5) << "Shift+Tab on GAIN opens the last label";

    chain.wrap = false;
    pressTab (row.ceilingKnob.getValueLabel(), false);
    EXPECT_EQ (openEditorIndex (row), -1) << "without wrapping the chain ends at its last label";
}

TEST_F (ControlsRowTest, TheRowIsTheBackgroundWithARuleAlongItsTop)
{
    row.setBounds (0, 0, 760, 84);
    const auto image = render (row);

    EXPECT_EQ (image.getPixelAt (758, 0), theme.getColour (0.18f));
    EXPECT_EQ (image.getPixelAt (758, 40), theme.getBackground());
}

struct MarkerCase
{
    friend void PrintTo (const MarkerCase& c, std::ostream* os) { *os << c.name; }

    std::string name;
    double tempo;
    double percent, lower, upper;
};

class ForesightMarker : public testing::TestWithParam<MarkerCase>
{
};

TEST_P (ForesightMarker, PlacesTheBandForTheTempo)
{
    const auto& c = GetParam();
    EXPECT_NEAR (ForesightKnob::markerPercent (c.tempo), c.percent, 0.01);
    EXPECT_NEAR (ForesightKnob::markerLower (c.tempo), c.lower, 0.01);
    EXPECT_NEAR (ForesightKnob::markerUpper (c.tempo), c.upper, 0.01);
}

INSTANTIATE_TEST_SUITE_P (
    Foresight, ForesightMarker,
    testing::Values (MarkerCase { "ReferenceTempo", 88.8, 65.0, 55.0, 75.0 },
                     MarkerCase { "Tempo120", 120.0, 48.1, 38.1, 58.1 },
                     MarkerCase { "Tempo60", 60.0, 96.2, 86.2, 100.0 },
                     MarkerCase { "Tempo300", 300.0, 19.24, 9.24, 29.24 },
                     MarkerCase { "SlowTempoPinsAtTheTop", 40.0, 100.0, 90.0, 100.0 },
                     MarkerCase { "NoTempo", 0.0, -1.0, -1.0, -1.0 },
                     MarkerCase { "NegativeTempo", -120.0, -1.0, -1.0, -1.0 },
                     MarkerCase { "NotANumber", std::numeric_limits<double>::quiet_NaN(), -1.0, -1.0, -1.0 },
                     MarkerCase { "Infinite", std::numeric_limits<double>::infinity(), -1.0, -1.0, -1.0 }),
    CaseName());

TEST (ForesightAngle, ThePercentMapsOntoTheKnobsTravel)
{
    constexpr double pi = juce::MathConstants<double>::pi;
    EXPECT_DOUBLE_EQ (ForesightKnob::percentToAngle (0.0), 7.0 * pi / 6.0);
    EXPECT_DOUBLE_EQ (ForesightKnob::percentToAngle (100.0), 17.0 * pi / 6.0);
    EXPECT_DOUBLE_EQ (ForesightKnob::percentToAngle (150.0), 17.0 * pi / 6.0);
    EXPECT_DOUBLE_EQ (ForesightKnob::percentToAngle (50.0), 2.0 * pi);
}

TEST_F (ControlsRowTest, TheMarkerChangesOnlyWhenWhatItShowsChanges)
{
    auto& knob = row.foresightKnob;
    const int start = knob.getMarkerChanges();

    knob.setMarker (0.0, false);
    EXPECT_EQ (knob.getMarkerChanges(), start) << "disabled stays disabled";

    knob.setMarker (120.0, true);
    knob.setMarker (120.0, true);
    EXPECT_EQ (knob.getMarkerChanges(), start + 1) << "the same tempo twice repaints once";

    knob.setMarker (121.0, true);
    knob.setMarker (0.0, false);
    EXPECT_EQ (knob.getMarkerChanges(), start + 3);
    EXPECT_FALSE (knob.isMarkerEnabled());
}

TEST_F (ControlsRowTest, TheMarkerFollowsTheHostTempoOnlyWhileTheHostHasOne)
{
    auto& knob = row.foresightKnob;

    for (const double tempo : { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        knob.followHostTempo (96.0);
        knob.followHostTempo (tempo);
        EXPECT_FALSE (knob.isMarkerEnabled()) << tempo;
        EXPECT_EQ (knob.getMarkerTempo(), 0.0);
    }

    knob.followHostTempo (96.0);
    EXPECT_TRUE (knob.isMarkerEnabled());
    EXPECT_EQ (knob.getMarkerTempo(), 96.0);
}

TEST_F (ControlsRowTest, TheBandIsDrawnOnlyWithATempo)
{
    row.setBounds (0, 0, 760, 84);
    auto& knob = row.foresightKnob;
    setValue (ids::foresight, 0.0f);

    // The tick at 65 (88.8 beats per minute) sits just outside the band's radius.
    const auto slider = knob.getSlider().getBounds().toFloat();
    const float r = slider.getWidth() * 0.5f - 10.0f;
    const auto angle = (float) ForesightKnob::percentToAngle (65.0);
    const auto tick = slider.getCentre() + juce::Point<float> (std::sin (angle), -std::cos (angle)) * (r + 4.0f);
    const auto at = tick.roundToInt();

    const auto without = render (knob);
    knob.setMarker (88.8, true);
    const auto with = render (knob);

    EXPECT_EQ (without.getPixelAt (at.x, at.y).getAlpha(), 0) << "nothing there";
    const auto ink = with.getPixelAt (at.x, at.y);
    EXPECT_GT (ink.getAlpha(), 0xC0);
    EXPECT_EQ (ink.getRed(), theme.getColour (0.7f).getRed());
}
} // namespace
