#pragma once

#include <atomic>

// The audio thread's view of the parameters: one float per parameter, in the parameter's own
// units. The parameter listener writes a slot with an atomic exchange (message or host
// thread); the audio thread and the text functions only load it. Relaxed order is enough:
// each slot is an independent value.
struct ParameterCache
{
    std::atomic<float> cachedGain { 0.0f };
    std::atomic<float> cachedComposure { 50.0f };
    std::atomic<float> cachedGrip { 50.0f };
    std::atomic<float> cachedEnergy { 50.0f };
    std::atomic<float> cachedForesight { 50.0f };
    std::atomic<float> cachedCeiling { -1.0f };
    std::atomic<float> cachedTrim { 0.0f };
    std::atomic<float> cachedBypass { 0.0f };
    std::atomic<float> cachedMatch { 0.0f };
    std::atomic<float> cachedGainReduction { 0.0f };

    static float load (const std::atomic<float>& slot) noexcept { return slot.load (std::memory_order_relaxed); }
};
