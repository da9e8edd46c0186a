#include <gtest/gtest.h>

#include "editor/AbReference.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"
#include "tests/support/CaseName.h"

// The preset bar's modified mark: which differences from the A/B reference count.

namespace
{
void setPlain (PluginProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

struct MarkCase
{
    std::string name;
    std::function<void (PluginProcessor&, ParameterValues&)> change;
    bool modified;
};
} // namespace

class ModifiedMarkTest : public ::testing::TestWithParam<MarkCase>
{
};

TEST_P (ModifiedMarkTest, OnlyPresetParametersCount)
{
    PluginProcessor processor;
    auto reference = captureReferenceValues (processor, processor.parameters);
    ASSERT_EQ (reference.count (ids::gain), 1u);
    ASSERT_EQ (reference.count (ids::bypass), 1u);
    EXPECT_FALSE (settingsDifferFromReference (processor.parameters, reference));

    GetParam().change (processor, reference);
    EXPECT_EQ (settingsDifferFromReference (processor.parameters, reference), GetParam().modified);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, ModifiedMarkTest,
    ::testing::Values (
        MarkCase { "gain_moved", [] (PluginProcessor& p, ParameterValues&) { setPlain (p, ids::gain, 3.0f); }, true },
        MarkCase { "ceiling_moved", [] (PluginProcessor& p, ParameterValues&) { setPlain (p, ids::ceiling, -2.0f); }, true },
        MarkCase { "bypass_only", [] (PluginProcessor& p, ParameterValues&) { setPlain (p, ids::bypass, 1.0f); }, false },
        MarkCase { "match_only", [] (PluginProcessor& p, ParameterValues&) { setPlain (p, ids::match, 1.0f); }, false },
        MarkCase { "nan_in_the_reference",
                   [] (PluginProcessor&, ParameterValues& r) { r[ids::trim] = std::numeric_limits<float>::quiet_NaN(); },
                   true },
        MarkCase { "unknown_id_in_the_reference", [] (PluginProcessor&, ParameterValues& r) { r["qm_v19_gone_s"] = 1.0f; },
                   false },
        MarkCase { "moved_and_back",
                   [] (PluginProcessor& p, ParameterValues& r) {
                       setPlain (p, ids::gain, 3.0f);
                       setPlain (p, ids::gain, r[ids::gain]);
                   },
                   false }),
    CaseName());
