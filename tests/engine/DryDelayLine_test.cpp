#include "engine/DryDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace
{
struct DelayCase
{
    std::string name;
    int capacity, delay, block;

    friend void PrintTo (const DelayCase& c, std::ostream* os) { *os << c.name; }
};

class DryDelayLineCases : public ::testing::TestWithParam<DelayCase>
{};

double inputAt (int channel, int t)
{
    return std::sin (0.01 * t + channel) + 1e-3 * t;
}
} // namespace

// Sample t of the output is input t - delay, silent before the delay; in place, into another
// buffer, and for blocks longer and shorter than the delay, across the ring's wrap.
TEST_P (DryDelayLineCases, DelaysByExactlyTheDelay)
{
    const auto& c = GetParam();
    for (bool inPlace : { true, false })
    {
        DryDelayLine line;
        line.prepare (2, c.capacity, c.delay);
        ASSERT_TRUE (line.isValid());
        juce::AudioBuffer<double> block (2, c.block), dry (2, c.block);
        int t = 0;
        for (int b = 0; b < 12; ++b)
        {
            const int n = c.block - b % 3; // the block length varies a little
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    block.setSample (ch, i, inputAt (ch, t + i));
            if (inPlace)
                line.run (block, n, 2, true);
            else
                line.delayInto (block, dry, n, 2);
            const auto& out = inPlace ? block : dry;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const int from = t + i - c.delay;
                    const double want = from >= 0 ? inputAt (ch, from) : 0.0;
                    ASSERT_EQ (out.getSample (ch, i), want) << (inPlace ? "in place " : "into dry ") << t + i;
                }
            for (int i = 0; i < n && ! inPlace; ++i)
                ASSERT_EQ (block.getSample (0, i), inputAt (0, t + i)); // the input stays
            t += n;
        }
        EXPECT_EQ (line.getFillCount(), std::min (t, c.capacity));
    }
}

INSTANTIATE_TEST_SUITE_P (Delays, DryDelayLineCases,
                          ::testing::Values (DelayCase { "oneSample", 8, 1, 5 },
                                             DelayCase { "shortDelayLongBlocks", 600, 3, 512 },
                                             DelayCase { "delayOfAPiece", 700, 256, 512 },
                                             DelayCase { "longerThanBlocks", 1024, 700, 64 },
                                             DelayCase { "fullRing", 300, 300, 128 },
                                             DelayCase { "tightRing", 515, 514, 512 }),
                          [] (const auto& testInfo) { return testInfo.param.name; });
