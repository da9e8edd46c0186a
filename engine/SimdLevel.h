#pragma once

// The vector width of the audio kernels. The shipping build targets plain x86-64 (SSE2);
// wider kernels are compiled for AVX2 alongside and chosen at run time when the processor
// has it. Every kernel does the same per-sample arithmetic at either width, with no fused
// multiply-add, so both give the same bits and results do not depend on the machine.
enum class SimdLevel
{
    plain,
    avx2
};

// The widest level this processor runs (checked once).
SimdLevel supportedSimdLevel() noexcept;

// `wanted`, lowered to what this processor runs (tests use it to run the plain path).
SimdLevel usableSimdLevel (SimdLevel wanted) noexcept;
