#include "engine/SkyLevelFollower.h"
#include "engine/SimdDispatch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace
{
constexpr double silentPower = 1e-20;

// Host samples per pass of the vector form: the filters run over them first, then the sums and
// means, so that each serial chain sets the pace of its own loop.
constexpr int passLength = 32;

// One biquad in transposed direct form II on a vector of channels, with KWeightingFilter's
// operations.
template <typename V>
V19_ALWAYS_INLINE V biquad (const BiquadCoefficients& c, V x, V& s1, V& s2) noexcept
{
    const V y = c.b0 * x + s1;
    s1 = c.b1 * x - c.a1 * y + s2;
    s2 = c.b2 * x - c.a2 * y;
    return y;
}

// The follower over `length` samples of `count` channels in `groups` vectors; state and means
// carried in and out.
template <typename V, int groups>
V19_ALWAYS_INLINE void followWith (const double* const* channels, int count, int first, int length,
                                   const BiquadCoefficients& shelf, const BiquadCoefficients& highPass, double* state,
                                   int stride, double weight, double windowCoefficient, double coefficient50ms,
                                   double& kMean, double& mean50ms) noexcept
{
    using namespace simd;
    constexpr int width = widthOf<V>;
    constexpr size_t lanes = (size_t) (groups * width);
    V s[4][(size_t) groups];
    for (int v = 0; v < 4; ++v)
        for (int g = 0; g < groups; ++g)
            s[v][g] = load<V> (state + v * stride + g * width);

    // Rows of one sample across the lanes, two passes' worth: the filters of one pass run in
    // the same loop as the sums and means of the pass before, so that the two serial chains
    // overlap. Lanes past count stay silent.
    double x[2][passLength * lanes], squareK[2][passLength * lanes], squareRaw[2][passLength * lanes];
    // (the last vector of each row that a pass fills, whole: the gathers fill its lanes below
    // count afterwards; passes alternate between the two)
    for (int half = 0; half < 2 && count < (int) lanes; ++half)
        for (size_t i = 0; i < (size_t) std::clamp (length - half * passLength, 0, passLength); ++i)
            store (x[half] + i * lanes + (size_t) ((groups - 1) * width), V {});
    double k = kMean, raw = mean50ms;

    const auto gather = [&] (int pass, int n) V19_KERNEL {
        double* rows = x[pass & 1];
        for (int j = 0; j < count; ++j)
        {
            const double* in = channels[j] + first + pass * passLength;
            for (int i = 0; i < n; ++i)
                rows[(size_t) i * lanes + (size_t) j] = in[i];
        }
    };
    const auto filter = [&] (int pass, int i) V19_KERNEL {
        const size_t row = (size_t) i * lanes;
        for (int g = 0; g < groups; ++g)
        {
            const size_t at = row + (size_t) (g * width);
            const V in = load<V> (x[pass & 1] + at);
            const V y = biquad<V> (highPass, biquad<V> (shelf, in, s[0][g], s[1][g]), s[2][g], s[3][g]);
            store (squareK[pass & 1] + at, y * y);
            store (squareRaw[pass & 1] + at, in * in);
        }
    };
    // sums in channel order, as the scalar form adds them
    const auto sum = [&] (int pass, int i) V19_KERNEL {
        const double* rowK = squareK[pass & 1] + (size_t) i * lanes;
        const double* rowRaw = squareRaw[pass & 1] + (size_t) i * lanes;
        double sumK = rowK[0], sumRaw = rowRaw[0];
        for (int j = 1; j < count; ++j)
        {
            sumK += rowK[j];
            sumRaw += rowRaw[j];
        }
        k += (weight * sumK - k) * windowCoefficient;
        raw += (weight * sumRaw - raw) * coefficient50ms;
    };

    const int passes = (length + passLength - 1) / passLength;
    const auto lengthOf = [&] (int pass) { return std::min (passLength, length - pass * passLength); };
    for (int pass = 0; pass <= passes; ++pass)
    {
        const int n = pass < passes ? lengthOf (pass) : 0;
        const int before = pass > 0 ? lengthOf (pass - 1) : 0; // never shorter than n
        if (n > 0)
            gather (pass, n);
        int i = 0;
        for (; i < n && i < before; ++i)
        {
            filter (pass, i);
            sum (pass - 1, i);
        }
        for (; i < n; ++i)
            filter (pass, i);
        for (; i < before; ++i)
            sum (pass - 1, i);
    }
    kMean = k;
    mean50ms = raw;
    for (int v = 0; v < 4; ++v)
        for (int g = 0; g < groups; ++g)
            store (state + v * stride + g * width, s[v][g]);
}

template <typename V, int... groupCounts>
V19_ALWAYS_INLINE bool followInGroups (std::integer_sequence<int, groupCounts...>, int groups, const double* const* channels,
                                       int count, int first, int length, const BiquadCoefficients& shelf,
                                       const BiquadCoefficients& highPass, double* state, int stride, double weight,
                                       double windowCoefficient, double coefficient50ms, double& kMean,
                                       double& mean50ms) noexcept
{
    return ((groups == groupCounts + 1
             && (followWith<V, groupCounts + 1> (channels, count, first, length, shelf, highPass, state, stride, weight,
                                                 windowCoefficient, coefficient50ms, kMean, mean50ms),
                 true))
            || ...);
}

double clampTau (double seconds) noexcept
{
    return std::clamp (seconds, SkyLevelFollower::minTauSeconds, SkyLevelFollower::maxTauSeconds);
}

// Exactly equal, or (both finite) apart by at most the smallest normal double or by at most the
// larger magnitude times the double epsilon.
bool approximatelyEqual (double a, double b) noexcept
{
    if (a == b)
        return true;
    if (! std::isfinite (a) || ! std::isfinite (b))
        return false;
    const double difference = std::abs (a - b);
    return difference <= DBL_MIN || difference <= std::max (std::abs (a), std::abs (b)) * DBL_EPSILON;
}
} // namespace

