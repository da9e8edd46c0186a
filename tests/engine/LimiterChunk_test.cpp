// The limiter chunk's own rules, on the engine with a hand-driven clock and host.
#include "engine/OfflinePlayHead.h"
#include "engine/SignalEngine.h"
#include "tests/engine/support/EngineTestKit.h"
#include "tests/engine/support/SignalEngineTestAccess.h"
#include "tests/engine/support/ReferenceTruePeak.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using testkit::EngineRig;
using testkit::loudNoise;
using testkit::sameBits;
using testkit::Signal;

constexpr double fs = EngineRig::fs;

struct MeterSnapshot
{
    float values[8];
    bool operator== (const MeterSnapshot& o) const { return std::memcmp (values, o.values, sizeof (values)) == 0; }

    static MeterSnapshot of (const LoudnessMeter& m)
    {
        return { { m.getMomentaryLufs(), m.getShortTermLufs(), m.getIntegratedLufs(), m.getTruePeakMaxDb(),
                   m.getSamplePeakDb(), m.getTrimPeakDb(), m.getInputPeakLeftDb(), m.getCorrelation() } };
    }
};
} // namespace

// A chunk of 0 samples takes a pending meter reset and changes nothing else.
TEST (LimiterChunk, AnEmptyChunkOnlyTakesTheMeterReset)
{
    const auto x = loudNoise (2, 9600);
    const auto first = Signal { std::vector<double> (x[0].begin(), x[0].begin() + 4800), std::vector<double> (x[1].begin(), x[1].begin() + 4800) };
    const auto second = Signal { std::vector<double> (x[0].begin() + 4800, x[0].end()), std::vector<double> (x[1].begin() + 4800, x[1].end()) };

    EngineRig plain, withEmpty;
    for (auto* rig : { &plain, &withEmpty })
    {
        rig->cache.cachedGain = 6.0f;
        rig->prepare (512);
        rig->run (first, 512);
    }

    juce::AudioBuffer<double> empty (2, 0);
    SignalEngineTestAccess::processChunk (withEmpty.engine, empty, withEmpty.midi);
    EXPECT_EQ (MeterSnapshot::of (withEmpty.engine.getMeter()), MeterSnapshot::of (plain.engine.getMeter()));

    SignalEngineTestAccess::requestMeterReset (withEmpty.engine);
    SignalEngineTestAccess::processChunk (withEmpty.engine, empty, withEmpty.midi);
    EXPECT_EQ (withEmpty.engine.getMeter().getSamplePeakDb(), -140.0f);
    EXPECT_EQ (withEmpty.engine.getMeter().getIntegratedLufs(), -140.0f);
    SignalEngineTestAccess::requestMeterReset (plain.engine);

    EXPECT_TRUE (sameBits (withEmpty.run (second, 512), plain.run (second, 512)));
    EXPECT_EQ (MeterSnapshot::of (withEmpty.engine.getMeter()), MeterSnapshot::of (plain.engine.getMeter()));
}

// At 48 kHz the sky step runs every 384 8x samples across chunk boundaries: of 32-sample
// chunks (256 8x samples) two in three hold a step, and only those move the sky readout.
TEST (LimiterChunk, SkyStepRunsEveryMillisecondWhateverTheChunks)
{
    for (int block : { 32, 7, 100 })
    {
        SCOPED_TRACE (block);
        EngineRig rig;
        rig.cache.cachedGain = 12.0f;
        rig.prepare (512);
        ASSERT_EQ (SignalEngineTestAccess::getSkyReference (rig.engine).getStepLength(), 384);

        const int length = 32 * 90;
        float last = 0.0f;
        int chunk = 0, chunksWithSteps = 0;
        rig.run (loudNoise (2, (size_t) length), block, [&] (int end) {
            const float now = rig.engine.getReadouts().skyGainReductionDb.load();
            const bool moved = now != last;
            last = now;
            // steps fall on 8x samples 384 k (k >= 1) counted from the preparation
            const int start = chunk * block;
            const bool holdsStep = (8 * end - 1) / 384 > (8 * start - 1) / 384 && 8 * end > 384;
            chunksWithSteps += holdsStep ? 1 : 0;
            EXPECT_EQ (moved, holdsStep) << "chunk " << chunk;
            ++chunk;
        });
        if (block <= 48)
        {
            EXPECT_EQ (chunksWithSteps, (8 * length - 1) / 384) << "one step per millisecond";
        }
    }
}

