#include "engine/SkyStep.h"

#include "engine/SkyLevelFollower.h"
#include "engine/SkyReferenceSmoother.h"
#include "engine/SkyWander.h"
#include "engine/SlopeDetector.h"

#include <algorithm>

namespace SkyStep
{
float target (float loudness, float ceilingDb, bool gateOpen, float slopeTerm, SkyWander& wander, double stepSeconds) noexcept
{
    if (! gateOpen)
        return 0.0f;
    const float overCeiling = std::max (0.0f, loudness + loudnessCeilingBelowPeakDb - ceilingDb);
    return std::max (0.0f, wander.wander (overCeiling, stepSeconds) + std::min (slopeTerm, maxSlopeTermDb));
}

float run (SkyLevelFollower& follower, SlopeDetector& slope, SkyWander& wander, SkyReferenceSmoother& smoother,
           const Input& in) noexcept
{
    follower.process (in.gainedInput, in.firstSample, in.numSamples);
    follower.adaptTau ((float) slope.getLongRate(), in.foresight);

    const float loudness = follower.getLoudness();
    const bool gateOpen = follower.isGateOpen();
    const float slopeTerm = slope.takeAverageB (in.foresight);

    return smoother.process (in.anchorDb, target (loudness, in.ceilingDb, gateOpen, slopeTerm, wander, in.stepSeconds));
}
} // namespace SkyStep
