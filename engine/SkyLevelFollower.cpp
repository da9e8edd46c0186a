#include "engine/SkyLevelFollower.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr double silentPower = 1e-20;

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

    filters.clear();
    filters.resize (channelList.size());
    for (auto& filter : filters)
        filter.prepare (sampleRate, KWeightingDesign::limiterFollower);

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

void SkyLevelFollower::process (const juce::AudioBuffer<double>& buffer, int start, int count) noexcept
{
    takeTauRequest();

    // Only samples that exist are consumed.
    const int first = std::max (start, 0);
    const int end = std::min (start + std::max (count, 0), buffer.getNumSamples());
    const int numChannels = buffer.getNumChannels();
    const double* const* channels = buffer.getArrayOfReadPointers();
    const size_t numEntries = channelList.size();

    for (int i = first; i < end; ++i)
    {
        double sumK = 0.0, sumRaw = 0.0;
        for (size_t j = 0; j < numEntries; ++j)
        {
            const int channel = channelList[j];
            if (channel < 0 || channel >= numChannels)
                continue;
            const double x = channels[channel][i];
            const double y = filters[j].processSample (x);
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

void SkyLevelFollower::setTau (float seconds) noexcept
{
    // std::clamp passes a NaN through; a non-finite request means the default window.
    const double requested = std::isfinite (seconds) ? (double) seconds : 1.0;
    tauRequest.store (clampTau (requested), std::memory_order_release);
}

void SkyLevelFollower::takeTauRequest() noexcept
{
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
    for (auto& filter : filters)
        filter.reset();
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
