#pragma once

// A slow, obvious true-peak reference for the tests: 32x linear-phase interpolation with a long
// Kaiser-windowed sinc (128 taps per phase), every phase scaled to unit gain at DC.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace metertest
{
class OversampledPeakReference
{
public:
    static constexpr int ratio = 32;
    static constexpr int halfTaps = 64;

    OversampledPeakReference()
    {
        const double beta = 10.0;
        for (int p = 0; p < ratio; ++p)
        {
            double sum = 0.0;
            for (int k = 0; k < 2 * halfTaps; ++k)
            {
                const double t = (double) (k - halfTaps + 1) - (double) p / ratio; // offset from the sample
                const double u = t / (double) halfTaps;
                const double w = u * u < 1.0 ? i0 (beta * std::sqrt (1.0 - u * u)) / i0 (beta) : 0.0;
                const double s = t == 0.0 ? 1.0 : std::sin (pi * t) / (pi * t);
                taps[(size_t) p][(size_t) k] = s * w;
                sum += s * w;
            }
            for (auto& v : taps[(size_t) p])
                v /= sum;
        }
    }

    // Largest interpolated magnitude between samples [from, to) of x (n samples in all).
    double peak (const double* x, int n, int from, int to) const
    {
        double best = 0.0;
        for (int i = std::max (from, halfTaps); i < std::min (to, n - halfTaps); ++i)
            for (int p = 0; p < ratio; ++p)
            {
                double v = 0.0;
                for (int k = 0; k < 2 * halfTaps; ++k)
                    v += taps[(size_t) p][(size_t) k] * x[i - (k - halfTaps + 1)];
                best = std::max (best, std::abs (v));
            }
        return best;
    }

private:
    static constexpr double pi = 3.14159265358979323846;

    static double i0 (double x)
    {
        double sum = 1.0, term = 1.0;
        for (int m = 1; m < 200 && term > 1e-20 * sum; ++m)
        {
            term *= (x / (2.0 * m)) * (x / (2.0 * m));
            sum += term;
        }
        return sum;
    }

    std::array<std::array<double, 2 * halfTaps>, ratio> taps {};
};
} // namespace metertest
