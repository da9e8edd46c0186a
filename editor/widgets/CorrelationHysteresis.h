#pragma once

#include <cmath>

// How alarming the stereo correlation is, with hysteresis so the warning does not flicker:
// the warning starts below 0.1 and clears at 0.15; the bad state starts below -0.1 and falls
// back to the warning at -0.05. The loudness panel and the editor's poll share this step.
enum class CorrelationState
{
    normal = 0,
    warning = 1,
    bad = 2
};

// The next state for `correlation` (-1..1). A NaN correlation leaves the state as it is.
inline CorrelationState nextCorrelationState (CorrelationState state, float correlation) noexcept
{
    switch (state)
    {
        case CorrelationState::normal:
            if (correlation < -0.1f)
                return CorrelationState::bad;
            return correlation < 0.1f ? CorrelationState::warning : CorrelationState::normal;

        case CorrelationState::warning:
            if (correlation >= 0.15f)
                return CorrelationState::normal;
            return correlation < -0.1f ? CorrelationState::bad : CorrelationState::warning;

        case CorrelationState::bad:
            return correlation >= -0.05f ? CorrelationState::warning : CorrelationState::bad;
    }

    return state;
}
