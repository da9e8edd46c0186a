#include "engine/TransportTracker.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
struct Chunk
{
    bool offline;
    std::optional<std::int64_t> position; // none: the play head gives no time
    bool playing;
    int n;
    bool resets;
};

struct TransportCase
{
    const char* name;
    std::vector<Chunk> chunks;
};

class TransportResets : public ::testing::TestWithParam<TransportCase>
{};

TEST_P (TransportResets, ResetExactlyWhereAnOfflineRenderStartsClean)
{
    TransportTracker transport;
    int index = 0;
    for (const auto& chunk : GetParam().chunks)
    {
        const bool resets = transport.update (chunk.offline, chunk.position.has_value(), chunk.position.value_or (0),
                                              chunk.playing, chunk.n);
        EXPECT_EQ (resets, chunk.resets)
            << "chunk " << index;
        ++index;
    }
}

constexpr bool off = true, rt = false;

INSTANTIATE_TEST_SUITE_P (
    Renders, TransportResets,
    ::testing::Values (
        // one reset at the first chunk, none for sub-blocks that follow on
        TransportCase { "continuous",
                        { { off, 0, true, 512, true },
                          { off, 512, true, 100, false },
                          { off, 612, true, 412, false },
                          { off, 1024, true, 512, false } } },
        // started, stopped and started again from the top: two resets
        TransportCase { "restarted",
                        { { off, 0, true, 512, true },
                          { off, 512, true, 512, false },
                          { off, 1024, false, 512, false },
                          { off, 0, true, 512, true },
                          { off, 512, true, 512, false } } },
        // a jump of 2 samples resets; a jump right after it does not until a continuous chunk
        TransportCase { "jumps",
                        { { off, 0, true, 64, true },
                          { off, 64, true, 64, false },
                          { off, 130, true, 64, true },
                          { off, 1000, true, 64, false },
                          { off, 1064, true, 64, false },
                          { off, 5000, true, 64, true } } },
        // within one sample of the expected position counts as continuous
        TransportCase { "oneSampleSlack",
                        { { off, 0, true, 64, true },
                          { off, 64, true, 64, false },
                          { off, 129, true, 64, false },
                          { off, 192, true, 64, false } } },
        // a repeated position runs on: the next chunk is expected after both
        TransportCase { "repeated",
                        { { off, 0, true, 64, true },
                          { off, 64, true, 64, false },
                          { off, 64, true, 64, false },
                          { off, 192, true, 64, false },
                          { off, 256, true, 64, false } } },
        // real time never resets here; switching to offline counts as a first chunk
        TransportCase { "realTime",
                        { { rt, 0, true, 64, false },
                          { rt, 9000, true, 64, false },
                          { off, 9064, true, 64, true },
                          { off, 9128, true, 64, false },
                          { rt, 9192, true, 64, false },
                          { off, 9256, true, 64, true } } },
        // without a position only the first chunk resets; continuity starts with the second position
        TransportCase { "noPosition", { { off, std::nullopt, false, 64, true }, { off, std::nullopt, false, 64, false }, { off, 0, false, 64, false }, { off, 640, false, 64, false }, { off, 0, false, 64, false }, { off, 64, false, 64, false }, { off, 200, false, 64, true } } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
