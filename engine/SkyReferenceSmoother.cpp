#include "engine/SkyReferenceSmoother.h"

#include <algorithm>
#include <cmath>

void SkyReferenceSmoother::prepare (double sampleRate, double updateRateHz) noexcept
{
    dt = (float) (1.0 / updateRateHz);
    samplesPerStep = std::max (1, (int) std::round (sampleRate / updateRateHz));
    reset();
}

void SkyReferenceSmoother::reset() noexcept
{
    setState ({});
}

void SkyReferenceSmoother::setResponse (float composure) noexcept
{
    const float x = std::clamp (composure, 0.0f, 1.0f);
    mass = 1.0f;
    targetWeight = x + 0.5f;
    const float w = 6.2831855f * (0.5f - 0.4f * x);
    k = w * w;
    c = 2.0f * std::sqrt (k) * (0.25f * x + 0.6f);
}

float SkyReferenceSmoother::process (float anchorDb, float targetDb) noexcept
{
    v += dt * (k * (anchorDb - y) - c * v + targetWeight * targetGain * (targetDb - y)) / mass;
    y += dt * v;

    if (y < 0.0f)
    {
        y = 0.0f;
        if (v < 0.0f)
            v = 0.0f;
    }

    if (! resyncing && std::abs (targetDb - y) > resyncThresholdDb)
    {
        resyncing = true;
        resyncStart = y;
        resyncEnd = targetDb;
        resyncCount = 0;
    }

    if (resyncing)
    {
        ++resyncCount;
        v = 0.0f;
        const float r = std::min ((float) resyncCount / (float) resyncSteps, 1.0f);
        y = resyncStart + (resyncEnd - resyncStart) * r;
        if (r >= 1.0f)
            resyncing = false;
    }

    if (y < 0.0f)
    {
        y = 0.0f;
        if (v < 0.0f)
            v = 0.0f;
    }

    return y;
}

SkyReferenceSmoother::State SkyReferenceSmoother::getState() const noexcept
{
    return { y, v, resyncing, resyncStart, resyncEnd, resyncCount };
}

void SkyReferenceSmoother::setState (const State& s) noexcept
{
    y = s.output;
    v = s.velocity;
    resyncing = s.resyncing;
    resyncStart = s.resyncStart;
    resyncEnd = s.resyncEnd;
    resyncCount = s.resyncCount;
}
