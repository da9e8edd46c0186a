#include "engine/Oversampler8x.h"
#include "engine/OversamplerCoefficients.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

// The oversampler runs whole groups of channels interleaved and the rest one by one; a
// channel must come out with the bits of the one-by-one stages at the same level, whatever
// the channel count, the cut into blocks, a reset or blocks that carry fewer channels.
namespace
{
struct GroupCase
{
    const char* name;
    int channels;
    int maximumBlock;
    std::vector<int> cuts; // block sizes, repeated
    int fewer = 0;         // when not 0: every second block carries only this many channels
};

void PrintTo (const GroupCase& groupCase, std::ostream* os)
{
    *os << groupCase.name;
}

std::vector<std::vector<double>> randomChannels (int channels, size_t length)
{
    std::mt19937 random (41u + (uint32_t) channels);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<std::vector<double>> x ((size_t) channels, std::vector<double> (length));
    for (auto& channel : x)
        for (auto& v : channel)
            v = uniform (random);
    return x;
}

// What the engine may do to the 8x signal between the two directions (so that down does
// not just undo up).
double shaped (double v)
{
    return 0.75 * v;
}

struct Run
{
    std::vector<std::vector<double>> x8, output;
};

struct Block
{
    size_t start;
    int n;
    int carried;
};

std::vector<Block> blocksOf (const GroupCase& c, size_t length)
{
    std::vector<Block> blocks;
    for (size_t start = 0, i = 0; start < length; ++i)
    {
        const int n = (int) std::min ((size_t) c.cuts[i % c.cuts.size()], length - start);
        blocks.push_back ({ start, n, c.fewer > 0 && i % 2 == 1 ? c.fewer : c.channels });
        start += (size_t) n;
    }
    return blocks;
}

// The block just before this one is followed by a reset of everything.
constexpr size_t resetBeforeBlock = 3;

Run runOversampler (const GroupCase& c, SimdLevel level, const std::vector<std::vector<double>>& x)
{
    const size_t length = x[0].size();
    Oversampler8x oversampler;
    oversampler.prepare (48000.0, c.maximumBlock, c.channels);
    oversampler.setSimdLevel (level);
    Run run { std::vector<std::vector<double>> ((size_t) c.channels, std::vector<double> (8 * length)),
              std::vector<std::vector<double>> ((size_t) c.channels, std::vector<double> (length)) };
    const auto blocks = blocksOf (c, length);
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        const auto [start, n, carried] = blocks[b];
        if (b == resetBeforeBlock)
            oversampler.reset();
        juce::AudioBuffer<double> io (carried, c.maximumBlock);
        for (int ch = 0; ch < carried; ++ch)
            std::memcpy (io.getWritePointer (ch), x[(size_t) ch].data() + start, sizeof (double) * (size_t) n);
        const int m = oversampler.processUp (io, n);
        auto& x8 = oversampler.getX8Buffer();
        for (int ch = 0; ch < c.channels; ++ch)
        {
            double* y = x8.getWritePointer (ch);
            std::memcpy (run.x8[(size_t) ch].data() + 8 * start, y, sizeof (double) * (size_t) m);
            for (int i = 0; i < m; ++i)
                y[i] = shaped (y[i]);
        }
        oversampler.processDown (io, n);
        for (int ch = 0; ch < carried; ++ch)
            std::memcpy (run.output[(size_t) ch].data() + start, io.getReadPointer (ch), sizeof (double) * (size_t) n);
    }
    return run;
}

