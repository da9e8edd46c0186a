// Sizes, rates and coefficients that preparation sets, and what reset and release leave.
#include "engine/DecibelMath.h"
#include "engine/OfflinePlayHead.h"
#include "engine/SignalEngine.h"
#include "tests/engine/support/EngineTestKit.h"
#include "tests/engine/support/SignalEngineTestAccess.h"
#include "tests/engine/support/ReferenceTruePeak.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>


using testkit::EngineRig;
using testkit::loudNoise;
using testkit::sameBits;

TEST (EnginePreparation, FiguresAt48kHzAnd512Samples)
{
    EngineRig rig;
    rig.prepare (512);
    const auto& e = rig.engine;
    EXPECT_EQ (SignalEngineTestAccess::getSkyReference (e).stepSamples(), 48);
    EXPECT_EQ (SignalEngineTestAccess::getSkyReference (e).getStepLength(), 384);
    EXPECT_NEAR (SignalEngineTestAccess::getSkyReference (e).getFollower().getWindowCoefficient(),
                 1.0 - std::exp (-1.0 / 48000.0), 1e-18);
    EXPECT_DOUBLE_EQ (SignalEngineTestAccess::getInputGainRamp (rig.engine).getRate(), 1.0 / 960.0);
    EXPECT_DOUBLE_EQ (SignalEngineTestAccess::getCrossfadeStep (e), 1.0 / 1440.0);
    EXPECT_EQ (e.getGainReductionFeed().getPeriod(), 2400);
    EXPECT_EQ (SignalEngineTestAccess::getLinkLagLine (e).getLength8x(), 8 * 16896);
    EXPECT_EQ (SignalEngineTestAccess::getLinkLagLine (e).getCapacity(), 16896);
    EXPECT_EQ (SignalEngineTestAccess::getDryDelay (e).getDelay(), 3);
    EXPECT_EQ (SignalEngineTestAccess::getDryDelay (e).getCapacity(), 16896 + 3);
    EXPECT_NEAR (SignalEngineTestAccess::getInputLevelMeter (e).getCoefficient(),
                 1.0 - std::exp (-1.0 / (0.3 * 48000.0)), 1e-18);
    EXPECT_EQ (e.getSmootherBank().getRampLength(), 240);
    EXPECT_TRUE (SignalEngineTestAccess::isFirstBlock (e));
    EXPECT_TRUE (SignalEngineTestAccess::getDeclick (e).active);
    EXPECT_FALSE (SignalEngineTestAccess::getDeclick (e).mute);
    EXPECT_EQ (e.getReadouts().inputLevelLeftDb.load(), -140.0f);
}

TEST (EnginePreparation, FiguresAt44100Hz)
{
    ParameterCache cache;
    testkit::FakeHost host;
    SignalEngine engine (cache, host);
    testkit::bindAll (engine.getSmootherBank(), cache);
    engine.prepare (44100.0, 0, 2);
    EXPECT_EQ (SignalEngineTestAccess::getSkyReference (engine).stepSamples(), 44);
    EXPECT_EQ (SignalEngineTestAccess::getSkyReference (engine).getStepLength(), 352);
    EXPECT_EQ (engine.getSmootherBank().getRampLength(), 220);
    EXPECT_EQ (engine.getGainReductionFeed().getPeriod(), 2205);
    EXPECT_EQ (SignalEngineTestAccess::getPreparedBlockSize (engine), 1) << "a maximum block of 0 counts as 1";
}

// Whatever ran before, a reset leaves nothing behind that shapes the audio: the output from
// there on is bit for bit that of an engine just prepared. In real time the reset comes from
// the host's reset() at the next block; offline from a jump of the render position.
TEST (EngineReset, AfterAResetTheOutputIsThatOfAFreshEngine)
{
    const auto history = loudNoise (2, 24000, 5);
    const auto after = loudNoise (2, 9600, 9);
    for (bool offline : { false, true })
    {
        SCOPED_TRACE (offline ? "offline jump" : "reset()");
        render::OfflinePlayHead usedHead, freshHead;
        EngineRig used, fresh;
        for (auto* rig : { &used, &fresh })
        {
            rig->host.offline = offline;
            rig->cache.cachedGain = 9.0f;
            rig->cache.cachedComposure = 20.0f;
        }
        used.host.head = &usedHead;
        fresh.host.head = &freshHead;
        used.prepare (512);
        used.run (history, 512, [&] (int end) { usedHead.position = end; });
        ASSERT_LT (used.engine.getReadouts().skyGainReductionDb.load(), -3.0f) << "the history left state behind";

        if (offline)
            usedHead.position += 100000;
        else
            used.engine.requestReset();
        freshHead.position = usedHead.position;
        fresh.prepare (512);

        const juce::int64 start = usedHead.position;
        const auto a = used.run (after, 512, [&] (int end) { usedHead.position = start + end; });
        const auto b = fresh.run (after, 512, [&] (int end) { freshHead.position = start + end; });
        EXPECT_TRUE (sameBits (a, b));
        EXPECT_EQ (SignalEngineTestAccess::getDeclick (used.engine).mute, offline);
    }
}

