#include "engine/SoftKneePeakStage.h"
#include "engine/GripKernel.h"
#include "engine/VectorDecibels.h"

#include <algorithm>
#include <cmath>

SoftKneePeakStage::SoftKneePeakStage() = default;

void SoftKneePeakStage::prepare (double rateHz, const std::vector<int>& measuredChannels)
{
    rate = rateHz;
    channels = measuredChannels;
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
    return gripKneeCurve (level, threshold, 6.0 * kneeFactor);
}

void SoftKneePeakStage::setSimdLevel (SimdLevel wanted) noexcept
{
    simdLevel = usableSimdLevel (wanted);
}

void SoftKneePeakStage::process (juce::AudioBuffer<double>& signal, int n, float* grOut, const double* detector,
                                 DetectorFollower* follower) noexcept
{
    n = std::min (n, signal.getNumSamples());
    if (detector == nullptr)
        follower = nullptr;
    if (channels.empty() || signal.getNumChannels() == 0)
    {
        if (grOut != nullptr)
            std::fill (grOut, grOut + std::max (0, n), 0.0f);
        if (follower != nullptr)
            followDetector (simdLevel, *follower, detector, n);
        return;
    }

    double* taken[maxDetectedChannels];
    int count = 0;
    const auto listed = std::min (channels.size(), (size_t) maxDetectedChannels);
    for (size_t i = 0; i < listed; ++i)
        if (channels[i] >= 0 && channels[i] < signal.getNumChannels())
            taken[count++] = signal.getWritePointer (channels[i]);

    GripRun run { taken, count, threshold, 6.0 * kneeFactor, attackPole, releasePole,
                  envelopeDb, (double) maxGainReduction,
                  simd::magnitudeSafelyBelow (threshold - (6.0 * kneeFactor) / 2.0), detector, follower };
    for (int start = 0; start < n; start += GripRun::chunkLength)
        limitGripChunk (simdLevel, run, start, std::min (GripRun::chunkLength, n - start),
                        grOut != nullptr ? grOut + start : nullptr);
    envelopeDb = run.envelope;
    maxGainReduction = std::max (maxGainReduction, (float) run.maximum);
}

void SoftKneePeakStage::reset() noexcept
{
    envelopeDb = 0.0;
    maxGainReduction = 0.0f;
}
