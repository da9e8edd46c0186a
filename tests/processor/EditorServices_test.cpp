#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"
#include "tests/support/ProcessorRig.h"
#include "tests/support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::ProcessorRig;
using testing_support::Signal;

namespace
{
constexpr double fs = 48000.0;
constexpr int block = 512;

// A 997 Hz sine at `peak` (linear) on every channel, `seconds` long.
Signal sine (int channels, double seconds, double peak)
{
    std::vector<double> x ((size_t) std::lround (seconds * fs));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = peak * std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * (double) i / fs);
    return testing_support::onEveryChannel (x, channels);
}

struct TempoPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        if (bpm)
            info.setBpm (*bpm);
        return info;
    }

    juce::Optional<double> bpm;
};

class EditorServices : public testing::Test
{
protected:
    EditorServices() { rig.prepare (fs, block); }

    void runLoud (double seconds = 1.0)
    {
        rig.set (ids::gain, 12.0f);
        rig.run (sine (2, seconds, 0.9), block);
    }

    ProcessorRig rig;
    PluginProcessor& processor = *rig.processor;
};
} // namespace

TEST_F (EditorServices, TheStripSampleTakesTheFastPeakOnceAndReadsNothingWhileBypassed)
{
    runLoud();
    const auto first = processor.takeGRStripSample();
    EXPECT_LT (first.stabilisedDb, 0.0f);
    EXPECT_LT (first.totalDb, first.stabilisedDb);

    // No audio in between: the same stabilised value, and no fast peak left to add.
    const auto second = processor.takeGRStripSample();
    EXPECT_EQ (second.stabilisedDb, first.stabilisedDb);
    EXPECT_EQ (second.totalDb, second.stabilisedDb);

    rig.run (sine (2, 0.1, 0.9), block);
    rig.set (ids::bypass, 1.0f);
    const auto bypassed = processor.takeGRStripSample();
    EXPECT_EQ (bypassed.stabilisedDb, 0.0f);
    EXPECT_EQ (bypassed.totalDb, 0.0f);

    rig.set (ids::bypass, 0.0f);
    const auto after = processor.takeGRStripSample();
    EXPECT_EQ (after.totalDb, after.stabilisedDb); // the bypassed take consumed the peak
}

TEST_F (EditorServices, TheGainEmphasisHoldsHalfASecondAfterTheLastHeavyBlock)
{
    EXPECT_FALSE (processor.gainReductionHoldActive.load());
    runLoud (0.5);
    EXPECT_TRUE (processor.gainReductionHoldActive.load());

    rig.set (ids::gain, 0.0f);
    rig.run (sine (2, 0.4, 0.0), block);
    EXPECT_TRUE (processor.gainReductionHoldActive.load());
    rig.run (sine (2, 0.2, 0.0), block);
    EXPECT_FALSE (processor.gainReductionHoldActive.load());
}

TEST_F (EditorServices, HostTempoIsThePlayHeadsTempoOrZero)
{
    TempoPlayHead head;
    processor.setPlayHead (&head);

    head.bpm = 128.0;
    rig.run (sine (2, 0.02, 0.1), block);
    EXPECT_EQ (processor.hostTempo.load(), 128.0);

    head.bpm.reset();
    rig.run (sine (2, 0.02, 0.1), block);
    EXPECT_EQ (processor.hostTempo.load(), 0.0);

    head.bpm = std::numeric_limits<double>::quiet_NaN();
    rig.run (sine (2, 0.02, 0.1), block);
    EXPECT_EQ (processor.hostTempo.load(), 0.0);

    processor.setPlayHead (nullptr);
    rig.run (sine (2, 0.02, 0.1), block);
    EXPECT_EQ (processor.hostTempo.load(), 0.0);
    processor.setPlayHead (&rig.playHead);
}

TEST_F (EditorServices, MeterResetsReachTheirStatisticAndResetAllIsServedByTheAudioThread)
{
    runLoud();
    const auto& meter = processor.getMeter();
    ASSERT_GT (meter.getTruePeakMaxLinear(), 0.0f);
    ASSERT_GT (meter.getInputPeakLeftLinear(), 0.0f);
    ASSERT_GT (meter.getOutputGatedBlockCount(), 0);
    ASSERT_GT (meter.getInputGatedBlockCount(), 0);

    EXPECT_TRUE (processor.resetMeterReadout (MeterResetTarget::truePeakOut));
    EXPECT_EQ (meter.getTruePeakMaxLinear(), 0.0f);
    EXPECT_EQ (meter.getTruePeakMaxDb(), -140.0f);
    EXPECT_TRUE (meter.isClipClear());

    processor.resetInputPeak (false);
    EXPECT_EQ (meter.getInputPeakLeftLinear(), 0.0f);
    EXPECT_GT (meter.getInputPeakRightLinear(), 0.0f);

    EXPECT_FALSE (processor.resetMeterReadout (42));
    EXPECT_GT (meter.getSamplePeakLinear(), 0.0f);

    rig.run (sine (2, 0.1, 0.0), block); // the limiter's tail has passed; the peak holds
    EXPECT_TRUE (processor.resetMeterReadout (MeterResetTarget::all));
    EXPECT_GT (meter.getSamplePeakLinear(), 0.0f); // only requested
    rig.run (sine (2, 0.02, 0.0), block);
    EXPECT_EQ (meter.getSamplePeakLinear(), 0.0f);
    EXPECT_EQ (meter.getOutputGatedBlockCount(), 0);
}

TEST (EditorServicesLayout, TheMeterKnowsHowManyLfeChannelsTheLayoutHas)
{
    ProcessorRig stereo;
    stereo.prepare (fs, block);
    EXPECT_EQ (stereo.processor->getMeter().getLfeChannelCount(), 0);

    ProcessorRig surround (juce::AudioChannelSet::create5point1());
    surround.prepare (fs, block);
    EXPECT_EQ (surround.processor->getMeter().getLfeChannelCount(), 1);
}

TEST (EditorServicesSlots, BothSlotsHoldTheSameStateOnlyWhenBothAreFilledAndEqual)
{
    const ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX); // no Default: both empty
    PluginProcessor processor;
    auto& slots = processor.abSlots();
    EXPECT_FALSE (slots.bothSlotsHoldSameState());

    ASSERT_EQ (slots.switchTo (1), 1); // B was empty: it copies A
    EXPECT_TRUE (slots.bothSlotsHoldSameState());

    auto* gain = processor.parameters.getParameter (ids::gain);
    gain->setValueNotifyingHost (gain->convertTo0to1 (3.0f));
    ASSERT_EQ (slots.switchTo (0), 2); // B keeps +3 dB, A comes back
    EXPECT_FALSE (slots.bothSlotsHoldSameState());

    slots.slot[1].params = slots.slot[0].params;
    slots.slot[0].params[ids::gain] = std::numeric_limits<float>::quiet_NaN();
    slots.slot[1].params[ids::gain] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (slots.bothSlotsHoldSameState()); // a NaN never equals
}

TEST (EditorServicesSkyTau, AnyValueLeavesTheAudioFinite)
{
    ProcessorRig rig;
    rig.prepare (fs, block);
    for (float tau : { 0.1f, 5.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity(), 1.0f })
    {
        rig.processor->setSkyTau (tau);
        const auto out = rig.run (sine (2, 0.2, 0.5), block);
        for (const auto& channel : out)
            for (double v : channel)
                ASSERT_TRUE (std::isfinite (v)) << "tau " << tau;
    }
}
