#include "engine/SimdLevel.h"

SimdLevel supportedSimdLevel() noexcept
{
#if (defined(__x86_64__) || defined(__i386__)) && ! defined(V19_PLAIN_KERNELS)
    static const SimdLevel level = [] {
        __builtin_cpu_init();
        // libgcc's checks include the operating system's saving of the wider registers.
        if (! (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma")))
            return SimdLevel::plain;
 #if V19_EMULATE_WIDE_KERNELS
        return SimdLevel::avx512; // the 8-wide kernels are compiled for AVX2 in this build
 #else
        return __builtin_cpu_supports ("avx512f") ? SimdLevel::avx512 : SimdLevel::avx2;
 #endif
    }();
    return level;
#else
    return SimdLevel::plain;
#endif
}

SimdLevel usableSimdLevel (SimdLevel wanted) noexcept
{
    const auto supported = supportedSimdLevel();
    return (int) wanted < (int) supported ? wanted : supported;
}

const char* simdLevelName (SimdLevel level) noexcept
{
    switch (level)
    {
        case SimdLevel::plain: return "plain";
        case SimdLevel::avx2: return "AVX2";
        case SimdLevel::avx512: return "AVX-512F";
    }
    return "?";
}
