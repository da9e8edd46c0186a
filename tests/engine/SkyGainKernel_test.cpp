// The sky gain in vectors against the parameters' gain conversion, sample by sample: the gain
// of every GR agrees to the last single-precision bit but for a rare rounding case, GRs at or
// below the floor leave the samples as they are, and 100 dB or more mutes.
#include "engine/DecibelMath.h"
#include "engine/SkyGainKernel.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (SkyGainKernel, GainsFollowTheSinglePrecisionConversion)
{
    constexpr float floorDb = 0.001f;
    std::vector<float> gr;
    for (int i = 0; i < 20000; ++i)
        gr.push_back (0.0001f * (float) i * (float) i / 200.0f); // 0 .. 200 dB, dense near 0
    for (float special : { 0.0f, floorDb, std::nextafter (floorDb, 1.0f), 100.0f, 99.99999f, -3.0f })
        gr.push_back (special);

    for (auto level : testing_support::runnableSimdLevels())
        for (int n : { (int) gr.size(), 3 })
        {
            std::vector<double> exponent, x ((size_t) n), y ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                exponent.push_back (skygain::exponentOf (gr[(size_t) i], floorDb));
                x[(size_t) i] = y[(size_t) i] = 0.75 - 0.001 * i;
            }
            double* channels[] = { y.data() };
            skygain::apply (level, exponent.data(), n, channels, 1);

            int roundingCases = 0;
            for (int i = 0; i < n; ++i)
            {
                const float g = gr[(size_t) i];
                const double want = g > floorDb ? x[(size_t) i] * (double) gainFromDecibels (-g) : x[(size_t) i];
                if (y[(size_t) i] != want)
                {
                    ++roundingCases;
                    EXPECT_NEAR (y[(size_t) i], want, 1.2e-7 * std::abs (want)) << g << " dB";
                }
            }
            EXPECT_LE (roundingCases, n / 1000) << "GRs whose gain differs in its last bit";
        }
}

// The own GR between two steps, interpolated and applied in one pass, gives each sample the
// bits that its own exponent gives through apply, on every channel; a run cut anywhere gets
// the same bits, as each sample's gain depends on its place in the step alone.
TEST (SkyGainKernel, InterpolatedGainsAreThoseOfEachSample)
{
    constexpr float floorDb = 0.001f;
    struct Ramp
    {
        float from, to;
    };
    for (auto level : testing_support::runnableSimdLevels())
        // steep ramps, and gentle ones (whose gains take the short estimate) across the floor,
        // across silence and within the range
        for (Ramp ramp : { Ramp { 0.0f, 3.7f }, Ramp { 12.5f, 0.0004f }, Ramp { 99.0f, 101.0f }, Ramp { 0.0f, 0.0f },
                           Ramp { 2.0f, 2.05f }, Ramp { 6.0f, 5.9f }, Ramp { 0.0002f, 0.004f }, Ramp { 99.99f, 100.01f },
                           Ramp { 47.0f, 47.0f }, Ramp { 2.0f, 3.2f }, Ramp { 30.0f, 29.0f } })
            for (int counter : { 0, 5, 383 })
                for (int n : { 1, 3, 4, 9, 383 - counter + 1, 700 })
                    for (int channels : { 1, 2, 5 })
                    {
                        std::vector<std::vector<double>> x ((size_t) channels), want ((size_t) channels);
                        std::vector<double*> xs, wants;
                        for (int c = 0; c < channels; ++c)
                        {
                            for (int k = 0; k < n; ++k)
                                x[(size_t) c].push_back (0.9 - 0.01 * k + 0.1 * c);
                            want[(size_t) c] = x[(size_t) c];
                            xs.push_back (x[(size_t) c].data());
                            wants.push_back (want[(size_t) c].data());
                        }
                        std::vector<double> exponent;
                        float gr = 0.0f;
                        for (int k = 0; k < n; ++k)
                        {
                            gr = ramp.from + ((float) (counter + k) / 384.0f) * (ramp.to - ramp.from);
                            exponent.push_back (skygain::exponentOf (gr, floorDb));
                        }
                        skygain::apply (level, exponent.data(), n, wants.data(), channels);

                        float last = -1.0f;
                        skygain::applyInterpolated (level, ramp.from, ramp.to, counter, 384.0f, floorDb, n, xs.data(),
                                                    channels, last);
                        EXPECT_EQ (last, gr);
                        for (int c = 0; c < channels; ++c)
                            for (int k = 0; k < n; ++k)
                                ASSERT_EQ (x[(size_t) c][(size_t) k], want[(size_t) c][(size_t) k]) << c << " " << k << " of " << n;
                    }
}

// The gains are the single-precision rounding of 10^t: over a dense sweep of exponents, every
// gain whose rounding the exact value settles is that rounding, bit for bit, at every vector
// width.
TEST (SkyGainKernel, GainsAreTheSingleRoundingOfTheExactValue)
{
    constexpr int count = 1 << 21;
    std::vector<double> exponent;
    for (int i = 0; i < count; ++i)
        exponent.push_back ((double) (float) (-5.0 * (double) i / (double) count));
    for (float gr : { 0.0011f, 1.0f, 37.25f, 99.99f })
        exponent.push_back ((double) (0.05f * -gr));

    for (auto level : testing_support::runnableSimdLevels())
    {
        std::vector<double> y (exponent.size(), 1.0);
        double* channels[] = { y.data() };
        skygain::apply (level, exponent.data(), (int) exponent.size(), channels, 1);
        for (size_t i = 0; i < exponent.size(); ++i)
        {
            const double exact = std::pow (10.0, exponent[i]);
            const float below = (float) (exact * (1.0 - 1e-14)), above = (float) (exact * (1.0 + 1e-14));
            if (below == above)
                ASSERT_EQ (y[i], (double) below) << exponent[i];
            else
                ASSERT_TRUE (y[i] == (double) below || y[i] == (double) above) << exponent[i];
        }
    }
}