// The one-by-one stages, each channel through all of a block at once; a channel a block does
// not carry is left alone (its 8x signal silent, as the oversampler gives it).
Run runPlanarStages (const GroupCase& c, SimdLevel level, const std::vector<std::vector<double>>& x)
{
    const size_t length = x[0].size();
    HalfbandStage stage1 (oversamplerStage1Taps), stage2 (oversamplerStage2Taps), stage3 (oversamplerStage3Taps);
    FirCoefficients::set (stage1, oversamplerCoefficients, oversamplerStage1Taps);
    FirCoefficients::set (stage2, oversamplerCoefficients + oversamplerStage1Taps, oversamplerStage2Taps);
    FirCoefficients::set (stage3, oversamplerCoefficients + oversamplerStage1Taps + oversamplerStage2Taps, oversamplerStage3Taps);
    for (auto* stage : { &stage1, &stage2, &stage3 })
    {
        stage->prepare (c.channels);
        stage->setSimdLevel (level);
    }
    Run run { std::vector<std::vector<double>> ((size_t) c.channels, std::vector<double> (8 * length)),
              std::vector<std::vector<double>> ((size_t) c.channels, std::vector<double> (length)) };
    std::vector<double> y2 (2 * (size_t) c.maximumBlock), y4 (4 * (size_t) c.maximumBlock), y8 (8 * (size_t) c.maximumBlock);
    const auto blocks = blocksOf (c, length);
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        const auto [start, n, carried] = blocks[b];
        if (b == resetBeforeBlock)
            for (auto* stage : { &stage1, &stage2, &stage3 })
                stage->reset();
        for (int ch = 0; ch < carried; ++ch)
        {
            stage1.processUpChannel (ch, x[(size_t) ch].data() + start, n, y2.data());
            stage2.processUpChannel (ch, y2.data(), 2 * n, y4.data());
            stage3.processUpChannel (ch, y4.data(), 4 * n, y8.data());
            std::memcpy (run.x8[(size_t) ch].data() + 8 * start, y8.data(), sizeof (double) * 8 * (size_t) n);
            for (int i = 0; i < 8 * n; ++i)
                y8[(size_t) i] = shaped (y8[(size_t) i]);
            stage3.processDownChannel (ch, y8.data(), 8 * n, y4.data());
            stage2.processDownChannel (ch, y4.data(), 4 * n, y2.data());
            stage1.processDownChannel (ch, y2.data(), 2 * n, run.output[(size_t) ch].data() + start);
        }
    }
    return run;
}

class OversamplerChannelGroups : public ::testing::TestWithParam<GroupCase>
{};

TEST_P (OversamplerChannelGroups, EveryChannelHasTheBitsOfTheOneByOneStages)
{
    const auto& c = GetParam();
    const auto x = randomChannels (c.channels, 2300);
    for (auto level : testing_support::runnableSimdLevels())
    {
        const auto got = runOversampler (c, level, x);
        const auto expected = runPlanarStages (c, level, x);
        for (size_t ch = 0; ch < (size_t) c.channels; ++ch)
        {
            EXPECT_EQ (std::memcmp (got.x8[ch].data(), expected.x8[ch].data(), got.x8[ch].size() * sizeof (double)), 0)
                << "x8, channel " << ch << ", level " << simdLevelName (level);
            EXPECT_EQ (std::memcmp (got.output[ch].data(), expected.output[ch].data(), got.output[ch].size() * sizeof (double)), 0)
                << "output, channel " << ch << ", level " << simdLevelName (level);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Layouts, OversamplerChannelGroups,
    ::testing::Values (GroupCase { "mono", 1, 512, { 512 } },
                       GroupCase { "stereo_oddCuts", 2, 300, { 300, 1, 7, 299, 64, 33 } },
                       GroupCase { "four", 4, 512, { 512, 100 } },
                       GroupCase { "five_oddCuts", 5, 300, { 300, 1, 7, 299, 64, 33 } },
                       GroupCase { "eight_smallBlocks", 8, 64, { 64, 63, 1, 2, 17 } },
                       GroupCase { "twelve", 12, 512, { 512, 511, 3, 128, 1 } },
                       GroupCase { "sixteen_longBlocks", 16, 2048, { 2048, 5, 1000 } },
                       GroupCase { "twelve_fiveInSomeBlocks", 12, 512, { 512, 37, 200 }, 5 },
                       GroupCase { "sixteen_nineInSomeBlocks", 16, 256, { 256, 1, 255 }, 9 },
                       GroupCase { "six_oneInSomeBlocks", 6, 128, { 128, 31 }, 1 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
