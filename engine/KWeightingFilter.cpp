#include "engine/KWeightingFilter.h"

#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The BS.1770 analog prototype: shelf centre, gain and Q, and the high-pass corner and Q.
constexpr double shelfHz = 1681.974450955533;
constexpr double shelfGainDb = 3.999843853973347;
constexpr double shelfQ = 0.7071752369554196;
constexpr double shelfBandExponent = 0.4996667741545416;
constexpr double highPassHz = 38.13547087602444;
constexpr double highPassQ = 0.5003270373238773;

// The limiter follower's cookbook values.
constexpr double followerShelfHz = 1681.97;
constexpr double followerShelfQ = 0.7071; // the shelf's beta is 2 sqrt(A) sin(w) / 1.4142
constexpr double followerShelfGainDb = 4.0;
constexpr double followerHighPassHz = 38.13;
constexpr double followerHighPassQ = 0.5;
} // namespace

void KWeightingFilter::prepare (double sampleRate, KWeightingDesign design)
{
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
    {
        shelf.c = {};
        highPass.c = {};
    }
    else if (design == KWeightingDesign::bs1770)
    {
        shelf.c = makeBs1770Shelf (sampleRate);
        highPass.c = makeBs1770HighPass (sampleRate);
    }
    else
    {
        shelf.c = makeHighShelf (sampleRate, followerShelfHz, followerShelfQ, followerShelfGainDb);
        highPass.c = makeHighPass (sampleRate, followerHighPassHz, followerHighPassQ);
    }
    reset();
}

void KWeightingFilter::reset() noexcept
{
    shelf.s1 = shelf.s2 = 0.0;
    highPass.s1 = highPass.s2 = 0.0;
}

BiquadCoefficients KWeightingFilter::makeHighPass (double sampleRate, double frequencyHz, double q)
{
    const double w = 2.0 * pi * frequencyHz / sampleRate;
    const double c = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * q);
    const double a0 = 1.0 + alpha;

    BiquadCoefficients k;
    k.b0 = (1.0 + c) / 2.0 / a0;
    k.b1 = -(1.0 + c) / a0;
    k.b2 = k.b0;
    k.a1 = -2.0 * c / a0;
    k.a2 = (1.0 - alpha) / a0;
    return k;
}

BiquadCoefficients KWeightingFilter::makeHighShelf (double sampleRate, double frequencyHz, double q, double gainDb)
{
    const double w = 2.0 * pi * frequencyHz / sampleRate;
    const double c = std::cos (w);
    const double s = std::sin (w);
    const double A = std::pow (10.0, gainDb / 40.0);
    const double beta = 2.0 * std::sqrt (A) * s / (2.0 * q);
    const double a0 = (A + 1.0) - (A - 1.0) * c + beta;

    BiquadCoefficients k;
    k.b0 = A * ((A + 1.0) + (A - 1.0) * c + beta) / a0;
    k.b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0;
    k.b2 = A * ((A + 1.0) + (A - 1.0) * c - beta) / a0;
    k.a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c) / a0;
    k.a2 = ((A + 1.0) - (A - 1.0) * c - beta) / a0;
    return k;
}

BiquadCoefficients KWeightingFilter::makeBs1770Shelf (double sampleRate)
{
    const double K = std::tan (pi * shelfHz / sampleRate);
    const double Vh = std::pow (10.0, shelfGainDb / 20.0);
    const double Vb = std::pow (Vh, shelfBandExponent);
    const double a0 = 1.0 + K / shelfQ + K * K;

    BiquadCoefficients k;
    k.b0 = (Vh + Vb * K / shelfQ + K * K) / a0;
    k.b1 = 2.0 * (K * K - Vh) / a0;
    k.b2 = (Vh - Vb * K / shelfQ + K * K) / a0;
    k.a1 = 2.0 * (K * K - 1.0) / a0;
    k.a2 = (1.0 - K / shelfQ + K * K) / a0;
    return k;
}

BiquadCoefficients KWeightingFilter::makeBs1770HighPass (double sampleRate)
{
    const double K = std::tan (pi * highPassHz / sampleRate);
    const double a0 = 1.0 + K / highPassQ + K * K;

    BiquadCoefficients k;
    k.b0 = 1.0;
    k.b1 = -2.0;
    k.b2 = 1.0;
    k.a1 = 2.0 * (K * K - 1.0) / a0;
    k.a2 = (1.0 - K / highPassQ + K * K) / a0;
    return k;
}
