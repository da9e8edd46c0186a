#include "engine/InstanceLinkBus.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessStartup.h"
#include "processor/StringIds.h"
#include "tests/processor/support/PluginProcessorTestAccess.h"
#include "tests/support/ScopedWrapperType.h"

#include "tests/support/CaseName.h"
#include "tests/support/DispatchingThreads.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using Wrapper = juce::AudioProcessor::WrapperType;
using Instances = std::vector<std::unique_ptr<PluginProcessor>>;

namespace
{
Instances makeInstances (int count)
{
    Instances instances;
    for (int i = 0; i < count; ++i)
        instances.push_back (std::make_unique<PluginProcessor>());
    return instances;
}

float valueOf (PluginProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.parameters.getParameter (id);
    return parameter == nullptr ? -999.0f : parameter->convertFrom0to1 (parameter->getValue());
}
} // namespace

TEST (ProcessorLifecycle, NewInstanceUnderAaxStartsAtTheDefaults)
{
    const ScopedWrapperType aax (Wrapper::wrapperType_AAX);
    PluginProcessor processor;

    EXPECT_EQ (processor.getLatencySamples(), 3);
    EXPECT_EQ (PluginProcessorTestAccess::keyLinkSlot (processor), 0);
    EXPECT_TRUE (processor.isUsingDoublePrecision());
    EXPECT_EQ (processor.wrapperTypeName, juce::String ("AAX"));
    EXPECT_TRUE (processor.osName.isNotEmpty());
    EXPECT_FALSE (PluginProcessorTestAccess::fixedLagHost (processor));

    EXPECT_FLOAT_EQ (valueOf (processor, ids::gain), 0.0f);
    for (const auto* id : { &ids::composure, &ids::grip, &ids::energy, &ids::foresight })
        EXPECT_FLOAT_EQ (valueOf (processor, *id), 50.0f) << *id;
    EXPECT_FLOAT_EQ (valueOf (processor, ids::ceiling), -1.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::trim), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::bypass), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, ids::match), 0.0f);

    ASSERT_NE (processor.getBypassParameter(), nullptr);
    EXPECT_EQ (processor.getBypassParameter(), processor.parameters.getParameter (ids::bypass));

    // Under AAX the first editor decides about the Default, not the constructor.
    EXPECT_FALSE (processor.presetSession().hasTriedDefaultPreset());
}

TEST (ProcessorLifecycle, OutsideAaxTheConstructorTriesTheDefaultOnce)
{
    for (auto wrapper : { Wrapper::wrapperType_VST3, Wrapper::wrapperType_LV2, Wrapper::wrapperType_Standalone })
    {
        const ScopedWrapperType scope (wrapper);
        PluginProcessor processor;
        EXPECT_TRUE (processor.presetSession().hasTriedDefaultPreset()) << juce::AudioProcessor::getWrapperTypeDescription (wrapper);
    }
}

TEST (ProcessorLifecycle, IdentityBusesAndTrivialOverrides)
{
    PluginProcessor processor;

    EXPECT_EQ (processor.getName(), juce::String ("V19 Zelna"));
    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), juce::String ("Input"));
    EXPECT_EQ (processor.getBus (false, 0)->getName(), juce::String ("Output"));
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (5), juce::String());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getLatencySamples(), 3); // before any prepare
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
}

TEST (ProcessorLifecycle, SixtyFifthInstanceRunsUnlinkedAndFreedSlotsAreReusedLowestFirst)
{
    auto instances = makeInstances (InstanceLinkBus::numSlots);

    for (int i = 0; i < InstanceLinkBus::numSlots; ++i)
        EXPECT_EQ (PluginProcessorTestAccess::keyLinkSlot (*instances[(size_t) i]), i);

    {
        PluginProcessor extra;
        EXPECT_EQ (PluginProcessorTestAccess::keyLinkSlot (extra), -1);
        EXPECT_EQ (extra.getLatencySamples(), 3);
    }

    instances[40].reset();
    instances[10].reset();

    PluginProcessor first, second, third;
    EXPECT_EQ (PluginProcessorTestAccess::keyLinkSlot (first), 10);
    EXPECT_EQ (PluginProcessorTestAccess::keyLinkSlot (second), 40);
    EXPECT_EQ (PluginProcessorTestAccess::keyLinkSlot (third), -1);
}

TEST (ProcessorLifecycle, TheLastInstanceFreesTheBusAndTheNextStartsAFreshOne)
{
    std::weak_ptr<InstanceLinkBus> firstBus;
    {
        auto instances = makeInstances (3);
        firstBus = PluginProcessorTestAccess::linkBus (*instances[0]);

        for (auto& instance : instances)
            EXPECT_EQ (PluginProcessorTestAccess::linkBus (*instance),
                       PluginProcessorTestAccess::linkBus (*instances[0]));

        PluginProcessorTestAccess::linkBus (*instances[0])->joinCounter = 7;
        PluginProcessorTestAccess::linkBus (*instances[1])->slots[1].linked = 1;
    }

    EXPECT_TRUE (firstBus.expired());

    PluginProcessor next;
    EXPECT_EQ (PluginProcessorTestAccess::keyLinkSlot (next), 0);
    EXPECT_EQ (PluginProcessorTestAccess::linkBus (next)->joinCounter.load(), 0);
    EXPECT_EQ (PluginProcessorTestAccess::linkBus (next)->slots[1].linked.load(), 0);
    EXPECT_EQ (PluginProcessorTestAccess::linkBus (next)->slots[1].used.load(), 0);
}

