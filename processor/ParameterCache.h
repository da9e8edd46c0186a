#pragma once

#include <atomic>

// The audio thread's view of the parameters: one float per parameter, in the parameter's own
// units. The parameter listener writes a slot with an atomic exchange (message or host
// thread); the audio thread and the text functions only load it. Relaxed order is enough:
// each slot is an independent value. The slots start at the parameters' defaults
// (processor/ParameterTable.h, which also says which slot belongs to which parameter).
struct ParameterCache
{
    ParameterCache() noexcept;

    std::atomic<float> cachedGain {};
    std::atomic<float> cachedComposure {};
    std::atomic<float> cachedGrip {};
    std::atomic<float> cachedEnergy {};
    std::atomic<float> cachedForesight {};
    std::atomic<float> cachedCeiling {};
    std::atomic<float> cachedTrim {};
    std::atomic<float> cachedBypass {};
    std::atomic<float> cachedMatch {};
    std::atomic<float> cachedGainReduction {};

    static float load (const std::atomic<float>& slot) noexcept { return slot.load (std::memory_order_relaxed); }
};
