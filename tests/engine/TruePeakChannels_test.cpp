// The true peak of several channels side by side in the vector lanes: every channel gets the
// bits of its own per-channel block form, whatever the layout, the cut into blocks or where
// each channel's window stands.
#include "engine/TruePeakEstimator.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace
{
constexpr int length = 3000;

// A different tone per channel with a burst at a different place in each.
std::vector<std::vector<double>> channelSignals (int channels)
{
    std::vector<std::vector<double>> x ((size_t) channels, std::vector<double> ((size_t) length));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            x[(size_t) c][(size_t) i] = (0.3 + 0.04 * c) * std::sin (0.37 * (c + 1) * i + c) * std::cos (0.011 * i)
                                        + (std::abs (i - (700 + 131 * c)) < 3 ? 0.6 : 0.0);
    return x;
}

// Channel c's window starts `c * 7 % 40` samples in (before a block call), so the warm-ups of
// neighbouring lanes end at different frames.
int headStart (int c)
{
    return c * 7 % 40;
}

// Each block's peak of each channel, [block][channel], with `cut`-sample blocks after the head
// starts; grouped or one channel at a time.
std::vector<std::vector<double>> blockPeaks (SimdLevel level, const std::vector<std::vector<double>>& x, int cut, bool grouped)
{
    const auto table = buildTruePeakFir();
    const int channels = (int) x.size();
    std::vector<TruePeakEstimator> estimators ((size_t) channels);
    for (int c = 0; c < channels; ++c)
        estimators[(size_t) c].processBlock (level, x[(size_t) c].data(), headStart (c), table);

    std::vector<std::vector<double>> peaks;
    const int start0 = 40;
    for (int start = start0; start < length; start += cut)
    {
        const int n = std::min (cut, length - start);
        std::vector<double> row ((size_t) channels, -1.0);
        if (grouped)
        {
            std::vector<const double*> pointers;
            for (const auto& channel : x)
                pointers.push_back (channel.data() + start);
            const double largest = TruePeakEstimator::processChannels (level, estimators.data(), pointers.data(), channels,
                                                                       n, table, row.data());
            EXPECT_EQ (largest, *std::max_element (row.begin(), row.end())) << "block at " << start;
        }
        else
            for (int c = 0; c < channels; ++c)
                row[(size_t) c] = estimators[(size_t) c].processBlock (level, x[(size_t) c].data() + start, n, table);
        peaks.push_back (row);
    }
    return peaks;
}

using Case = std::tuple<SimdLevel, int>;

class TruePeakChannels : public ::testing::TestWithParam<Case>
{};

std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    std::string level;
    for (const char* p = simdLevelName (std::get<0> (info.param)); *p != 0; ++p)
        if (std::isalnum ((unsigned char) *p))
            level += *p;
    return level + "_" + std::to_string (std::get<1> (info.param)) + "_channels";
}
} // namespace

TEST_P (TruePeakChannels, EachLaneGivesItsChannelsOwnBitsAtEveryCutAndWidth)
{
    const auto [level, channels] = GetParam();
    const auto x = channelSignals (channels);
    for (const int cut : { 1, 5, 31, 32, 96, 97, 512, length })
    {
        const auto perChannel = blockPeaks (level, x, cut, false);
        const auto grouped = blockPeaks (level, x, cut, true);
        ASSERT_EQ (grouped.size(), perChannel.size());
        for (size_t b = 0; b < grouped.size(); ++b)
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ (grouped[b][(size_t) c], perChannel[b][(size_t) c]) << "cut " << cut << ", block " << b << ", channel " << c;

        // AVX2 and AVX-512F do the same arithmetic per lane, though they group the channels
        // differently.
        if (level == SimdLevel::avx512)
        {
            EXPECT_EQ (grouped, blockPeaks (SimdLevel::avx2, x, cut, true)) << "cut " << cut;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, TruePeakChannels,
                          ::testing::Combine (::testing::ValuesIn (testing_support::runnableSimdLevels()),
                                              ::testing::Values (1, 2, 4, 5, 8, 12)),
                          caseName);