SkyLevelFollower::SkyLevelFollower()
{
    updateWindowCoefficient();
    update50msCoefficient();
    updateTauRates();
}

void SkyLevelFollower::prepare (double newSampleRate, const ChannelInfo& channels)
{
    sampleRate = newSampleRate;
    channelList = channels.measuredChannels;

    KWeightingFilter design;
    design.prepare (sampleRate, KWeightingDesign::limiterFollower);
    shelf = design.shelfCoefficients();
    highPass = design.highPassCoefficients();
    // whole vectors of the widest width past the last channel
    stride = ((int) channelList.size() + 7) / 8 * 8;
    filterState.assign ((size_t) (4 * stride), 0.0);

    channelWeight = channelList.empty() ? 0.0 : 1.0 / (double) channelList.size();
    updateWindowCoefficient();
    update50msCoefficient();
    updateTauRates();
    reset();
}

void SkyLevelFollower::setInterval (double seconds) noexcept
{
    if (! (seconds > 0.0))
        return;
    interval = seconds;
    updateTauRates();
}

void SkyLevelFollower::setSimdLevel (SimdLevel wanted) noexcept
{
    simdLevel = usableSimdLevel (wanted);
}

void SkyLevelFollower::process (const juce::AudioBuffer<double>& buffer, int start, int count) noexcept
{
    takeTauRequest();

    // Only samples that exist are consumed.
    const int first = std::max (start, 0);
    const int end = std::min (start + std::max (count, 0), buffer.getNumSamples());
    if (end <= first || channelList.empty())
        return;
    const int numChannels = buffer.getNumChannels();
    const double* const* channels = buffer.getArrayOfReadPointers();
    const int entries = (int) channelList.size();

    const double* listed[maxVectorChannels];
    bool allThere = entries <= maxVectorChannels;
    for (int j = 0; j < entries && allThere; ++j)
    {
        const int channel = channelList[(size_t) j];
        allThere = channel >= 0 && channel < numChannels;
        if (allThere)
            listed[j] = channels[channel];
    }
    if (! allThere)
    {
        processScalar (channels, numChannels, first, end);
        return;
    }

    simd::dispatch (simdLevel, [&] (auto w) V19_KERNEL {
        using V = simd::VectorOf<decltype (w)>;
        const int groups = (entries + simd::widthOf<V> - 1) / simd::widthOf<V>;
        followInGroups<V> (std::make_integer_sequence<int, maxVectorChannels / simd::widthOf<V>> {}, groups, listed,
                           entries, first, end - first, shelf, highPass, filterState.data(), stride, channelWeight,
                           windowCoefficient, coefficient50ms, kMean, mean50ms);
    });
}

