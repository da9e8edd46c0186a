#include "engine/SignalEngine.h"
#include "tests/engine/support/EngineTestKit.h"
#include "tests/engine/support/SignalEngineTestAccess.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
constexpr double fs = 48000.0;

std::vector<std::vector<double>> testSignal (int channels, int length, uint32_t seed, double level)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<std::vector<double>> x ((size_t) channels, std::vector<double> ((size_t) length));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            x[(size_t) c][(size_t) i] = level * (0.7 * std::sin (2.0 * 3.141592653589793 * (997.0 + 300.0 * c) * i / fs) + 0.3 * uniform (random));
    return x;
}

using Rig = testkit::EngineRig;
using testkit::sameBits;

} // namespace

TEST (SignalEngine, BlocksBeforePrepareAreLeftAlone)
{
    Rig rig;
    juce::AudioBuffer<double> block (2, 64);
    juce::FloatVectorOperations::fill (block.getWritePointer (0), 0.25, 64);
    juce::FloatVectorOperations::fill (block.getWritePointer (1), 0.25, 64);
    rig.engine.processBlock (block, rig.midi);
    EXPECT_EQ (block.getSample (1, 63), 0.25);
}

TEST (SignalEngine, AHostBlockLongerThanPreparedIsCutIntoSubBlocks)
{
    Rig rig;
    rig.prepare (512);
    std::vector<std::pair<int, int>> chunks;
    SignalEngineTestAccess::setChunkObserver (rig.engine, [&] (int start, int n) { chunks.emplace_back (start, n); });
    juce::AudioBuffer<double> block (2, 1000);
    block.clear();
    rig.engine.processBlock (block, rig.midi);
    EXPECT_EQ (chunks, (std::vector<std::pair<int, int>> { { 0, 512 }, { 512, 488 } }));
    EXPECT_EQ (rig.engine.getHostBlockLength(), 1000);
}

namespace
{
struct GridCase
{
    const char* name;
    int phaseBefore;       // samples processed at rest before the block
    float composureTarget; // from 50
    int blockLength;
    std::vector<int> chunks;
    int phaseAfter;
};

class ChunkGrid : public ::testing::TestWithParam<GridCase>
{};
} // namespace

// While a lane moves, chunks end on a 32-sample grid counted across blocks; once nothing
// moves the rest of the sub-block is one chunk.
TEST_P (ChunkGrid, CutsOnTheGrid)
{
    const auto& c = GetParam();
    Rig rig;
    rig.prepare (512);
    if (c.phaseBefore > 0)
    {
        juce::AudioBuffer<double> rest (2, c.phaseBefore);
        rest.clear();
        rig.engine.processBlock (rest, rig.midi);
    }
    ASSERT_EQ (rig.engine.getSmootherBank().getGridPhase(), c.phaseBefore % 32);

    std::vector<int> chunks;
    SignalEngineTestAccess::setChunkObserver (rig.engine, [&] (int, int n) { chunks.push_back (n); });
    rig.cache.cachedComposure = c.composureTarget;
    juce::AudioBuffer<double> block (2, c.blockLength);
    block.clear();
    rig.engine.processBlock (block, rig.midi);
    EXPECT_EQ (chunks, c.chunks);
    EXPECT_EQ (rig.engine.getSmootherBank().getGridPhase(), c.phaseAfter);
}