// Bypass fades the processed signal out over exactly 30 ms (1440 samples at 48 kHz); once
// dry, the output is the input delayed by the latency and the meters rest.
TEST (LimiterChunk, BypassFadesOverThirtyMillisecondsThenPassesTheDelayedInput)
{
    EngineRig rig;
    rig.cache.cachedGain = 12.0f;
    rig.prepare (512);
    const auto x = loudNoise (2, 4800);
    rig.run (x, 512);
    EXPECT_NEAR (SignalEngineTestAccess::getCrossfadeStep (rig.engine), 1.0 / 1440.0, 1e-15);

    rig.cache.cachedBypass = 1.0f;
    const std::vector<double> one { 0.0 };
    for (int i = 0; i < 1439; ++i)
        rig.run ({ one, one }, 1);
    EXPECT_GT (SignalEngineTestAccess::getWetFraction (rig.engine), 0.0);
    rig.run ({ one, one }, 1);
    EXPECT_EQ (SignalEngineTestAccess::getWetFraction (rig.engine), 0.0);

    const float truePeakBefore = rig.engine.getMeter().getTruePeakMaxDb();
    const auto y = rig.run (x, 512);
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 3; i < x[c].size(); ++i)
            ASSERT_EQ (y[c][i], x[c][i - 3]) << i;
    EXPECT_EQ (rig.engine.getMeter().getTruePeakMaxDb(), truePeakBefore) << "the output meters rest while bypassed";
    EXPECT_EQ (SignalEngineTestAccess::getDryDelay (rig.engine).getDelay(), 3);
}

// A stopped host's near-silence leaves the meters alone (neither measured nor reset); the
// first chunk above 1e-5 starts them again from empty.
TEST (LimiterChunk, MetersRestWhileStoppedAndQuietAndStartAfreshOnAudio)
{
    render::OfflinePlayHead head;

    EngineRig rig;
    rig.host.head = &head;
    rig.prepare (512);
    rig.run ({ testref::sine (48000, 997.0 / fs, 0.5) }, 512);
    const auto& meter = rig.engine.getMeter();
    ASSERT_GT (meter.getIntegratedLufs(), -140.0f);
    const auto measured = MeterSnapshot::of (meter);

    head.playing = false;
    rig.run ({ std::vector<double> (24000, 5e-6) }, 512);
    EXPECT_FALSE (meter.isActive());
    EXPECT_EQ (MeterSnapshot::of (meter), measured);

    rig.run ({ testref::sine (512, 997.0 / fs, 0.01) }, 512);
    EXPECT_TRUE (meter.isActive());
    EXPECT_EQ (meter.getIntegratedLufs(), -140.0f) << "reset on the rising edge";
    EXPECT_LT (meter.getInputPeakLeftDb(), -39.0f);
    EXPECT_GT (meter.getInputPeakLeftDb(), -41.0f);
}

// The LFE takes no part in the grip and sky gains (they follow the other channels), but the
// ceiling stage limits it like every channel.
TEST (LimiterChunk, TheLfeKeepsItsLevelUnderGainReductionButMeetsTheCeiling)
{
    const auto layout = juce::AudioChannelSet::create5point1();
    const int lfe = layout.getChannelIndexForType (juce::AudioChannelSet::LFE);
    const size_t length = 48000;

    // 7 dB over the ceiling: the ceiling stage alone must bring it down
    for (double lfePeak : { 0.1, 2.0 })
    {
        SCOPED_TRACE (lfePeak);
        EngineRig rig;
        rig.cache.cachedCeiling = -1.0f;
        rig.engine.prepare (fs, 512, layout, layout.size());
        Signal x = loudNoise (6, length);
        x[(size_t) lfe] = testref::sine (length, 60.0 / fs, lfePeak);
        const auto y = rig.run (x, 512);
        ASSERT_LT (rig.engine.getReadouts().skyGainReductionDb.load(), -3.0f) << "the other channels are limited";

        const size_t from = 24000;
        const double out = testref::fitSine (y[(size_t) lfe], from, length, 60.0 / fs).amplitude;
        if (lfePeak < 0.5)
            EXPECT_NEAR (testref::decibels (out / lfePeak), 0.0, 0.02);
        else
            EXPECT_LE (testref::decibels (testref::truePeak32x (y[(size_t) lfe], from, from + 4800)), -1.0 + 0.1);
    }
}
