#include "engine/SimdDispatch.h"
#include "engine/SkyGainEstimate.h"
#include "engine/VectorDecibels.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// The sky gain's cheap estimate against its stated bound on every path, and the rounding to
// single precision against the library conversion: a lane not flagged unsure must round as
// every value within the estimate's bound does.
namespace
{
constexpr double ln10 = 2.302585092994046;

double withBits (std::uint64_t bits)
{
    double x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

std::uint64_t bitsOf (double x)
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

// singleRounding of each value at `level`, and its unsure flags, in whole vectors.
void roundAll (SimdLevel level, std::vector<double> x, std::vector<double>& rounded, std::vector<bool>& unsure)
{
    const size_t n = x.size();
    x.resize (n + 8, 0.5);
    std::vector<double> flags (x.size());
    rounded.assign (x.size(), 0.0);
    simd::dispatch (level, [&] (auto w) V19_KERNEL {
        using V = simd::VectorOf<decltype (w)>;
        for (size_t i = 0; i + (size_t) simd::widthOf<V> <= x.size(); i += (size_t) simd::widthOf<V>)
        {
            simd::BitsOf<V> u;
            simd::store (rounded.data() + i, skygain::singleRounding<V> (simd::load<V> (x.data() + i), u));
            simd::store (flags.data() + i, (V) u);
        }
    });
    rounded.resize (n);
    unsure.clear();
    for (size_t i = 0; i < n; ++i)
        unsure.push_back (bitsOf (flags[i]) != 0);
}
} // namespace

// Over a dense grid of references across the whole exponent range and every distance within
// reach, on every path: the estimate, with the power at the reference as the kernel takes it,
// is within 1e-13 of 10^t.
TEST (SkyGainEstimate, NearbyPowerStaysWithinItsBound)
{
    std::vector<double> reference, t;
    for (int i = 0; i <= 600; ++i)
    {
        const double r = (double) (float) (-6.0 * i / 600.0 + (i % 7) * 1e-4 * (i > 0 && i < 600));
        for (int j = -200; j <= 200; ++j)
        {
            reference.push_back (r);
            t.push_back ((double) (float) (r + skygain::nearbyReach * j / 200.0));
        }
    }
    for (size_t i = 0; i < t.size(); ++i)
        if (std::abs (t[i] - reference[i]) > skygain::nearbyReach)
            t[i] = reference[i]; // a float just past reach

    for (auto level : testing_support::runnableSimdLevels())
    {
        std::vector<double> estimate (t.size() + 8, 1.0), power (t.size() + 8, 1.0);
        simd::dispatch (level, [&] (auto w) V19_KERNEL {
            using V = simd::VectorOf<decltype (w)>;
            constexpr size_t width = (size_t) simd::widthOf<V>;
            for (size_t i = 0; i + width <= t.size(); i += width)
            {
                const V r = simd::load<V> (reference.data() + i);
                const V p = simd::exponential<V> (r * ln10);
                simd::store (power.data() + i, p);
                simd::store (estimate.data() + i, skygain::nearbyPowerOfTen<V> (simd::load<V> (t.data() + i), r, p));
            }
        });
        double worst = 0.0, worstPower = 0.0;
        for (size_t i = 0; i + 8 <= t.size(); ++i)
        {
            const long double exact = std::pow (10.0L, (long double) t[i]);
            worst = std::max (worst, (double) std::abs ((long double) estimate[i] / exact - 1.0L));
            worstPower = std::max (worstPower, (double) std::abs ((long double) power[i] / std::pow (10.0L, (long double) reference[i]) - 1.0L));
        }
        EXPECT_LE (worstPower, 4e-15) << "level " << (int) level;
        EXPECT_LE (worst, 1e-13) << "level " << (int) level;
    }
}

namespace
{
struct RoundingCase
{
    const char* name;
    double value;
    bool unsure;
};

// A float's low 29 fraction bits cleared, then offset by `ulps` from the midpoint above it.
double nearMidpoint (double x, long long ulps)
{
    const std::uint64_t floorBits = bitsOf (x) & ~((std::uint64_t (1) << 29) - 1);
    return withBits (floorBits + (std::uint64_t (1) << 28) + (std::uint64_t) ulps);
}

class SingleRounding : public ::testing::TestWithParam<RoundingCase>
{};
} // namespace

// Values at, near and just outside the unsure interval around a rounding boundary, exact
// floats and the steps across a power of two.
TEST_P (SingleRounding, RoundsToTheNearestFloatOrSaysItIsUnsure)
{
    const RoundingCase c = GetParam();
    for (auto level : testing_support::runnableSimdLevels())
    {
        std::vector<double> rounded;
        std::vector<bool> unsure;
        roundAll (level, { c.value }, rounded, unsure);
        EXPECT_EQ (unsure[0], c.unsure) << c.value;
        if (! c.unsure)
        {
            EXPECT_EQ (rounded[0], (double) (float) c.value) << c.value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Cases, SingleRounding,
    ::testing::Values (RoundingCase { "exactFloat", 0.75, false }, RoundingCase { "one", 1.0, false },
                       RoundingCase { "smallestGain", (double) (float) 1e-5, false },
                       RoundingCase { "atBoundary", nearMidpoint (0.3, 0), true },
                       RoundingCase { "justBelowBoundary", nearMidpoint (0.3, -skygain::unsureUlps), true },
                       RoundingCase { "justAboveBoundary", nearMidpoint (0.3, skygain::unsureUlps - 1), true },
                       RoundingCase { "clearBelowBoundary", nearMidpoint (0.3, -skygain::unsureUlps - 1), false },
                       RoundingCase { "clearAboveBoundary", nearMidpoint (0.3, skygain::unsureUlps), false },
                       RoundingCase { "justBelowPowerOfTwo", std::nextafter (0.5, 0.0), false },
                       RoundingCase { "justAbovePowerOfTwo", std::nextafter (0.5, 1.0), false },
                       RoundingCase { "roundsUpToPowerOfTwo", withBits (bitsOf (0.5) - (std::uint64_t (1) << 27)), false },
                       RoundingCase { "highestBoundaryOfABinade", nearMidpoint (std::nextafter (0.5f, 0.0f), 1), true }),
    [] (const ::testing::TestParamInfo<RoundingCase>& param) { return std::string (param.param.name); });

// Over random gains: wherever the rounding is not unsure, every value within 4e-13 (relative)
// of the estimate rounds to it; and a lane is only unsure close to a boundary.
TEST (SkyGainEstimate, SureRoundingHoldsForEveryValueWithinTheBound)
{
    std::mt19937_64 random (19);
    std::uniform_real_distribution<double> exponent (-5.0, 0.0);
    std::vector<double> x;
    for (int i = 0; i < 400000; ++i)
        x.push_back (std::pow (10.0, exponent (random)));
    for (int i = 0; i < 2000; ++i) // boundaries themselves, and values beside them
        x.push_back (nearMidpoint (x[(size_t) i], (long long) (i % 41 - 20) * 300));

    for (auto level : testing_support::runnableSimdLevels())
    {
        std::vector<double> rounded;
        std::vector<bool> unsure;
        roundAll (level, x, rounded, unsure);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double below = (double) (float) (x[i] * (1.0 - 4e-13)), above = (double) (float) (x[i] * (1.0 + 4e-13));
            if (! unsure[i])
            {
                ASSERT_EQ (rounded[i], below) << x[i];
                ASSERT_EQ (rounded[i], above) << x[i];
            }
            else
            {
                ASSERT_LT (std::abs (nearMidpoint (x[i], 0) - x[i]), 2e-12 * x[i]) << x[i];
            }
        }
    }
}
