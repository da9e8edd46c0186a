#include "engine/GainReductionParameterFeed.h"

#include <cmath>

void GainReductionParameterFeed::prepare (double sampleRate) noexcept
{
    // nearbyint rounds to nearest with ties to even under the default rounding mode
    period = std::max (1, (int) std::nearbyint (0.05 * sampleRate));
    counter = 0;
}

float GainReductionParameterFeed::valueFor (float gainReductionDb) noexcept
{
    const float gr = juce::jlimit (0.0f, maximumDb, std::isnan (gainReductionDb) ? 0.0f : gainReductionDb);
    return juce::jlimit (0.0f, 1.0f, 1.0f - std::pow (10.0f, -gr / 20.0f));
}

void GainReductionParameterFeed::update (int n, bool bypassed, float sustainedDb, float peakDb) noexcept
{
    if (target == nullptr)
        return;
    counter += n;
    if (counter < period)
        return;
    counter = 0;

    const float value = valueFor (bypassed ? 0.0f : sustainedDb + peakDb);
    float last = lastSent.load (std::memory_order_relaxed);
    if (std::abs (value - last) > 1e-5f && lastSent.compare_exchange_strong (last, value, std::memory_order_relaxed))
    {
        // Lock: JUCE takes the parameter's own listener lock here. This and the wrapper's
        // callback lock are the only locks the audio thread takes.
        target->send (value);
    }
}
