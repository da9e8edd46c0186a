#include "engine/MatchState.h"

#include <algorithm>
#include <cmath>

float MatchState::shapeDifference (float differenceLu) noexcept
{
    return 18.0f * std::tanh (differenceLu / 18.0f);
}

bool MatchState::capture (const Loudness& now) noexcept
{
    const bool available = now.bothIntegrated && now.inputIntegrated > -140.0f && now.outputIntegrated > -140.0f;
    const float d = now.inputIntegrated - now.outputIntegrated;
    if (! available || ! std::isfinite (d))
    {
        wetDb.store (0.0f, std::memory_order_relaxed);
        dryDb.store (0.0f, std::memory_order_relaxed);
        return false;
    }

    const float c = shapeDifference (d);
    wetDb.store (std::min (c, 0.0f), std::memory_order_relaxed);
    dryDb.store (std::min (-c, 0.0f), std::memory_order_relaxed);

    const float drift = now.inputShortTerm - now.outputShortTerm;
    const bool driftKnown = now.inputShortTerm > -140.0f && now.outputShortTerm > -140.0f && std::isfinite (drift);
    driftReference.store (driftKnown ? drift : 0.0f, std::memory_order_relaxed);
    return true;
}

void MatchState::clear() noexcept
{
    wetDb.store (0.0f, std::memory_order_relaxed);
    dryDb.store (0.0f, std::memory_order_relaxed);
    driftReference.store (0.0f, std::memory_order_relaxed);
}
