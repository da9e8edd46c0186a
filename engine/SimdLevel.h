#pragma once

// The vector width of the audio kernels. The shipping build targets plain x86-64 (SSE2);
// wider kernels are compiled for AVX2 with fused multiply-add alongside and chosen at run
// time when the processor has both. The wider path rounds differently from the plain one in
// the last bits (a fused multiply-add rounds once), within the limiter's stored reference
// bounds; each path gives the same bits run after run, for any cut of the signal into
// blocks, and in every instance on one machine.
enum class SimdLevel
{
    plain,
    avx2
};

// The widest level this processor runs (checked once).
SimdLevel supportedSimdLevel() noexcept;

// `wanted`, lowered to what this processor runs (tests use it to run the plain path).
SimdLevel usableSimdLevel (SimdLevel wanted) noexcept;