void SkyLevelFollower::processScalar (const double* const* channels, int numChannels, int first, int end) noexcept
{
    const size_t numEntries = channelList.size();
    double* state = filterState.data();
    for (int i = first; i < end; ++i)
    {
        double sumK = 0.0, sumRaw = 0.0;
        for (size_t j = 0; j < numEntries; ++j)
        {
            const int channel = channelList[j];
            if (channel < 0 || channel >= numChannels)
                continue;
            const double x = channels[channel][i];
            const double y = biquad (highPass, biquad (shelf, x, state[j], state[(size_t) stride + j]),
                                     state[(size_t) (2 * stride) + j], state[(size_t) (3 * stride) + j]);
            sumK += y * y;
            sumRaw += x * x;
        }
        kMean += (channelWeight * sumK - kMean) * windowCoefficient;
        mean50ms += (channelWeight * sumRaw - mean50ms) * coefficient50ms;
    }
}

float SkyLevelFollower::getLoudness() const noexcept
{
    if (kMean <= silentPower)
        return (float) -140.691;
    return (float) (10.0 * std::log10 (kMean) - 0.691);
}

float SkyLevelFollower::getLevelDb() const noexcept
{
    if (mean50ms <= silentPower)
        return -140.0f;
    return (float) (10.0 * std::log10 (mean50ms));
}

void SkyLevelFollower::adaptTau (float longRateDbPerSecond, float foresight) noexcept
{
    takeTauRequest();

    // A window of 40 dB worth of the current rise: 3 s up to 13.3 dB/s, 0.3 s from 133.3 dB/s.
    const double m = clampTau (1.0 / std::max (std::abs ((double) longRateDbPerSecond) / 40.0, 0.25));
    tauTarget = 1.0 + (double) std::clamp (foresight, 0.0f, 1.0f) * (m - 1.0);
    tau += (tauTarget - tau) * (tau > tauTarget ? fallRate : riseRate);
    tau = clampTau (tau);
    updateWindowCoefficient();
}

double SkyLevelFollower::requestedTau (float seconds) noexcept
{
    // std::clamp passes a NaN through; a non-finite request means the default window.
    return clampTau (std::isfinite (seconds) ? (double) seconds : 1.0);
}

void SkyLevelFollower::setTau (float seconds) noexcept
{
    tauRequest.store (requestedTau (seconds), std::memory_order_release);
}

void SkyLevelFollower::takeTauRequest() noexcept
{
    // a plain load first: the exchange is a locked instruction, and requests are rare
    if (tauRequest.load (std::memory_order_relaxed) == noTauRequest)
        return;
    const double requested = tauRequest.exchange (noTauRequest, std::memory_order_acquire);
    if (requested != noTauRequest)
        applyTau (requested);
}

void SkyLevelFollower::applyTau (double seconds) noexcept
{
    if (approximatelyEqual (seconds, tau))
        return;
    tau = seconds;
    tauTarget = seconds;
    updateWindowCoefficient();
}

void SkyLevelFollower::reset() noexcept
{
    tauRequest.store (noTauRequest, std::memory_order_relaxed);
    std::fill (filterState.begin(), filterState.end(), 0.0);
    kMean = 0.0;
    mean50ms = 0.0;
    tau = 1.0;
    tauTarget = 1.0;
    updateWindowCoefficient();
}

void SkyLevelFollower::updateTauRates() noexcept
{
    if (! (sampleRate > 0.0))
    {
        fallRate = 1.0;
        riseRate = 1.0;
        return;
    }
    fallRate = 1.0 - std::exp (-interval / 0.1);
    riseRate = 1.0 - std::exp (-interval / 0.4);
}

void SkyLevelFollower::update50msCoefficient() noexcept
{
    coefficient50ms = sampleRate > 0.0 ? 1.0 - std::exp (-1.0 / (0.05 * sampleRate)) : 1.0;
}

void SkyLevelFollower::updateWindowCoefficient() noexcept
{
    windowCoefficient = (sampleRate > 0.0 && tau > 0.0) ? 1.0 - std::exp (-1.0 / (sampleRate * tau)) : 1.0;
}
