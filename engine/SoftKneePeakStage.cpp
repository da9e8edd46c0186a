#include "engine/SoftKneePeakStage.h"
#include "engine/DecibelMath.h"

#include <algorithm>
#include <cmath>

SoftKneePeakStage::SoftKneePeakStage() = default;

void SoftKneePeakStage::prepare (double rateHz, const std::vector<int>& measuredChannels)
{
    rate = rateHz;
    channels = measuredChannels;
    grState.resize (1);
    attackPole = std::exp (-1.0 / (rate * 0.01 * 0.001));
    maxGainReduction = 0.0f;
}

void SoftKneePeakStage::setGrip (float grip, float ceilingDb) noexcept
{
    threshold = (double) ceilingDb - 6.0 * (double) grip;
    kneeFactor = 0.8 - 0.6000000000000001 * (double) grip;
    releasePole = std::exp (-1.0 / ((50.0 - 45.0 * (double) grip) * rate * 0.001));
}

double SoftKneePeakStage::kneeCurve (double level) const noexcept
{
    const double width = 6.0 * kneeFactor;
    if (level <= threshold - width / 2.0)
        return 0.0;
    if (level >= threshold + width / 2.0)
        return level - threshold;
    const double over = level - threshold + width / 2.0;
    return over * over / (2.0 * width);
}

void SoftKneePeakStage::process (juce::AudioBuffer<double>& signal, int n, float* grOut) noexcept
{
    n = std::min (n, signal.getNumSamples());
    if (channels.empty() || signal.getNumChannels() == 0)
    {
        if (grOut != nullptr)
            std::fill (grOut, grOut + std::max (0, n), 0.0f);
        return;
    }

    double* taken[maxDetectedChannels];
    int count = 0;
    const auto listed = std::min (channels.size(), (size_t) maxDetectedChannels);
    for (size_t i = 0; i < listed; ++i)
        if (channels[i] >= 0 && channels[i] < signal.getNumChannels())
            taken[count++] = signal.getWritePointer (channels[i]);

    double s = grState.empty() ? 0.0 : grState[0];
    double m = (double) maxGainReduction;
    for (int i = 0; i < n; ++i)
    {
        double d = 0.0;
        for (int c = 0; c < count; ++c)
            d = std::max (d, std::abs (taken[c][i]));
        const double level = decibelsFloor150 (d);
        const double g = kneeCurve (level);
        s = g + (s - g) * (g > s ? attackPole : releasePole);
        s = std::max (s, 0.0);
        if (grOut != nullptr)
            grOut[i] = (float) s;
        if (s > 0.001)
        {
            const double gain = gainOfNegativeDb (s);
            for (int c = 0; c < count; ++c)
                taken[c][i] *= gain;
            m = std::max (m, s);
        }
    }
    if (! grState.empty())
        grState[0] = s;
    maxGainReduction = std::max (maxGainReduction, (float) m);
}

void SoftKneePeakStage::reset() noexcept
{
    std::fill (grState.begin(), grState.end(), 0.0);
    maxGainReduction = 0.0f;
}
