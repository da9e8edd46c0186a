#include "engine/KWeightingFilter.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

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

namespace
{
struct BankCase
{
    const char* name;
    int channels;
    double rate;
};

class KWeightingBank : public ::testing::TestWithParam<BankCase>
{};

// A programme per channel: noise, a low tone and a burst, different on every channel.
std::vector<std::vector<double>> bankSignal (int channels, int samples)
{
    std::vector<std::vector<double>> x ((size_t) channels, std::vector<double> ((size_t) samples));
    uint32_t seed = 7u;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const double noise = ((double) (seed >> 8) / 16777216.0 - 0.5) * 0.6;
            const double tone = 0.4 * std::sin (2.0 * pi * (40.0 + 97.0 * c) * i / 48000.0);
            x[(size_t) c][(size_t) i] = (i / 1500) % 3 == 1 ? noise + tone : 0.05 * noise;
        }
    return x;
}

// Per-sample power summed over the channels with addPowers, in blocks of `cut`.
std::vector<double> bankPowers (const std::vector<std::vector<double>>& x, double rate, int cut, SimdLevel level)
{
    const int channels = (int) x.size();
    const int samples = (int) x[0].size();
    std::vector<KWeightingFilter> filters ((size_t) channels);
    for (auto& f : filters)
        f.prepare (rate, KWeightingDesign::bs1770);
    std::vector<double> power ((size_t) samples, 0.0);
    for (int start = 0; start < samples; start += cut)
    {
        const int n = std::min (cut, samples - start);
        std::vector<const double*> inputs;
        std::vector<KWeightingFilter*> pointers;
        for (int c = 0; c < channels; ++c)
        {
            inputs.push_back (x[(size_t) c].data() + start);
            pointers.push_back (&filters[(size_t) c]);
        }
        KWeightingFilter::addPowers (level, inputs.data(), pointers.data(), channels, n, power.data() + start);
    }
    return power;
}
} // namespace

TEST_P (KWeightingBank, EachPathMatchesThePerSampleFormAndItselfAtEveryCut)
{
    const auto& c = GetParam();
    const int samples = 6000;
    const auto x = bankSignal (c.channels, samples);

    std::vector<KWeightingFilter> single ((size_t) c.channels);
    for (auto& f : single)
        f.prepare (c.rate, KWeightingDesign::bs1770);
    std::vector<double> expected ((size_t) samples, 0.0);
    for (int i = 0; i < samples; ++i)
        for (int ch = 0; ch < c.channels; ++ch)
        {
            const double y = single[(size_t) ch].processSample (x[(size_t) ch][(size_t) i]);
            expected[(size_t) i] += y * y;
        }

    for (auto level : testing_support::runnableSimdLevels())
    {
        const auto reference = bankPowers (x, c.rate, samples, level);
        for (int i = 0; i < samples; ++i)
            if (level == SimdLevel::plain)
                ASSERT_EQ (reference[(size_t) i], expected[(size_t) i]) << i;
            else // fused multiply-adds: a few ulp, raised by the high-pass's long memory (about 1e-12
                 // relative measured; a readout of 1e-4 dB is 2e-5)
                ASSERT_NEAR (reference[(size_t) i], expected[(size_t) i], 1e-10 * (expected[(size_t) i] + 1e-3)) << i;

        for (const int cut : { 1, 3, 63, 64, 65, 512 })
            ASSERT_EQ (bankPowers (x, c.rate, cut, level), reference) << "cut " << cut << ", level " << simdLevelName (level);
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, KWeightingBank,
                          ::testing::Values (BankCase { "mono", 1, 48000.0 }, BankCase { "stereo", 2, 48000.0 },
                                             BankCase { "five", 5, 44100.0 }, BankCase { "eleven", 11, 48000.0 },
                                             BankCase { "thirteen_96k", 13, 96000.0 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
