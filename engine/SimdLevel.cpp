#include "engine/SimdLevel.h"

SimdLevel supportedSimdLevel() noexcept
{
#if (defined(__x86_64__) || defined(__i386__)) && ! defined(V19_PLAIN_KERNELS)
    static const SimdLevel level = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma") ? SimdLevel::avx2 : SimdLevel::plain;
    }();
    return level;
#else
    return SimdLevel::plain;
#endif
}

SimdLevel usableSimdLevel (SimdLevel wanted) noexcept
{
    return wanted == SimdLevel::avx2 ? supportedSimdLevel() : SimdLevel::plain;
}
