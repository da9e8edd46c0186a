#include "engine/StaticSoftKneeStage.h"
#include "engine/DecibelMath.h"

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

void StaticSoftKneeStage::process (juce::AudioBuffer<double>& signal, int n) noexcept
{
    n = std::min (n, signal.getNumSamples());
    double m = (double) maxGainReduction;
    for (int c = 0; c < signal.getNumChannels(); ++c)
    {
        double* x = signal.getWritePointer (c);
        for (int i = 0; i < n; ++i)
        {
            const double a = std::abs (x[i]);
            if (a < 1e-20)
                continue;
            const double level = decibelsFloor150 (a);
            if (level <= kneeLow)
                continue;
            const double over = level - kneeLow;
            const double r = level >= kneeHigh ? level - (double) threshold : over * over * kneeScale;
            if (r > 0.0)
            {
                x[i] *= gainOfNegativeDb (r);
                m = std::max (m, r);
            }
        }
    }
    if ((float) m > maxGainReduction)
        maxGainReduction = (float) m;
}
