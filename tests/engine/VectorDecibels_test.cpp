#include "engine/DecibelMath.h"
#include "engine/VectorDecibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

// The vector level and gain conversions against the library forms: a sweep over the whole
// range the peak stages see, plus the floors and non-finite inputs.
TEST (VectorDecibels, LevelsMatchTheLibraryLogarithm)
{
    std::mt19937 random (1);
    std::uniform_real_distribution<double> exponent (-25.0, 3.0);
    double worst = 0.0;
    for (int i = 0; i < 200000; ++i)
    {
        const double a = std::pow (10.0, exponent (random));
        const double expected = decibelsFloor150 (a);
        const double got = simd::decibelsFloor150<simd::Vec2> (simd::splat<simd::Vec2> (a))[0];
        worst = std::max (worst, std::abs (got - expected));
    }
    EXPECT_LT (worst, 1e-13);

    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const simd::Vec2 edges[] = { { 0.0, -1.0 }, { 1e-20, nan }, { 1.0, inf }, { 1e-9, -inf } };
    for (const auto& v : edges)
        for (int lane = 0; lane < 2; ++lane)
            EXPECT_EQ (simd::decibelsFloor150<simd::Vec2> (v)[lane], decibelsFloor150 (v[lane])) << v[lane];
}

TEST (VectorDecibels, GainsMatchTheLibraryPower)
{
    double worst = 0.0;
    for (double r = 0.0; r < 100.0; r += 0.000731)
    {
        const double expected = gainOfNegativeDb (r);
        const double got = simd::gainOfNegativeDb<simd::Vec2> (simd::splat<simd::Vec2> (r))[0];
        worst = std::max (worst, std::abs (got / expected - 1.0));
    }
    EXPECT_LT (worst, 4e-15);
    for (double r : { 100.0, 150.0, 1e300 })
        EXPECT_EQ (simd::gainOfNegativeDb<simd::Vec2> (simd::splat<simd::Vec2> (r))[0], 0.0) << r;
}

// The skip bound of the peak stages: every magnitude under it has a level (vector and library
// form) below the knee edge, and it lies just under the edge so that no sample near the knee
// is skipped by a wide margin. Levels at or below the -150 dB floor skip nothing.
TEST (VectorDecibels, SkipBoundLiesJustUnderTheLevel)
{
    for (double db = -149.9; db <= 12.0; db += 0.0137)
    {
        const double bound = simd::magnitudeSafelyBelow (db);
        const double under = std::nextafter (bound, 0.0);
        const simd::Vec2 levels = simd::decibelsFloor150<simd::Vec2> (simd::Vec2 { under, bound });
        EXPECT_LT (levels[0], db);
        EXPECT_LT (levels[1], db);
        EXPECT_LT (decibelsFloor150 (bound), db);
        EXPECT_GT (bound, std::pow (10.0, db / 20.0) * (1.0 - 2e-9)) << db;
    }
    EXPECT_EQ (simd::magnitudeSafelyBelow (-150.0), 0.0);
    EXPECT_EQ (simd::magnitudeSafelyBelow (-200.0), 0.0);
    EXPECT_EQ (simd::magnitudeSafelyBelow (std::numeric_limits<double>::quiet_NaN()), 0.0);
}
