// Which kernel paths this processor runs, and one kernel through each of them. A path the
// processor lacks skips here with a message that says so; its equivalence tests do not run
// on this machine (the emulated8 tests run the 8-wide arithmetic in AVX2 code instead).
#include "engine/HalfbandStage.h"
#include "engine/SimdLevel.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
class SimdPaths : public ::testing::TestWithParam<SimdLevel>
{};
} // namespace

TEST_P (SimdPaths, EachPathRunsHere)
{
    const auto level = GetParam();
    if (usableSimdLevel (level) != level)
        GTEST_SKIP() << "this processor has no " << simdLevelName (level) << ": the " << simdLevelName (level)
                     << " path's tests do not run here (it runs " << simdLevelName (usableSimdLevel (level))
                     << "); the emulated8 tests run the 8-wide arithmetic in AVX2 code";

    // An impulse through a 2x stage gives twice the taps on its two phases at any width.
    const std::vector<double> taps { 0.5, 0.75, 0.25, -0.5, -0.125, 0.0625, 0.03125 };
    HalfbandStage stage ((int) taps.size());
    FirCoefficients::set (stage, taps.data(), (int) taps.size());
    stage.prepare (1);
    stage.setSimdLevel (level);
    std::vector<double> x (64, 0.0), y (128, -1.0);
    x[0] = 1.0;
    const double* in[] = { x.data() };
    double* out[] = { y.data() };
    stage.processUp (in, 64, out, 1);
    for (size_t k = 0; k < y.size(); ++k)
        EXPECT_EQ (y[k], k < taps.size() ? 2.0 * taps[k] : 0.0) << simdLevelName (level) << ", sample " << k;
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
                          [] (const auto& testInfo) {
                              std::string name = simdLevelName (testInfo.param);
                              name.erase (std::remove (name.begin(), name.end(), '-'), name.end());
                              return name;
                          });
