// The processor's side of Key Link: the latency it reports for the lag (per wrapper, rate and
// block size), the switch, the fixed-lag mode of offline renders and timer 9.
#include "engine/InstanceLinkBus.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"
#include "tests/processor/support/PluginProcessorTestAccess.h"
#include "tests/support/ScopedWrapperType.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using Wrapper = juce::AudioProcessor::WrapperType;

namespace
{
void prepare (PluginProcessor& processor, double rate, int block)
{
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
}

struct ReportedLatencyCase
{
    const char* name;
    Wrapper wrapper;
    double rate;
    int block;
    int lag;
    int expected;
};

class KeyLinkReportedLatency : public ::testing::TestWithParam<ReportedLatencyCase>
{};
} // namespace

TEST_P (KeyLinkReportedLatency, FollowsWrapperRateAndBlock)
{
    const auto& c = GetParam();
    const ScopedWrapperType wrapper (c.wrapper);
    auto processor = std::make_unique<PluginProcessor>();
    ASSERT_GE (PluginProcessorTestAccess::keyLinkSlot (*processor), 0);
    processor->setKeyLink (true);
    PluginProcessorTestAccess::linkLag (*processor) = c.lag;
    prepare (*processor, c.rate, c.block);
    EXPECT_EQ (processor->getLatencySamples(), c.expected);
    processor->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (
    Cases, KeyLinkReportedLatency,
    ::testing::Values (
        ReportedLatencyCase { "Vst3Block512", Wrapper::wrapperType_VST3, 48000.0, 512, 8, 3 + 512 + 8 * 512 },
        ReportedLatencyCase { "Vst3Block1024Lag16", Wrapper::wrapperType_VST3, 48000.0, 1024, 16, 3 + 1024 + 16 * 512 },
        ReportedLatencyCase { "Lv2Block8192", Wrapper::wrapperType_LV2, 48000.0, 8192, 8, 3 + 8192 + 32 * 512 },
        ReportedLatencyCase { "Aax48k", Wrapper::wrapperType_AAX, 48000.0, 1024, 16, 7683 },
        ReportedLatencyCase { "Aax96k", Wrapper::wrapperType_AAX, 96000.0, 1024, 16, 9219 },
        ReportedLatencyCase { "Aax44k1", Wrapper::wrapperType_AAX, 44100.0, 4096, 8, 7683 }),
    CaseName());

TEST (KeyLinkProcessor, SwitchingOffOrHavingNoSlotLeavesTheBaseLatency)
{
    PluginProcessor processor;
    prepare (processor, 48000.0, 512);
    EXPECT_EQ (processor.getLatencySamples(), 3);

    processor.setKeyLink (true);
    EXPECT_EQ (processor.getLatencySamples(), 3 + 512 + 8 * 512);
    EXPECT_EQ (processor.getExtra (ids::linkState), juce::String ("1"));
    EXPECT_EQ (PluginProcessorTestAccess::ownLinkSlot (processor).linked.load(), 1);

    processor.setKeyLink (false);
    EXPECT_EQ (processor.getLatencySamples(), 3);
    EXPECT_EQ (processor.getExtra (ids::linkState), juce::String ("0"));
    EXPECT_EQ (PluginProcessorTestAccess::ownLinkSlot (processor).linked.load(), 0);

    // Without a slot (all 64 taken) the switch adds nothing.
    std::vector<std::unique_ptr<PluginProcessor>> others;
    while (others.empty() || PluginProcessorTestAccess::keyLinkSlot (*others.back()) >= 0)
        others.push_back (std::make_unique<PluginProcessor>());
    auto& unlinked = *others.back();
    unlinked.setKeyLink (true);
    prepare (unlinked, 48000.0, 512);
    EXPECT_EQ (unlinked.getLatencySamples(), 3);
}

// Switching on takes the lag of a peer that runs at the same rate.
TEST (KeyLinkProcessor, SwitchingOnJoinsThePeersLag)
{
    PluginProcessor peer, joiner;
    prepare (peer, 48000.0, 512);
    prepare (joiner, 48000.0, 512);
    auto& slot = PluginProcessorTestAccess::ownLinkSlot (peer);
    slot.linked = 1;
    slot.sampleRate = 48000.0;
    slot.endPosition = 4096;
    slot.lag = 20;

    joiner.setKeyLink (true);
    EXPECT_EQ (PluginProcessorTestAccess::linkLag (joiner).load(), 20);
    EXPECT_EQ (joiner.getLatencySamples(), 3 + 512 + 20 * 512);
}

// An offline render on a fixed-lag host uses 32 blocks; timer 9 leaves the mode once the render
// is over.
TEST (KeyLinkProcessor, FixedLagModeHoldsOnlyWhileRenderingOffline)
{
    PluginProcessor processor;
    PluginProcessorTestAccess::fixedLagHost (processor) = true;
    processor.setKeyLink (true);
    processor.setNonRealtime (true);
    prepare (processor, 48000.0, 512);
    EXPECT_EQ (processor.getLatencySamples(), 3 + 512 + 32 * 512);

    processor.timerCallback (PluginProcessor::linkTimerId);
    EXPECT_EQ (processor.getLatencySamples(), 3 + 512 + 32 * 512);

    processor.setNonRealtime (false);
    processor.timerCallback (PluginProcessor::linkTimerId);
    EXPECT_EQ (processor.getLatencySamples(), 3 + 512 + 8 * 512);
    processor.stopTimer (PluginProcessor::linkTimerId);
}

// A lag change from another thread reaches the host at the next tick.
TEST (KeyLinkProcessor, TheTimerServesALatencyRequest)
{
    PluginProcessor processor;
    prepare (processor, 48000.0, 512);
    PluginProcessorTestAccess::keyLinkOn (processor) = true;
    PluginProcessorTestAccess::linkLag (processor) = 12;
    processor.setNonRealtime (true); // the timer then updates only on request
    processor.timerCallback (PluginProcessor::linkTimerId);
    EXPECT_EQ (processor.getLatencySamples(), 3);

    PluginProcessorTestAccess::latencyUpdateRequested (processor) = true;
    processor.timerCallback (PluginProcessor::linkTimerId);
    EXPECT_EQ (processor.getLatencySamples(), 3 + 512 + 12 * 512);
    EXPECT_FALSE (PluginProcessorTestAccess::latencyUpdateRequested (processor).load());
    processor.stopTimer (PluginProcessor::linkTimerId);
}

struct HostGainCase
{
    const char* name;
    Wrapper wrapper;
    bool bypass;
    float sustainedDb, peakDb;
    float extensionDb;    // what the host extension holds
    float parameterValue; // normalised "Gain Reduction" value; -1: the timer leaves it alone
    bool hasParameter = true;
};

class KeyLinkTimerGainReduction : public ::testing::TestWithParam<HostGainCase>
{};

TEST_P (KeyLinkTimerGainReduction, FeedsTheHostReadouts)
{
    const auto& c = GetParam();
    const ScopedWrapperType wrapper (c.wrapper);
    PluginProcessor processor;
    prepare (processor, 48000.0, 512);
    auto* parameter = processor.parameters.getParameter (ids::gainReduction);
    ASSERT_EQ (parameter != nullptr, c.hasParameter);
    if (c.bypass)
        processor.parameters.getParameter (ids::bypass)->setValueNotifyingHost (1.0f);
    PluginProcessorTestAccess::sustainedGainReductionDb (processor) = c.sustainedDb;
    PluginProcessorTestAccess::peakGainReductionDb (processor) = c.peakDb;

    processor.timerCallback (PluginProcessor::linkTimerId);
    processor.stopTimer (PluginProcessor::linkTimerId);

    EXPECT_FLOAT_EQ ((float) -processor.getVST3ClientExtensions()->getGainReductionValueInDb(), c.extensionDb);
    if (parameter == nullptr)
        return;
    if (c.parameterValue < 0.0f)
        EXPECT_EQ (parameter->getValue(), 0.0f);
    else
        EXPECT_NEAR (parameter->getValue(), c.parameterValue, 0.0006f); // the parameter's 0.001 grid
}

INSTANTIATE_TEST_SUITE_P (
    Cases, KeyLinkTimerGainReduction,
    ::testing::Values (
        HostGainCase { "Aax", Wrapper::wrapperType_AAX, false, 5.0f, 2.0f, 7.0f, std::pow (0.2f, 0.43f) },
        HostGainCase { "AudioUnitClampsAt35", Wrapper::wrapperType_AudioUnit, false, 30.0f, 9.0f, 35.0f, 1.0f },
        HostGainCase { "AaxBypassed", Wrapper::wrapperType_AAX, true, 5.0f, 2.0f, 0.0f, 0.0f },
        HostGainCase { "Lv2HasOnlyTheExtension", Wrapper::wrapperType_LV2, false, 5.0f, 2.0f, 7.0f, -1.0f, false },
        HostGainCase { "Vst3LeavesTheParameterToTheAudioThread", Wrapper::wrapperType_VST3, false, 5.0f, 2.0f, 7.0f, -1.0f }),
    CaseName());
