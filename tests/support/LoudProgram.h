#pragma once

#include "tests/support/ProcessorRig.h"

#include <cmath>

namespace testing_support
{
// A dense, loud stereo program: four partials under a slow swell with bursts every 250 ms,
// peaking near 0 dBFS at level 1, the right channel a little different so correlation stays
// below 1.
inline Signal loudProgram (double sampleRate, double seconds, int channels = 2, double level = 1.0)
{
    const int length = (int) (sampleRate * seconds);
    Signal signal ((size_t) channels, std::vector<double> ((size_t) length));
    const double twoPi = juce::MathConstants<double>::twoPi;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const double swell = 0.6 + 0.4 * std::sin (twoPi * 0.5 * t);
        const double burst = std::fmod (t, 0.25) < 0.03 ? 1.6 : 1.0;
        const double body = 0.35 * std::sin (twoPi * 60.0 * t) + 0.25 * std::sin (twoPi * 220.0 * t)
                            + 0.15 * std::sin (twoPi * 1000.0 * t) + 0.08 * std::sin (twoPi * 3500.0 * t);

        for (int c = 0; c < channels; ++c)
        {
            const double tilt = c % 2 == 1 ? 0.12 * std::sin (twoPi * 440.0 * t + 0.7) : 0.0;
            signal[(size_t) c][(size_t) i] = level * 0.9 * swell * burst * (body + tilt) / 1.6;
        }
    }

    return signal;
}
} // namespace testing_support
