#include "engine/LinearGainRamp.h"

void LinearGainRamp::process (juce::AudioBuffer<double>& buffer, int channels, int n, float targetGain) noexcept
{
    channels = juce::jlimit (0, buffer.getNumChannels(), channels);
    n = juce::jlimit (0, buffer.getNumSamples(), n);

    const double t = (double) targetGain;
    if (t != target)
    {
        target = t;
        step = std::abs (t - current) * rate;
    }

    if (current == target)
    {
        if (std::abs (targetGain - 1.0f) > 1e-6f && ! buffer.hasBeenCleared())
            for (int c = 0; c < channels; ++c)
                juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), target, n);
        return;
    }

    double* channelData[64];
    const int count = std::min (channels, 64);
    for (int c = 0; c < count; ++c)
        channelData[c] = buffer.getWritePointer (c);
    // Rounding in the summed steps would leave a last step of about 1e-16 one sample after
    // the ramp's length; land when the rest is within a hair of one step.
    const double landing = step * (1.0 + 1e-9);
    for (int i = 0; i < n; ++i)
    {
        const double rest = target - current;
        current = std::abs (rest) <= landing ? target : current + (rest > 0.0 ? step : -step);
        for (int c = 0; c < count; ++c)
            channelData[c][i] *= current;
    }
}
