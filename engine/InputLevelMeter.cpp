#include "engine/InputLevelMeter.h"
#include "engine/DecibelMath.h"

void InputLevelMeter::prepare (double sampleRate, int channels)
{
    coefficient = 1.0 - std::exp (-1.0 / (0.3 * sampleRate));
    states.assign ((size_t) std::max (1, channels), 0.0);
}

void InputLevelMeter::reset() noexcept
{
    std::fill (states.begin(), states.end(), 0.0);
}

bool InputLevelMeter::process (const juce::AudioBuffer<double>& buffer, int n, int channels, float& leftDb,
                               float& rightDb) noexcept
{
    n = std::min (n, buffer.getNumSamples());
    channels = std::min (channels, buffer.getNumChannels());
    if (n < 1 || channels < 1)
        return false;
    // Only a host that sends more channels than prepared gets here with too few states.
    if ((int) states.size() < channels)
        states.resize ((size_t) channels, 0.0);

    const int count = std::min ((int) states.size(), channels);
    for (int c = 0; c < count; ++c)
    {
        const double* x = buffer.getReadPointer (c);
        double state = states[(size_t) c];
        for (int i = 0; i < n; ++i)
            state += (std::abs (x[i]) - state) * coefficient;
        states[(size_t) c] = state;
    }
    leftDb = gainToDecibelsFloor150 (states[0]);
    rightDb = gainToDecibelsFloor150 (count > 1 ? states[1] : states[0]);
    return true;
}
