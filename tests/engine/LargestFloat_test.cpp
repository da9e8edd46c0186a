#include "engine/LargestFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// The fast GR's largest value per batch, four lanes at a time, as the serial std::max gives it,
// also where the order would show: zeros of either sign and NaNs.
TEST (LargestFloat, MatchesTheSerialMaximum)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<float>> cases {
        { 0.5f },
        { 0.0f, -0.0f },
        { -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f },
        { nan, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f },
        { 1.0f, nan, 2.0f, 0.5f, 4.0f, 5.0f, 6.0f, 3.0f, 8.0f, 9.0f, 1.0f },
    };
    std::vector<float> ramp;
    for (int i = 0; i < 300; ++i)
        ramp.push_back (std::abs (std::sin (0.1f * (float) i)) * 6.0f);
    auto all = cases;
    all.push_back (ramp);
    for (const auto& x : all)
        for (int n = 1; n <= (int) x.size(); ++n)
        {
            float want = x[0];
            for (int k = 1; k < n; ++k)
                want = std::max (want, x[(size_t) k]);
            const float got = largestFloat (x.data(), n);
            if (std::isnan (want))
                EXPECT_TRUE (std::isnan (got)) << n;
            else
            {
                EXPECT_EQ (got, want) << n;
                EXPECT_EQ (std::signbit (got), std::signbit (want)) << n;
            }
        }
}
