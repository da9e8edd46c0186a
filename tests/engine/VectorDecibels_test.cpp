#include "engine/DecibelMath.h"
#include "engine/VectorDecibels.h"
#include "engine/SimdDispatch.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The vector level and gain conversions against the library forms on every path: dense sweeps
// over the whole range the peak stages see check the stated error bounds, plus the floors,
// the fold points of the argument reduction and non-finite inputs.
namespace
{
enum class Conversion
{
    level,
    gain
};

// The conversion of every value at `level`, in whole vectors (the input is padded with 1).
std::vector<double> convert (SimdLevel level, Conversion conversion, std::vector<double> x)
{
    const size_t n = x.size();
    x.resize (n + 8, 1.0);
    std::vector<double> y (x.size());
    simd::dispatch (level, [&] (auto w) V19_KERNEL {
        using V = simd::VectorOf<decltype (w)>;
        for (size_t i = 0; i + (size_t) simd::widthOf<V> <= x.size(); i += (size_t) simd::widthOf<V>)
        {
            const V v = simd::load<V> (x.data() + i);
            simd::store (y.data() + i, conversion == Conversion::level ? simd::decibelsFloor150<V> (v)
                                                                       : simd::gainOfNegativeDb<V> (v));
        }
    });
    y.resize (n);
    return y;
}

std::string nameOf (SimdLevel level)
{
    return simdLevelName (level);
}

std::vector<SimdLevel> paths()
{
    return testing_support::runnableSimdLevels();
}
} // namespace

// 6e-13 dB (engine/VectorDecibels.h) plus the library's own rounding (an ulp of 150 dB).
TEST (VectorDecibels, LevelsStayWithinTheirBoundOfTheLibraryLogarithm)
{
    // Every 2^-20 of the mantissa over octaves from the floor to +12 dBFS, and both sides of
    // each fold point.
    std::vector<double> a;
    for (int octave = -25; octave <= 1; ++octave)
        for (int step = 0; step < (1 << 20); step += 11)
            a.push_back (std::ldexp (1.0 + step / 1048576.0, octave));
    for (double fold : { 1.189207115002721, 1.681792830507429, 1.0, 2.0 })
        for (double x = fold * (1.0 - 1e-13); x < fold * (1.0 + 1e-13); x = std::nextafter (x, 4.0))
            a.push_back (x);
    for (auto level : paths())
    {
        const auto got = convert (level, Conversion::level, a);
        double worst = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            worst = std::max (worst, std::abs (got[i] - decibelsFloor150 (a[i])));
        EXPECT_LT (worst, 6e-13 + 3e-14) << nameOf (level);
    }
}

TEST (VectorDecibels, LevelEdgesMatchTheLibraryForm)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::vector<double> edges { 0.0, -1.0, 1e-20, nan, 1.0, inf, 1e-9, -inf, 1e-300, 5e-324 };
    for (auto level : paths())
    {
        const auto got = convert (level, Conversion::level, edges);
        for (size_t i = 0; i < edges.size(); ++i)
            EXPECT_EQ (got[i], decibelsFloor150 (edges[i])) << edges[i] << " " << nameOf (level);
    }
}

// 4e-16 plus a few ulp (binaryPower) and 2.5e-15 from the rounding of the exponent.
TEST (VectorDecibels, GainsStayWithinTheirBoundOfTheLibraryPower)
{
    std::vector<double> r;
    for (double x = 0.0; x < 100.0; x += 0.0000731)
        r.push_back (x);
    for (auto level : paths())
    {
        const auto got = convert (level, Conversion::gain, r);
        double worst = 0.0;
        for (size_t i = 0; i < r.size(); ++i)
            worst = std::max (worst, std::abs (got[i] / gainOfNegativeDb (r[i]) - 1.0));
        EXPECT_LT (worst, 4e-15) << nameOf (level);

        const std::vector<double> floors { 100.0, 150.0, 1e300, std::numeric_limits<double>::infinity() };
        for (double g : convert (level, Conversion::gain, floors))
            EXPECT_EQ (g, 0.0) << nameOf (level);
        EXPECT_EQ (convert (level, Conversion::gain, { 0.0 })[0], 1.0) << nameOf (level);
    }
}

// The skip bound of the peak stages: every magnitude under it has a level (vector and library
// form) below the knee edge, and it lies just under the edge so that no sample near the knee
// is skipped by a wide margin. Levels at or below the -150 dB floor skip nothing.
TEST (VectorDecibels, SkipBoundLiesJustUnderTheLevel)
{
    std::vector<double> bounds, edges;
    for (double db = -149.9; db <= 12.0; db += 0.0137)
    {
        const double bound = simd::magnitudeSafelyBelow (db);
        bounds.push_back (bound);
        bounds.push_back (std::nextafter (bound, 0.0));
        edges.push_back (db);
        EXPECT_LT (decibelsFloor150 (bound), db);
        EXPECT_GT (bound, std::pow (10.0, db / 20.0) * (1.0 - 2e-9)) << db;
    }
    for (auto level : paths())
    {
        const auto levels = convert (level, Conversion::level, bounds);
        for (size_t i = 0; i < levels.size(); ++i)
            EXPECT_LT (levels[i], edges[i / 2]) << nameOf (level);
    }
    EXPECT_EQ (simd::magnitudeSafelyBelow (-150.0), 0.0);
    EXPECT_EQ (simd::magnitudeSafelyBelow (-200.0), 0.0);
    EXPECT_EQ (simd::magnitudeSafelyBelow (std::numeric_limits<double>::quiet_NaN()), 0.0);
}