INSTANTIATE_TEST_SUITE_P (Cases, ChunkGrid,
                          ::testing::Values (GridCase { "phase20_100", 20, 100.0f, 100, { 12, 32, 32, 24 }, 24 },
                                             GridCase { "phase0_64", 0, 100.0f, 64, { 32, 32 }, 0 },
                                             GridCase { "phase31_3", 31, 100.0f, 3, { 1, 2 }, 2 },
                                             GridCase { "phase0_31", 0, 100.0f, 31, { 31 }, 31 },
                                             // 0.01 % is 1e-4 normalised: the lane lands within the first chunk
                                             GridCase { "landsEarly", 0, 50.01f, 100, { 32, 68 }, 4 },
                                             GridCase { "resting", 7, 50.0f, 100, { 100 }, 11 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The engine's output does not depend on how the host cuts the signal, whether the
// parameters sit still from the start or gain and trim move from sample 0.
TEST (SignalEngine, HostBlockSizeDoesNotChangeABit)
{
    const auto input = testSignal (2, 6000, 3, 1.6);
    for (bool moveAtStart : { false, true })
    {
        const auto render = [&] (int maximumBlock, int block) {
            Rig rig;
            rig.cache.cachedGrip = 30.0f;
            rig.cache.cachedCeiling = -3.0f;
            if (! moveAtStart)
            {
                rig.cache.cachedGain = 6.0f;
                rig.cache.cachedTrim = -1.0f;
            }
            rig.prepare (maximumBlock);
            if (moveAtStart)
            {
                rig.cache.cachedGain = 6.0f;
                rig.cache.cachedTrim = -1.0f;
            }
            return rig.run (input, block);
        };
        const auto reference = render (4096, 4096);
        for (auto [maximumBlock, block] : std::vector<std::pair<int, int>> { { 4096, 1 }, { 4096, 31 }, { 4096, 32 }, { 4096, 33 }, { 4096, 512 }, { 512, 4096 }, { 33, 4096 } })
            EXPECT_TRUE (sameBits (render (maximumBlock, block), reference))
                << "prepared " << maximumBlock << ", blocks of " << block << (moveAtStart ? ", moving" : ", resting");
    }
}

TEST (SignalEngine, FloatBlocksMatchDoubleBlocks)
{
    const auto input = testSignal (2, 3000, 4, 1.2);
    Rig doubles;
    doubles.cache.cachedGain = 3.0f;
    doubles.prepare (256);
    const auto expected = doubles.run (input, 256);

    Rig floats;
    floats.cache.cachedGain = 3.0f;
    floats.prepare (256);
    juce::AudioBuffer<float> block (2, 256);
    for (int start = 0; start < 3000; start += 256)
    {
        const int n = std::min (256, 3000 - start);
        block.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                block.setSample (c, i, (float) input[(size_t) c][(size_t) (start + i)]);
        floats.engine.processBlock (block, floats.midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR (block.getSample (c, i), expected[(size_t) c][(size_t) (start + i)], 2e-6) << start + i;
    }
}

TEST (SignalEngine, ScrubbingZeroesOnlyNonFiniteSamples)
{
    juce::AudioBuffer<double> buffer (2, 8);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 8; ++i)
            buffer.setSample (c, i, 0.1 * (i + 1) * (c == 0 ? 1 : -1));
    auto expected = buffer;
    buffer.setSample (1, 5, std::numeric_limits<double>::quiet_NaN());
    expected.setSample (1, 5, 0.0);
    SignalEngineTestAccess::scrubNonFinite (buffer);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (buffer.getSample (c, i), expected.getSample (c, i));

    juce::AudioBuffer<float> floats (1, 5);
    floats.clear();
    floats.setSample (0, 1, std::numeric_limits<float>::infinity());
    floats.setSample (0, 2, -std::numeric_limits<float>::infinity());
    floats.setSample (0, 3, 0.5f);
    SignalEngineTestAccess::scrubNonFinite (floats);
    EXPECT_EQ (floats.getSample (0, 1), 0.0f);
    EXPECT_EQ (floats.getSample (0, 2), 0.0f);
    EXPECT_EQ (floats.getSample (0, 3), 0.5f);
}

// Non-finite input never reaches the filters' histories or the output, in processed and in
// host-bypassed blocks.
TEST (SignalEngine, NonFiniteInputNeverReachesTheOutput)
{
    Rig rig;
    rig.prepare (64);
    auto input = testSignal (2, 2048, 5, 0.8);
    input[1][300] = std::numeric_limits<double>::quiet_NaN();
    input[0][301] = std::numeric_limits<double>::infinity();
    input[0][1500] = -std::numeric_limits<double>::infinity();
    const auto output = rig.run (input, 64);
    for (const auto& channel : output)
        for (double v : channel)
            ASSERT_TRUE (std::isfinite (v));

    juce::AudioBuffer<double> bypassed (2, 16);
    bypassed.clear();
    bypassed.setSample (0, 3, 0.5);
    bypassed.setSample (1, 4, std::numeric_limits<double>::quiet_NaN());
    rig.engine.processBlockBypassed (bypassed, rig.midi);
    EXPECT_EQ (bypassed.getSample (0, 3), 0.5) << "no link lag: the block passes as it came";
    EXPECT_EQ (bypassed.getSample (1, 4), 0.0);

    juce::AudioBuffer<float> bypassedFloats (1, 4);
    bypassedFloats.clear();
    bypassedFloats.setSample (0, 0, std::numeric_limits<float>::quiet_NaN());
    bypassedFloats.setSample (0, 1, -0.25f);
    rig.engine.processBlockBypassed (bypassedFloats, rig.midi);
    EXPECT_EQ (bypassedFloats.getSample (0, 0), 0.0f);
    EXPECT_EQ (bypassedFloats.getSample (0, 1), -0.25f);
}

TEST (LinearGainRamp, TakesTwentyMillisecondsFromWhereverItIs)
{
    LinearGainRamp ramp;
    ramp.setRate (1.0 / (0.02 * fs));
    juce::AudioBuffer<double> ones (1, 960);
    const auto fillOnes = [&] { juce::FloatVectorOperations::fill (ones.getWritePointer (0), 1.0, 960); };

    fillOnes();
    ramp.process (ones, 1, 960, 0.5f);
    EXPECT_NEAR (ones.getSample (0, 0), 1.0 - 0.5 / 960.0, 1e-15);
    EXPECT_NEAR (ones.getSample (0, 479), 0.75, 1e-12);
    EXPECT_EQ (ones.getSample (0, 959), 0.5);
    EXPECT_EQ (ramp.getCurrent(), 0.5);

    // back toward 1 and, halfway, on to 0.25: again 960 samples from where it is
    fillOnes();
    ramp.process (ones, 1, 480, 1.0f);
    const double halfway = ramp.getCurrent();
    EXPECT_NEAR (halfway, 0.75, 1e-12);
    fillOnes();
    ramp.process (ones, 1, 960, 0.25f);
    EXPECT_NEAR (ramp.getStep(), (halfway - 0.25) / 960.0, 1e-15);
    EXPECT_EQ (ones.getSample (0, 959), 0.25);

    // at rest on a gain of 1 the buffer is not touched
    LinearGainRamp unity;
    juce::AudioBuffer<double> data (1, 4);
    data.setSample (0, 0, 0.3);
    unity.process (data, 1, 1, 1.0f);
    EXPECT_EQ (data.getSample (0, 0), 0.3);
}

namespace
{
// DC through the engine at a gain that keeps every stage idle: the wet signal settles to the
// DC times the gain, the dry signal is the DC itself.
struct DeclickRig : Rig
{
    static constexpr double dc = 0.05;
    double wetLevel() const { return dc * (double) SmootherBank::gainOf (-12.0f); }

    DeclickRig()
    {
        cache.cachedGain = -12.0f;
        prepare (64, 1);
    }

    double step()
    {
        return runMono ({ dc }, 1)[0];
    }
};
} // namespace

// After preparation the output is the dry path for the reported latency (3 samples, during
// which the restarted dry delay is itself silent) and reaches the processed signal 96 samples
// (2 ms) later.
TEST (SignalEngine, DeclickHandsOverFromTheDryPath)
{
    DeclickRig rig;
    EXPECT_TRUE (SignalEngineTestAccess::getDeclick (rig.engine).active);
    std::vector<double> out;
    for (int i = 0; i < 400; ++i)
    {
        out.push_back (rig.step());
        if (i == 97)
        {
            EXPECT_TRUE (SignalEngineTestAccess::getDeclick (rig.engine).active);
        }
        if (i == 98)
        {
            EXPECT_FALSE (SignalEngineTestAccess::getDeclick (rig.engine).active);
        }
    }
    EXPECT_EQ (out[0], 0.0);
    EXPECT_EQ (out[2], 0.0);
    EXPECT_EQ (out[3], DeclickRig::dc) << "the crossfade starts on the dry signal";
    EXPECT_NEAR (out[399], rig.wetLevel(), 1e-12);
}

TEST (SignalEngine, MuteDeclickSilencesThenFadesIn)
{
    DeclickRig rig;
    for (int i = 0; i < 400; ++i)
        rig.step();
    SignalEngineTestAccess::startDeclick (rig.engine, true);
    std::vector<double> out;
    for (int i = 0; i < 120; ++i)
        out.push_back (rig.step());
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ (out[(size_t) i], 0.0) << i;
    EXPECT_NEAR (out[51], rig.wetLevel() * 48.0 / 96.0, 1e-12);
    EXPECT_NEAR (out[119], rig.wetLevel(), 1e-12);
}

// A real-time block 60 ms late resets the engine and declicks; offline it does nothing.
TEST (SignalEngine, LateRealTimeBlockResetsAndDeclicks)
{
    for (bool offline : { false, true })
    {
        DeclickRig rig;
        rig.host.offline = offline;
        for (int i = 0; i < 200; ++i)
            rig.step();
        ASSERT_FALSE (SignalEngineTestAccess::getDeclick (rig.engine).active);
        rig.clock.now += 60.0;
        rig.runMono (std::vector<double> (32, DeclickRig::dc), 32);
        EXPECT_EQ (SignalEngineTestAccess::getDeclick (rig.engine).active, ! offline)
            << (offline ? "offline" : "real time");
        if (! offline)
        {
            EXPECT_EQ (SignalEngineTestAccess::getDeclick (rig.engine).position, 32);
        }
    }
}

TEST (SignalEngine, EarlyBlocksCarryTheirLeadUpTo250Milliseconds)
{
    DeclickRig rig;
    rig.step();
    const double blockMs = 1000.0 / fs;
    const double expected = SignalEngineTestAccess::getExpectedTimeMs (rig.engine);
    rig.clock.now = expected - 10.0; // 10 ms early
    rig.step();
    EXPECT_NEAR (SignalEngineTestAccess::getExpectedTimeMs (rig.engine), rig.clock.now + 10.0, 1e-9) << "10 ms carried";
    rig.clock.now = SignalEngineTestAccess::getExpectedTimeMs (rig.engine) - 400.0;
    juce::AudioBuffer<double> one (1, 1);
    one.clear();
    rig.engine.processBlock (one, rig.midi);
    EXPECT_NEAR (SignalEngineTestAccess::getExpectedTimeMs (rig.engine), rig.clock.now + blockMs + 250.0, 1e-9);
}

TEST (SignalEngine, ResetRequestResetsAtTheNextBlock)
{
    DeclickRig rig;
    for (int i = 0; i < 200; ++i)
        rig.step();
    rig.engine.requestReset();
    EXPECT_FALSE (SignalEngineTestAccess::getDeclick (rig.engine).active) << "nothing happens off the audio thread";
    rig.step();
    EXPECT_TRUE (SignalEngineTestAccess::getDeclick (rig.engine).active);
    EXPECT_EQ (SignalEngineTestAccess::getDryDelay (rig.engine).getFillCount(), 1) << "the dry delay restarted";
}

// Bypass crossfades to the delayed dry signal over 30 ms; a snap request waits until the
// output is fully dry.
TEST (SignalEngine, BypassCrossfadesAndHoldsTheSnapUntilDry)
{
    Rig rig;
    rig.prepare (480, 1);
    const auto input = testSignal (1, 480 * 8, 6, 0.3)[0];
    const auto block = [&] (int index) {
        return std::vector<double> (input.begin() + index * 480, input.begin() + (index + 1) * 480);
    };
    rig.runMono (block (0), 480);

    rig.cache.cachedBypass = 1.0f;
    rig.runMono (block (1), 480);
    EXPECT_NEAR (SignalEngineTestAccess::getWetFraction (rig.engine), 1.0 - 480.0 / 1440.0, 1e-12);

    rig.cache.cachedGain = 6.0f;
    rig.engine.getSmootherBank().requestSnap();
    EXPECT_TRUE (SignalEngineTestAccess::isBypassCrossfading (rig.engine));
    rig.runMono (block (2), 480);
    EXPECT_TRUE (rig.engine.getSmootherBank().isSnapPending()) << "targets frozen while fading out";
    EXPECT_FLOAT_EQ (rig.engine.getSmootherBank().getCurrentValue (SmootherBank::gainLane), 0.0f);
    int index = 3;
    while (rig.engine.getSmootherBank().isSnapPending() && index < 6)
    {
        const bool dryAtStart = SignalEngineTestAccess::getWetFraction (rig.engine) <= 0.0;
        rig.runMono (block (index++), 480);
        EXPECT_EQ (rig.engine.getSmootherBank().isSnapPending(), ! dryAtStart) << "the snap waits for a dry output";
    }
    ASSERT_FALSE (rig.engine.getSmootherBank().isSnapPending());
    EXPECT_EQ (SignalEngineTestAccess::getWetFraction (rig.engine), 0.0);

    const auto dry = rig.runMono (block (index), 480);
    for (int i = 0; i < 480; ++i)
        ASSERT_EQ (dry[(size_t) i], input[(size_t) (index * 480 + i - 3)]) << "fully bypassed: the input, 3 samples late";
}

// When a gain lane stops, the ramp goes on from the lane's last per-sample gain, even when
// the cache moved on during the block (it is read again at the next block).
TEST (SignalEngine, GainRampContinuesFromTheLanesLastGain)
{
    Rig rig;
    rig.cache.cachedGain = -12.0f;
    rig.cache.cachedForesight = 0.0f; // neither the level rise nor the wander may reach
    rig.cache.cachedEnergy = 0.0f;    // the sky gain
    rig.prepare (8192, 1);
    rig.cache.cachedGain = 12.0f; // a full-scale move: about 4450 samples
    bool changed = false;
    SignalEngineTestAccess::setChunkObserver (rig.engine, [&] (int start, int) {
        if (start >= 4000 && ! changed)
        {
            ASSERT_TRUE (rig.engine.getSmootherBank().isMoving (SmootherBank::gainLane));
            rig.cache.cachedGain = 0.0f; // lands in the cache while the block runs
            changed = true;
        }
    });
    const auto out = rig.runMono (std::vector<double> (8192, 0.01), 8192);
    ASSERT_TRUE (changed);
    ASSERT_FALSE (rig.engine.getSmootherBank().isMoving (SmootherBank::gainLane));
    const double twelve = (double) SmootherBank::gainOf (12.0f);
    EXPECT_EQ (SignalEngineTestAccess::getInputGainRamp (rig.engine).getCurrent(), twelve);
    EXPECT_EQ (SignalEngineTestAccess::getInputGainRamp (rig.engine).getTarget(), twelve);
    for (int i = 5000; i < 8192; ++i)
        ASSERT_NEAR (out[(size_t) i], 0.01 * twelve, 1e-12) << i;
}
