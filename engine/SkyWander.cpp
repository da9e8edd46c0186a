#include "engine/SkyWander.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

double clampedEnergy (float energy) noexcept { return (double) std::clamp (energy, 0.0f, 1.0f); }
} // namespace

double SkyWander::amountFor (float energy) noexcept { return 0.3 * clampedEnergy (energy); }

double SkyWander::depthFactorFor (float energy) noexcept { return 0.05 + 0.45 * clampedEnergy (energy); }

double SkyWander::offsetDb (double u, double amountValue, double depth) noexcept
{
    return (std::sin (0.17 * u) + std::sin (0.11 * u) + std::sin (0.23 * u)) / 3.0 * (amountValue / 0.3 * depth);
}

void SkyWander::setAmount (float energy) noexcept
{
    depthFactor = depthFactorFor (energy);
    amount = amountFor (energy);
}

float SkyWander::wander (float valueDb, double elapsedSeconds) noexcept
{
    phase += std::max (elapsedSeconds, 0.0);
    lastOffset = offsetDb (twoPi * phase, amount, depthFactor);
    return (float) ((double) valueDb + lastOffset);
}

void SkyWander::reset() noexcept
{
    phase = 0.0;
    lastOffset = 0.0;
}