// Release clears the state and every readout; the next preparation starts as a fresh one.
TEST (EngineReset, ReleaseClearsTheReadoutsAndAPrepareStartsAfresh)
{
    EngineRig used, fresh;
    used.cache.cachedGain = fresh.cache.cachedGain = 9.0f;
    used.prepare (512);
    used.run (loudNoise (2, 24000, 2), 512);
    ASSERT_LT (used.engine.getReadouts().skyGainReductionDb.load(), -3.0f);
    ASSERT_GT (used.engine.getMeter().getIntegratedLufs(), -140.0f);

    used.engine.release();
    const auto& meter = used.engine.getMeter();
    EXPECT_EQ (meter.getIntegratedLufs(), -140.0f);
    EXPECT_EQ (meter.getTruePeakMaxDb(), -140.0f);
    EXPECT_EQ (meter.getSamplePeakDb(), -140.0f);
    EXPECT_EQ (meter.getSustainedGainReductionDb(), 0.0f);
    EXPECT_EQ (used.engine.getReadouts().skyGainReductionDb.load(), 0.0f);
    EXPECT_EQ (used.engine.getReadouts().fastGainReductionMaxDb.load(), 0.0f);
    EXPECT_EQ (SignalEngineTestAccess::getSkyReference (used.engine).getOwnSmoother().getOutput(), 0.0f);

    used.prepare (512);
    fresh.prepare (512);
    const auto x = loudNoise (2, 4800, 4);
    EXPECT_TRUE (sameBits (used.run (x, 512), fresh.run (x, 512)));
}

TEST (InputLevelMeter, EveryChannelFollowsItsOwnOnePoleMean)
{
    // Channels share vector lanes; each must still be the scalar one-pole mean bit for bit, for
    // counts that fill the lanes and counts that leave some empty.
    for (const int channels : { 1, 2, 3, 5, 12 })
    {
        const auto x = loudNoise (channels, 3000, 4);
        InputLevelMeter meter;
        meter.prepare (48000.0, channels);
        juce::AudioBuffer<double> buffer (channels, 1000);
        std::vector<double> expected ((size_t) channels, 0.0);
        float left = 0.0f, right = 0.0f;
        for (int start = 0; start < 3000; start += 1000)
        {
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 1000; ++i)
                {
                    const double v = x[(size_t) c][(size_t) (start + i)];
                    buffer.setSample (c, i, v);
                    expected[(size_t) c] += (std::abs (v) - expected[(size_t) c]) * meter.getCoefficient();
                }
            ASSERT_TRUE (meter.process (buffer, 1000, channels, left, right));
        }
        EXPECT_EQ (left, gainToDecibelsFloor150 (expected[0])) << channels;
        EXPECT_EQ (right, gainToDecibelsFloor150 (expected[channels > 1 ? 1 : 0])) << channels;
    }
}

TEST (InputLevelMeter, MoreChannelsThanPreparedAreLeftOutWithoutAllocating)
{
    InputLevelMeter meter;
    meter.prepare (48000.0, 2);
    juce::AudioBuffer<double> buffer (6, 256);
    for (int c = 0; c < 6; ++c)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (c, i, 0.5);
    float left = 0.0f, right = 0.0f;
    testing_support::ScopedAllocationCount allocations;
    ASSERT_TRUE (meter.process (buffer, 256, 6, left, right));
    EXPECT_EQ (allocations.count(), 0);
    EXPECT_GT (left, -150.0f);
    EXPECT_EQ (left, right);
}