TEST (ProcessorLifecycle, ManyThreadsConstructingAtOnceGetDistinctSlotsAndRunTheStartupStepsOnce)
{
    constexpr int threads = 8;
    constexpr int perThread = InstanceLinkBus::numSlots / threads;
    std::array<Instances, threads> perThreadInstances;
    std::atomic<int> ready { 0 };

    const auto runOnAll = [&] (auto work) {
        testing_support::DispatchingThreads pool;
        ready = 0;
        for (int t = 0; t < threads; ++t)
            pool.start ([&, t] {
                ++ready;
                while (ready.load() < threads)
                    std::this_thread::yield();
                work (t);
            });
        pool.joinAll();
    };

    runOnAll ([&] (int t) { perThreadInstances[(size_t) t] = makeInstances (perThread); });

    std::set<int> slots;
    for (const auto& instances : perThreadInstances)
        for (const auto& instance : instances)
            slots.insert (PluginProcessorTestAccess::keyLinkSlot (*instance));

    EXPECT_EQ (slots.size(), (size_t) InstanceLinkBus::numSlots);
    EXPECT_EQ (*slots.begin(), 0);
    EXPECT_EQ (*slots.rbegin(), InstanceLinkBus::numSlots - 1);

    std::weak_ptr<InstanceLinkBus> bus = PluginProcessorTestAccess::linkBus (*perThreadInstances[0].front());
    runOnAll ([&] (int t) { perThreadInstances[(size_t) t].clear(); });
    EXPECT_TRUE (bus.expired());

    const auto runs = getProcessStartupRuns();
    EXPECT_EQ (runs.settingsFilesMoved, 1);
    EXPECT_EQ (runs.favouritesMigrated, 1);
    EXPECT_EQ (runs.uiSettingsLoaded, 1);
}

TEST (ProcessorLifecycle, ChurningInstancesOnManyThreadsNeverShareASlot)
{
    constexpr int threads = 6;
    constexpr int rounds = 25;
    std::array<std::atomic<int>, InstanceLinkBus::numSlots> owners {};
    std::atomic<int> clashes { 0 }, unlinked { 0 };

    // Keeps a few instances alive for the whole run so that the bus is shared while others
    // come and go.
    auto resident = makeInstances (4);
    for (auto& instance : resident)
        ++owners[(size_t) PluginProcessorTestAccess::keyLinkSlot (*instance)];

    testing_support::DispatchingThreads pool;
    for (int t = 0; t < threads; ++t)
        pool.start ([&] {
            for (int round = 0; round < rounds; ++round)
            {
                auto instances = makeInstances (3);

                for (auto& instance : instances)
                {
                    if (PluginProcessorTestAccess::keyLinkSlot (*instance) < 0)
                        ++unlinked;
                    else if (++owners[(size_t) PluginProcessorTestAccess::keyLinkSlot (*instance)] != 1)
                        ++clashes;
                }

                for (auto& instance : instances)
                    if (PluginProcessorTestAccess::keyLinkSlot (*instance) >= 0)
                        --owners[(size_t) PluginProcessorTestAccess::keyLinkSlot (*instance)];
            }
        });

    pool.joinAll();

    EXPECT_EQ (clashes.load(), 0);
    EXPECT_EQ (unlinked.load(), 0); // 4 + 6 x 3 instances never exceed the 64 slots
}

namespace
{
struct HostCase
{
    const char* name;
    friend void PrintTo (const HostCase& c, std::ostream* os) { *os << c.name; }

    Wrapper wrapper;
    juce::PluginHostType::HostType host;
    bool fixedLag;
};

class FixedLagHostTest : public testing::TestWithParam<HostCase>
{
};
} // namespace

TEST_P (FixedLagHostTest, OnlyVst3InTheKnownHostsUsesAFixedLag)
{
    juce::PluginHostType host;
    host.type = GetParam().host;
    EXPECT_EQ (PluginProcessorTestAccess::isFixedLagHost (GetParam().wrapper, host), GetParam().fixedLag);
}

INSTANTIATE_TEST_SUITE_P (
    Hosts, FixedLagHostTest,
    testing::Values (HostCase { "vst3_live11", Wrapper::wrapperType_VST3, juce::PluginHostType::AbletonLive11, true },
                     HostCase { "vst3_live_generic", Wrapper::wrapperType_VST3, juce::PluginHostType::AbletonLiveGeneric, true },
                     HostCase { "vst3_reaper", Wrapper::wrapperType_VST3, juce::PluginHostType::Reaper, true },
                     HostCase { "vst3_cubase_bridged", Wrapper::wrapperType_VST3, juce::PluginHostType::SteinbergCubase5Bridged, true },
                     HostCase { "vst3_cubase10", Wrapper::wrapperType_VST3, juce::PluginHostType::SteinbergCubase10, true },
                     HostCase { "vst3_nuendo", Wrapper::wrapperType_VST3, juce::PluginHostType::SteinbergNuendoGeneric, true },
                     HostCase { "vst3_bitwig", Wrapper::wrapperType_VST3, juce::PluginHostType::BitwigStudio, false },
                     HostCase { "vst3_unknown", Wrapper::wrapperType_VST3, juce::PluginHostType::UnknownHost, false },
                     HostCase { "aax_reaper", Wrapper::wrapperType_AAX, juce::PluginHostType::Reaper, false },
                     HostCase { "lv2_reaper", Wrapper::wrapperType_LV2, juce::PluginHostType::Reaper, false }),
    CaseName());
