// The values the processor notifies again for an LV2 host (whose JUCE wrapper sends a value only
// when a notification passes through it): every parameter once, on timer 9's second tick after
// construction and after each restore, and under no other wrapper, where a host would take the
// notifications as edits.
#include "processor/PluginProcessor.h"
#include "tests/processor/ProcessorStateSupport.h"
#include "tests/support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Wrapper = juce::AudioProcessor::WrapperType;

struct WrapperCase
{
    std::string name;
    Wrapper wrapper;
    bool told;

    friend void PrintTo (const WrapperCase& c, std::ostream* os) { *os << c.name; }
};

class Lv2HostValues : public testing::TestWithParam<WrapperCase>
{
protected:
    void tick() { processor->timerCallback (PluginProcessor::linkTimerId); }

    // What the host sees when every parameter is told once, in the parameters' order.
    std::vector<juce::String> everyValue() const
    {
        std::vector<juce::String> events;
        if (GetParam().told)
            for (auto* parameter : processor->getParameters())
                events.push_back (host->idOf (parameter->getParameterIndex()) + "="
                                  + juce::String (parameter->getValue()));
        return events;
    }

    const ScopedWrapperType wrapper { GetParam().wrapper };
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    // Listening from after the constructor, as JUCE's wrappers do.
    std::unique_ptr<state_test::HostLog> host = std::make_unique<state_test::HostLog> (*processor);
};
} // namespace

TEST_P (Lv2HostValues, EveryValueIsToldOnTheSecondTickAfterConstruction)
{
    tick();
    EXPECT_TRUE (host->events.empty()) << "told a whole period early";

    tick();
    EXPECT_EQ (host->events, everyValue());

    host->events.clear();
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_TRUE (host->events.empty()) << "told again without a request";
}

TEST_P (Lv2HostValues, EveryRestoredValueIsToldOnTheSecondTickAfterARestore)
{
    tick();
    tick();

    PluginProcessor saved;
    state_test::setAll (saved, state_test::unusualSettings());
    state_test::restore (*processor, state_test::saveState (saved));
    ASSERT_EQ (state_test::presetValues (*processor), state_test::presetValues (saved));

    // The restore's own notifications (of the values it changed) are not what is looked at.
    host->events.clear();
    tick();
    EXPECT_TRUE (host->events.empty()) << "told a whole period early";
    tick();
    EXPECT_EQ (host->events, everyValue());
}

INSTANTIATE_TEST_SUITE_P (Wrappers, Lv2HostValues,
                          testing::Values (WrapperCase { "LV2", Wrapper::wrapperType_LV2, true },
                                           WrapperCase { "VST3", Wrapper::wrapperType_VST3, false },
                                           WrapperCase { "Standalone", Wrapper::wrapperType_Standalone, false },
                                           WrapperCase { "Undefined", Wrapper::wrapperType_Undefined, false }),
                          [] (const auto& testInfo) { return testInfo.param.name; });
