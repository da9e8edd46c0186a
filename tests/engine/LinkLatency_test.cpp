#include "engine/LinkLatency.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct LatencyCase
{
    const char* name;
    double rate;
    int maxBlock;
    int lag;
    bool fixedLagMode;
    bool aax;
    int expected; // samples of link latency
};

class LinkLatencyTable : public ::testing::TestWithParam<LatencyCase>
{};
} // namespace

TEST_P (LinkLatencyTable, PendingLatency)
{
    const auto& c = GetParam();
    linkLatency::Inputs in;
    in.hasSlot = true;
    in.linked = true;
    in.maxBlock = c.maxBlock;
    in.lag = c.lag;
    in.fixedLagMode = c.fixedLagMode;
    in.aax = c.aax;
    in.sampleRate = c.rate;
    EXPECT_EQ (linkLatency::pendingSamples (in), c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, LinkLatencyTable,
    ::testing::Values (
        LatencyCase { "Block512DefaultLag", 48000.0, 512, 8, false, false, 512 + 8 * 512 },
        LatencyCase { "LagBelowDefaultIsRaised", 48000.0, 4096, 8, false, false, 4096 + 16 * 512 },
        LatencyCase { "Block8192TakesLag32", 48000.0, 8192, 8, false, false, 8192 + 32 * 512 },
        LatencyCase { "LagAbove32IsCut", 48000.0, 512, 40, false, false, 512 + 32 * 512 },
        LatencyCase { "PeerLag20", 96000.0, 256, 20, false, false, 256 + 20 * 512 },
        LatencyCase { "FixedLagMode", 48000.0, 512, 8, true, false, 512 + 32 * 512 },
        LatencyCase { "FixedLagModeLargeBlock", 44100.0, 2048, 12, true, false, 2048 + 32 * 512 },
        LatencyCase { "Aax48kCapsAt13Blocks", 48000.0, 1024, 16, false, true, 7680 },
        LatencyCase { "Aax96kKeepsLag16", 96000.0, 1024, 16, false, true, 1024 + 16 * 512 },
        LatencyCase { "Aax44k1Block4096", 44100.0, 4096, 8, false, true, 7680 },
        LatencyCase { "Aax192kCapsFixedLagAt32", 192000.0, 512, 8, true, true, 512 + 32 * 512 },
        LatencyCase { "AaxBlockTooLargeForAnyLag", 48000.0, 16384, 8, false, true, 0 },
        LatencyCase { "Aax50kIsNotAbove50k", 50000.0, 1024, 16, false, true, 7680 }),
    CaseName());

TEST (LinkLatency, NothingWithoutSlotSwitchOrBlockSize)
{
    linkLatency::Inputs in;
    in.hasSlot = true;
    in.linked = true;
    in.maxBlock = 512;
    in.lag = 8;
    in.sampleRate = 48000.0;
    EXPECT_EQ (linkLatency::pendingSamples (in), 4608);

    auto off = in;
    off.linked = false;
    auto noSlot = in;
    noSlot.hasSlot = false;
    auto unprepared = in;
    unprepared.maxBlock = 0;
    for (const auto& c : { off, noSlot, unprepared })
        EXPECT_EQ (linkLatency::pendingSamples (c), 0);
}

TEST (LinkLatency, DefaultLagCoversTwoBlocks)
{
    const std::pair<int, int> cases[] = { { 0, 8 }, { 1, 8 }, { 512, 8 }, { 2048, 8 }, { 2049, 9 }, { 4096, 16 }, { 8192, 32 }, { 65536, 32 } };
    for (const auto& [maxBlock, lag] : cases)
        EXPECT_EQ (linkLatency::defaultLag (maxBlock), lag) << maxBlock;
}
