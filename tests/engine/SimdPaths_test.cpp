// Which kernel paths this processor runs, and one kernel through each of them. A path the
// processor lacks skips here with a message that says so; its equivalence tests do not run
// on this machine (the emulated8 tests run the 8-wide arithmetic in AVX2 code instead).
#include "engine/FirKernels.h"
#include "engine/SimdLevel.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
class SimdPaths : public ::testing::TestWithParam<SimdLevel> {};
} // namespace

TEST_P (SimdPaths, EachPathRunsHere)
{
    const auto level = GetParam();
    if (usableSimdLevel (level) != level)
        GTEST_SKIP() << "this processor has no " << simdLevelName (level) << ": the " << simdLevelName (level)
                     << " path is not tested here; it runs " << simdLevelName (usableSimdLevel (level)) << " instead";

    // An impulse through a 2x interpolation gives twice the taps on each phase at any width.
    const std::vector<double> even { 0.5, 0.25, -0.125 }, odd { 0.75, -0.5, 0.0625 };
    std::vector<double> x (64 + 3, 0.0);
    x[3] = 1.0;
    std::vector<double> out (2 * 64);
    fir::interpolate (level, even.data(), 3, odd.data(), 3, x.data() + 3, 64, out.data());
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (out[(size_t) (2 * k)], 2.0 * even[(size_t) k]) << simdLevelName (level);
        EXPECT_EQ (out[(size_t) (2 * k + 1)], 2.0 * odd[(size_t) k]) << simdLevelName (level);
    }
    for (size_t i = 6; i < out.size(); ++i)
        EXPECT_EQ (out[i], 0.0) << i;
}

TEST (SimdPaths, LevelsLowerToTheWidestThisProcessorRuns)
{
    const auto supported = supportedSimdLevel();
    EXPECT_EQ (usableSimdLevel (SimdLevel::plain), SimdLevel::plain);
    for (auto level : allSimdLevels)
    {
        const auto usable = usableSimdLevel (level);
        EXPECT_LE ((int) usable, (int) level);
        EXPECT_LE ((int) usable, (int) supported);
    }
    EXPECT_EQ (testing_support::runnableSimdLevels().back(), supported);
}

INSTANTIATE_TEST_SUITE_P (Levels, SimdPaths, ::testing::ValuesIn (allSimdLevels),
                          [] (const auto& testInfo)
                          {
                              std::string name = simdLevelName (testInfo.param);
                              name.erase (std::remove (name.begin(), name.end(), '-'), name.end());
                              return name;
                          });
