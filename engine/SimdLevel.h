#pragma once

// The vector width of the audio kernels. The shipping build targets plain x86-64 (SSE2);
// wider kernels are compiled for AVX2 with fused multiply-add and for AVX-512F alongside, and
// the widest the processor has is chosen at run time. The wider paths round differently from
// the plain one in the last bits (a fused multiply-add rounds once), within the limiter's
// stored reference bounds; AVX2 and AVX-512F do the same arithmetic per lane, so they give the
// same bits. Each path gives the same bits run after run, for any cut of the signal into
// blocks, and in every instance on one machine.
enum class SimdLevel
{
    plain, // SSE2, 2 lanes
    avx2,  // AVX2 with fused multiply-add, 4 lanes
    avx512 // AVX-512F, 8 lanes
};

// Every level, narrowest first.
inline constexpr SimdLevel allSimdLevels[] = { SimdLevel::plain, SimdLevel::avx2, SimdLevel::avx512 };

// The widest level this processor runs (checked once).
SimdLevel supportedSimdLevel() noexcept;

// `wanted`, lowered to what this processor runs (tests use it to run the narrower paths).
SimdLevel usableSimdLevel (SimdLevel wanted) noexcept;

// What a level is called in test and benchmark output: "plain", "AVX2", "AVX-512F".
const char* simdLevelName (SimdLevel level) noexcept;
