#include "engine/StaticSoftKneeStage.h"
#include "engine/CeilingKernel.h"
#include "engine/VectorDecibels.h"

#include <algorithm>

StaticSoftKneeStage::StaticSoftKneeStage()
{
    updateKnee();
}

void StaticSoftKneeStage::setThreshold (float thresholdDb) noexcept
{
    threshold = thresholdDb;
    updateKnee();
}

void StaticSoftKneeStage::updateKnee() noexcept
{
    kneeLow = (double) threshold - kneeWidth / 2.0;
    kneeHigh = (double) threshold + kneeWidth / 2.0;
    kneeScale = kneeWidth > 0.0 ? 1.0 / (2.0 * kneeWidth) : 1.0;
}

void StaticSoftKneeStage::setSimdLevel (SimdLevel wanted) noexcept
{
    simdLevel = usableSimdLevel (wanted);
}

void StaticSoftKneeStage::process (juce::AudioBuffer<double>& signal, int n) noexcept
{
    n = std::min (n, signal.getNumSamples());
    if (n <= 0)
        return;
    const CeilingKnee knee { (double) threshold, kneeLow, kneeHigh, kneeScale, simd::magnitudeSafelyBelow (kneeLow) };
    double m = (double) maxGainReduction;
    for (int c = 0; c < signal.getNumChannels(); ++c)
        m = limitCeilingChannel (simdLevel, knee, signal.getWritePointer (c), n, m);
    if ((float) m > maxGainReduction)
        maxGainReduction = (float) m;
}
