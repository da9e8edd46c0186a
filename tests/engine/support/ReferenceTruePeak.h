#pragma once

// Test-only references for the audio path: a plain 32x linear-phase true-peak meter, sine
// fitting and test signals. Slow and obvious on purpose; they share no code with the engine.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace testref
{
constexpr double pi = 3.14159265358979323846;

inline double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 200; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < 1e-20 * sum)
            break;
    }
    return sum;
}

// Largest |x(t)| over t in [from, to) (host sample times), with x(t) reconstructed at 32
// points per sample by a Kaiser-windowed sinc of +-halfLength host samples (linear phase,
// cut-off at the host Nyquist frequency, pass band flat to 0.1 dB up to 0.45 fs).
inline double truePeak32x (const std::vector<double>& x, size_t from, size_t to, int halfLength = 96)
{
    constexpr int factor = 32;
    const double beta = 12.0;
    const double i0Beta = besselI0 (beta);
    // kernel[p][k]: weight of x[i - halfLength + 1 + k] for the point i + p / factor
    std::vector<std::vector<double>> kernel (factor, std::vector<double> (2 * (size_t) halfLength));
    for (int p = 0; p < factor; ++p)
        for (int k = 0; k < 2 * halfLength; ++k)
        {
            const double t = (double) p / factor - (double) (k - halfLength + 1);
            const double r = t / (double) halfLength;
            const double window = std::abs (r) >= 1.0 ? 0.0 : besselI0 (beta * std::sqrt (1.0 - r * r)) / i0Beta;
            const double sinc = t == 0.0 ? 1.0 : std::sin (pi * t) / (pi * t);
            kernel[(size_t) p][(size_t) k] = sinc * window;
        }

    double peak = 0.0;
    for (size_t i = from; i < to; ++i)
        for (int p = 0; p < factor; ++p)
        {
            double sum = 0.0;
            for (int k = 0; k < 2 * halfLength; ++k)
            {
                const auto index = (long long) i - halfLength + 1 + k;
                if (index >= 0 && index < (long long) x.size())
                    sum += kernel[(size_t) p][(size_t) k] * x[(size_t) index];
            }
            peak = std::max (peak, std::abs (sum));
        }
    return peak;
}

inline double decibels (double ratio) { return 20.0 * std::log10 (ratio); }

struct SineFit
{
    double amplitude = 0.0;
    double phase = 0.0; // radians, of cos (w n + phase)
};

// Least-squares fit of a cos + b sin at a known frequency over x[from, to).
inline SineFit fitSine (const std::vector<double>& x, size_t from, size_t to, double cyclesPerSample)
{
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    for (size_t n = from; n < to; ++n)
    {
        const double w = 2.0 * pi * cyclesPerSample * (double) n;
        const double c = std::cos (w), s = std::sin (w);
        cc += c * c;
        ss += s * s;
        cs += c * s;
        xc += x[n] * c;
        xs += x[n] * s;
    }
    const double det = cc * ss - cs * cs;
    const double a = (xc * ss - xs * cs) / det;
    const double b = (xs * cc - xc * cs) / det;
    // a cos + b sin = A cos (w n + phase) with A cos(phase) = a, -A sin(phase) = b
    return { std::sqrt (a * a + b * b), std::atan2 (-b, a) };
}

inline std::vector<double> sine (size_t length, double cyclesPerSample, double amplitude, double phase = 0.0)
{
    std::vector<double> x (length);
    for (size_t n = 0; n < length; ++n)
        x[n] = amplitude * std::cos (2.0 * pi * cyclesPerSample * (double) n + phase);
    return x;
}

// Pink noise: white noise through a DC blocker and a cascade of pole-zero pairs a factor 4
// apart (-3 dB per octave within about 0.3 dB from 20 Hz at 48 kHz up), band-limited by a
// linear-phase lowpass at bandEdge (cycles per sample), scaled to the given peak.
inline std::vector<double> pinkNoise (size_t length, double peak, uint32_t seed, double bandEdge)
{
    std::mt19937 random (seed);
    std::normal_distribution<double> gauss (0.0, 1.0);

    constexpr int halfTaps = 128;
    std::vector<double> lowpass (2 * halfTaps + 1);
    const double beta = 10.0, i0Beta = besselI0 (beta);
    for (int k = -halfTaps; k <= halfTaps; ++k)
    {
        const double r = (double) k / (double) halfTaps;
        const double t = 2.0 * bandEdge * (double) k;
        const double sinc = k == 0 ? 1.0 : std::sin (pi * t) / (pi * t);
        lowpass[(size_t) (k + halfTaps)] = 2.0 * bandEdge * sinc * besselI0 (beta * std::sqrt (1.0 - r * r)) / i0Beta;
    }

    constexpr int sections = 6;
    double poles[sections], zeros[sections], state[sections] = {}, previous[sections] = {};
    for (int i = 0; i < sections; ++i)
    {
        const double poleCycles = (20.0 / 48000.0) * std::pow (4.0, i);
        poles[i] = std::exp (-2.0 * pi * poleCycles);
        zeros[i] = std::exp (-2.0 * pi * 2.0 * poleCycles);
    }

    std::vector<double> shaped (length + lowpass.size());
    double blockerIn = 0.0, blockerOut = 0.0;
    for (double& v : shaped)
    {
        const double white = gauss (random);
        double x = white - blockerIn + 0.999 * blockerOut;
        blockerIn = white;
        blockerOut = x;
        for (int i = 0; i < sections; ++i)
        {
            const double y = x - zeros[i] * previous[i] + poles[i] * state[i];
            previous[i] = x;
            state[i] = y;
            x = y;
        }
        v = x;
    }
    std::vector<double> out (length);
    for (size_t n = 0; n < length; ++n)
    {
        double sum = 0.0;
        for (size_t k = 0; k < lowpass.size(); ++k)
            sum += lowpass[k] * shaped[n + k];
        out[n] = sum;
    }
    double largest = 0.0;
    for (double v : out)
        largest = std::max (largest, std::abs (v));
    for (double& v : out)
        v *= peak / largest;
    return out;
}
} // namespace testref
