#include "editor/ABSlotActions.h"
#include "editor/AbReference.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct TextCase
{
    std::string name;
    juce::String text;
    const char* expected;

    friend void PrintTo (const TextCase& c, std::ostream* os) { *os << c.name; }
};

struct ABTexts : testing::TestWithParam<TextCase>
{};

struct ABFixture : testing::Test
{
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    ParameterValues reference;

    // The processor starts with both slots holding the Default; these tests start from empty
    // slots, as after a state without slots.
    ABFixture() { processor->abSlots().hasContent = { false, false }; }

    ABSlotStore& store() { return processor->abSlots(); }

    void set (const juce::String& id, float value)
    {
        auto* parameter = processor->parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float get (const juce::String& id) { return processor->parameters.getRawParameterValue (id)->load(); }

    ParameterValues capture() { return captureReferenceValues (*processor, processor->parameters); }
    bool modified (const ParameterValues& values) { return settingsDifferFromReference (processor->parameters, values); }
};
} // namespace

TEST_P (ABTexts, ReadAsTheHelpStripShowsThem)
{
    EXPECT_EQ (GetParam().text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (
    Texts, ABTexts,
    testing::Values (TextCase { "NowOnA", abslots::nowOnText (0, "Warm Bus"), "A/B - now on A: Warm Bus." },
                     TextCase { "NowOnB", abslots::nowOnText (1, "INIT"), "A/B - now on B: INIT." },
                     TextCase { "BStartedFromA", abslots::startedFromText (1), "A/B - B started from A; change something, then compare." },
                     TextCase { "AStartedFromB", abslots::startedFromText (0), "A/B - A started from B; change something, then compare." },
                     TextCase { "OutOfRangeSlotIsB", abslots::letter (5), "B" }),
    CaseName());

TEST_F (ABFixture, SwitchingToTheActiveSlotDoesNothing)
{
    reference = capture();
    const auto outcome = abslots::switchTo (*processor, 0, "Shown", reference);
    EXPECT_FALSE (outcome.switched);
    EXPECT_TRUE (outcome.text.isEmpty());
    EXPECT_FALSE (store().hasContent[0]);
    EXPECT_NE (store().name[0], "Shown");
    EXPECT_EQ (store().active, 0);

    EXPECT_FALSE (abslots::switchTo (*processor, 2, "Shown", reference).switched);
}

TEST_F (ABFixture, TheFirstSwitchCopiesAIntoBAndMovesNoParameter)
{
    set (ids::gain, 3.0f);
    reference = capture();
    const auto before = reference;

    const auto outcome = abslots::switchTo (*processor, 1, "Warm Bus", reference);
    EXPECT_TRUE (outcome.switched);
    EXPECT_FALSE (outcome.restored);
    EXPECT_EQ (outcome.text, "A/B - B started from A; change something, then compare.");
    EXPECT_EQ (store().active, 1);
    EXPECT_TRUE (store().hasContent[0] && store().hasContent[1]);
    EXPECT_EQ (store().name[0], "Warm Bus");
    EXPECT_FLOAT_EQ (get (ids::gain), 3.0f);
    EXPECT_EQ (reference, before);
    EXPECT_FALSE (modified (reference));
}

TEST_F (ABFixture, SwitchingIntoAFilledSlotRestoresItAndIgnoresBypass)
{
    set (ids::gain, 3.0f);
    reference = capture();
    abslots::switchTo (*processor, 1, "Warm Bus", reference);

    set (ids::gain, -6.0f); // B moves on
    set (ids::bypass, 1.0f);
    EXPECT_TRUE (modified (reference));

    const auto outcome = abslots::switchTo (*processor, 0, "Warm Bus", reference);
    EXPECT_TRUE (outcome.restored);
    EXPECT_EQ (outcome.text, "A/B - now on A: Warm Bus.");
    EXPECT_EQ (outcome.presetName, "Warm Bus");
    EXPECT_FLOAT_EQ (get (ids::gain), 3.0f);
    EXPECT_FLOAT_EQ (get (ids::bypass), 1.0f); // a switch never touches bypass
    EXPECT_FALSE (modified (reference));
    EXPECT_TRUE (parameterSnapshotsDiffer (store().slot[0].params, store().slot[1].params));

    // And back to B: B's own settings return.
    abslots::switchTo (*processor, 1, "Warm Bus", reference);
    EXPECT_FLOAT_EQ (get (ids::gain), -6.0f);
}
