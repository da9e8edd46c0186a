#include "engine/KWeightingFilter.h"
#include "engine/SimdDispatch.h"

#include <algorithm>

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

//==================================================================================================
// Many filters side by side. A biquad is a chain of dependent multiply-adds per channel, so the
// channels go across vector lanes (unused lanes have zero coefficients and stay silent), and
// several vectors of channels run in one sample loop so that their chains overlap.

template <typename V, int groups>
struct KWeightingLanes
{
    static constexpr int width = simd::widthOf<V>;
    static constexpr int lanes = groups * width;
    static constexpr int chunk = 32;       // samples gathered at a time
    static constexpr int sumsInFlight = 8; // samples whose sums of squares run side by side

    struct Stage
    {
        V b0, b1, b2, a1, a2, s1, s2;

        V19_ALWAYS_INLINE V process (V x) noexcept
        {
            if constexpr (width == 2)
            {
                // The plain path: KWeightingFilter::Stage::process lane by lane.
                const V y = b0 * x + s1;
                s1 = b1 * x - a1 * y + s2;
                s2 = b2 * x - a2 * y;
                return y;
            }
            else
            {
                // The same recurrence with each multiply-add fused (a1, a2 hold -a1, -a2).
                const V y = simd::mulAdd<V> (b0, x, s1);
                s1 = simd::mulAdd<V> (a1, y, simd::mulAdd<V> (b1, x, s2));
                s2 = simd::mulAdd<V> (a2, y, b2 * x);
                return y;
            }
        }
    };

    Stage shelf[(size_t) groups], highPass[(size_t) groups];

    static V19_ALWAYS_INLINE void load (Stage& v, const KWeightingFilter::Stage* const* stages, int count) noexcept
    {
        double c[7][(size_t) width] = {};
        const double sign = width == 2 ? 1.0 : -1.0;
        for (int l = 0; l < std::min (count, width); ++l)
        {
            const auto& s = *stages[l];
            c[0][l] = s.c.b0;
            c[1][l] = s.c.b1;
            c[2][l] = s.c.b2;
            c[3][l] = sign * s.c.a1;
            c[4][l] = sign * s.c.a2;
            c[5][l] = s.s1;
            c[6][l] = s.s2;
        }
        v = { simd::load<V> (c[0]), simd::load<V> (c[1]), simd::load<V> (c[2]), simd::load<V> (c[3]),
              simd::load<V> (c[4]), simd::load<V> (c[5]), simd::load<V> (c[6]) };
    }

    static V19_ALWAYS_INLINE void save (const Stage& v, KWeightingFilter::Stage* const* stages, int count) noexcept
    {
        for (int l = 0; l < std::min (count, width); ++l)
        {
            stages[l]->s1 = v.s1[l];
            stages[l]->s2 = v.s2[l];
        }
    }

    static V19_ALWAYS_INLINE void run (const double* const* inputs, KWeightingFilter* const* filters, int count, int n,
                                       double* power) noexcept
    {
        KWeightingLanes bank;
        KWeightingFilter::Stage* shelves[(size_t) lanes];
        KWeightingFilter::Stage* highPasses[(size_t) lanes];
        for (int j = 0; j < count; ++j)
        {
            shelves[j] = &filters[j]->shelf;
            highPasses[j] = &filters[j]->highPass;
        }
        for (int g = 0; g < groups; ++g)
        {
            load (bank.shelf[g], shelves + g * width, count - g * width);
            load (bank.highPass[g], highPasses + g * width, count - g * width);
        }

        // A chunk at a time: the inputs gathered into frames (one sample of every lane; unused
        // lanes read the last filter's input and stay silent), the biquads over the frames, each
        // frame left holding its squares, and every sample's sum in channel order. One group's
        // chains are too short to hide more than its own gathering and sums: it does them as it
        // goes. Several groups gather the chunk first, which keeps their loads of whole frames
        // clear of the scalar stores just made, and sum several samples side by side so that
        // the chains of additions overlap.
        const double* source[(size_t) lanes];
        for (int j = 0; j < lanes; ++j)
            source[j] = inputs[std::min (j, count - 1)];
        for (int start = 0; start < n; start += chunk)
        {
            const int m = std::min (chunk, n - start);
            alignas (64) double frame[(size_t) chunk][(size_t) lanes];
            const auto gather = [&] (int t) V19_KERNEL {
#pragma GCC unroll 24
                for (int j = 0; j < lanes; ++j)
                    frame[t][j] = source[j][start + t];
            };
            const auto addSquares = [&] (int t) V19_KERNEL {
                double sum = power[start + t];
                for (int j = 0; j < count; ++j)
                    sum += frame[t][j];
                power[start + t] = sum;
            };

            if constexpr (groups > 1)
                for (int t = 0; t < m; ++t)
                    gather (t);
            for (int t = 0; t < m; ++t)
            {
                if constexpr (groups == 1)
                    gather (t);
#pragma GCC unroll 4
                for (int g = 0; g < groups; ++g)
                {
                    double* at = frame[t] + g * width;
                    const V y = bank.highPass[g].process (bank.shelf[g].process (simd::load<V> (at)));
                    simd::store (at, y * y);
                }
                if constexpr (groups == 1)
                    addSquares (t);
            }
            if constexpr (groups > 1)
            {
                int t = 0;
                for (; t + sumsInFlight <= m; t += sumsInFlight)
                {
                    double sum[sumsInFlight];
#pragma GCC unroll 8
                    for (int k = 0; k < sumsInFlight; ++k)
                        sum[k] = power[start + t + k];
                    for (int j = 0; j < count; ++j)
#pragma GCC unroll 8
                        for (int k = 0; k < sumsInFlight; ++k)
                            sum[k] += frame[t + k][j];
#pragma GCC unroll 8
                    for (int k = 0; k < sumsInFlight; ++k)
                        power[start + t + k] = sum[k];
                }
                for (; t < m; ++t)
                    addSquares (t);
            }
        }

        for (int g = 0; g < groups; ++g)
        {
            save (bank.shelf[g], shelves + g * width, count - g * width);
            save (bank.highPass[g], highPasses + g * width, count - g * width);
        }
    }
};

namespace
{
constexpr int groupsPerPass = 3;

template <typename V>
V19_ALWAYS_INLINE void addPowersWith (const double* const* inputs, KWeightingFilter* const* filters, int count, int n,
                                      double* power) noexcept
{
    constexpr int width = simd::widthOf<V>;
    for (int first = 0; first < count; first += groupsPerPass * width)
    {
        const int here = std::min (groupsPerPass * width, count - first);
        const int groups = (here + width - 1) / width;
        if (groups == 3)
            KWeightingLanes<V, 3>::run (inputs + first, filters + first, here, n, power);
        else if (groups == 2)
            KWeightingLanes<V, 2>::run (inputs + first, filters + first, here, n, power);
        else
            KWeightingLanes<V, 1>::run (inputs + first, filters + first, here, n, power);
    }
}
} // namespace

void KWeightingFilter::addPowers (SimdLevel level, const double* const* inputs, KWeightingFilter* const* filters,
                                  int count, int n, double* power) noexcept
{
    simd::dispatch (level, [&] (auto w) V19_KERNEL {
        addPowersWith<simd::VectorOf<decltype (w)>> (inputs, filters, count, n, power);
    });
}
