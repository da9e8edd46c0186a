#include "engine/GainReductionHold.h"

#include <algorithm>
#include <cmath>

void GainReductionHold::prepare (double sampleRate) noexcept
{
    holdLength = (int) std::lround (0.5 * sampleRate);
    fallPerSample = sampleRate > 0.0 ? (float) (20.0 / sampleRate) : 0.0f;
    clear();
}

void GainReductionHold::clear() noexcept
{
    holdValue = 0.0f;
    holdCounter = 0;
    sustainedReadout.store (0.0f, std::memory_order_relaxed);
    peakReadout.store (0.0f, std::memory_order_relaxed);
    maximum.store (0.0f, std::memory_order_relaxed);
}

void GainReductionHold::update (float sustainedDb, float peakDb, int n) noexcept
{
    const float total = sustainedDb + peakDb;
    float current = maximum.load (std::memory_order_relaxed);
    while (total > current && ! maximum.compare_exchange_weak (current, total, std::memory_order_relaxed))
    {
    }

    sustainedReadout.store (std::max (sustainedDb, 0.0f), std::memory_order_relaxed);
    const float f = std::max (peakDb, 0.0f);

    if (holdValue <= f)
    {
        holdValue = f;
        holdCounter = holdLength;
    }
    else if (holdCounter >= n)
    {
        holdCounter -= n;
    }
    else
    {
        holdValue -= (float) (n - holdCounter) * fallPerSample;
        holdCounter = 0;
        if (holdValue < f)
            holdValue = f;
        if (holdValue < 0.0f)
            holdValue = 0.0f;
    }

    peakReadout.store (holdValue, std::memory_order_relaxed);
}
