#include "engine/KWeightingFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
constexpr double pi = 3.14159265358979323846;

double responseDb (const BiquadCoefficients& c, double frequencyHz, double rate)
{
    const auto z1 = std::polar (1.0, -2.0 * pi * frequencyHz / rate);
    const auto z2 = z1 * z1;
    const auto h = (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
    return 20.0 * std::log10 (std::abs (h));
}

double filterResponseDb (const KWeightingFilter& f, double frequencyHz, double rate)
{
    return responseDb (f.shelfCoefficients(), frequencyHz, rate) + responseDb (f.highPassCoefficients(), frequencyHz, rate);
}

// The BS.1770 gain at 1 kHz, which the -0.691 offset cancels.
constexpr double offsetDb = 0.691;
} // namespace

TEST (KWeightingFilter, Bs1770DesignReproducesThePublished48kCoefficients)
{
    KWeightingFilter f;
    f.prepare (48000.0, KWeightingDesign::bs1770);
    const auto& s = f.shelfCoefficients();
    const auto& h = f.highPassCoefficients();
    constexpr double tol = 1.0e-13;

    EXPECT_NEAR (s.b0, 1.53512485958697, tol);
    EXPECT_NEAR (s.b1, -2.69169618940638, tol);
    EXPECT_NEAR (s.b2, 1.19839281085285, tol);
    EXPECT_NEAR (s.a1, -1.69065929318241, tol);
    EXPECT_NEAR (s.a2, 0.73248077421585, tol);

    EXPECT_EQ (h.b0, 1.0);
    EXPECT_EQ (h.b1, -2.0);
    EXPECT_EQ (h.b2, 1.0);
    EXPECT_NEAR (h.a1, -1.99004745483398, tol);
    EXPECT_NEAR (h.a2, 0.99007225036621, tol);
}

TEST (KWeightingFilter, Bs1770DesignKeepsA1kHzToneAtTheOffsetAtEveryRate)
{
    for (const double rate : { 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        KWeightingFilter f;
        f.prepare (rate, KWeightingDesign::bs1770);
        EXPECT_NEAR (filterResponseDb (f, 1000.0, rate), offsetDb, 0.05) << rate; // EBU allows 0.1 LU
    }
}

TEST (KWeightingFilter, LimiterFollowerDesignKeepsItsOwnCurve)
{
    // The follower's curve is the cookbook design as written for it, term for term.
    const double rate = 44100.0;
    KWeightingFilter f;
    f.prepare (rate, KWeightingDesign::limiterFollower);

    const double A = std::pow (10.0, 4.0 / 40.0);
    double w = 2.0 * pi * 1681.97 / rate, c = std::cos (w), sn = std::sin (w);
    const double beta = 2.0 * std::sqrt (A) * sn / 1.4142;
    const double a0 = (A + 1.0) - (A - 1.0) * c + beta;
    const auto& s = f.shelfCoefficients();
    EXPECT_EQ (s.b0, A * ((A + 1.0) + (A - 1.0) * c + beta) / a0);
    EXPECT_EQ (s.b1, -2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0);
    EXPECT_EQ (s.b2, A * ((A + 1.0) + (A - 1.0) * c - beta) / a0);
    EXPECT_EQ (s.a1, 2.0 * ((A - 1.0) - (A + 1.0) * c) / a0);
    EXPECT_EQ (s.a2, ((A + 1.0) - (A - 1.0) * c - beta) / a0);

    w = 2.0 * pi * 38.13 / rate;
    c = std::cos (w);
    const double alpha = std::sin (w);
    const auto& h = f.highPassCoefficients();
    EXPECT_EQ (h.b0, (1.0 + c) / 2.0 / (1.0 + alpha));
    EXPECT_EQ (h.b1, -(1.0 + c) / (1.0 + alpha));
    EXPECT_EQ (h.b2, h.b0);
    EXPECT_EQ (h.a1, -2.0 * c / (1.0 + alpha));
    EXPECT_EQ (h.a2, (1.0 - alpha) / (1.0 + alpha));

    // ... and it reads a 1 kHz tone about a quarter dB below the standard, half a dB near 1.5 kHz.
    KWeightingFilter standard;
    standard.prepare (48000.0, KWeightingDesign::bs1770);
    f.prepare (48000.0, KWeightingDesign::limiterFollower);
    EXPECT_NEAR (filterResponseDb (f, 1000.0, 48000.0) - filterResponseDb (standard, 1000.0, 48000.0), -0.26, 0.02);
    EXPECT_NEAR (filterResponseDb (f, 1500.0, 48000.0) - filterResponseDb (standard, 1500.0, 48000.0), -0.49, 0.03);
}

TEST (KWeightingFilter, PassesThroughUntilPreparedAndForARateThatIsNotPositive)
{
    KWeightingFilter f;
    EXPECT_EQ (f.processSample (0.25), 0.25);
    EXPECT_EQ (f.processSample (-1.5), -1.5);

    f.prepare (0.0, KWeightingDesign::bs1770);
    EXPECT_EQ (f.processSample (0.75), 0.75);
}

TEST (KWeightingFilter, ResetRestartsFromSilence)
{
    KWeightingFilter f;
    f.prepare (48000.0, KWeightingDesign::bs1770);
    std::vector<double> first, second;
    for (int i = 0; i < 64; ++i)
        first.push_back (f.processSample (i == 0 ? 1.0 : 0.0));
    f.reset();
    for (int i = 0; i < 64; ++i)
        second.push_back (f.processSample (i == 0 ? 1.0 : 0.0));
    EXPECT_EQ (first, second);
}
