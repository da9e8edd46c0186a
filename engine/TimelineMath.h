#pragma once

#include <cstdint>

// Integer arithmetic on host timeline positions and ring indices, which may be negative:
// division rounds toward minus or plus infinity, never toward zero, and the modulo is never
// negative.
namespace timeline
{
inline constexpr std::int64_t floorDiv (std::int64_t a, std::int64_t b) noexcept
{
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

inline constexpr std::int64_t ceilDiv (std::int64_t a, std::int64_t b) noexcept
{
    return -floorDiv (-a, b);
}

inline constexpr std::int64_t positiveModulo (std::int64_t a, std::int64_t b) noexcept
{
    const std::int64_t r = a % b;
    return r < 0 ? r + b : r;
}

// Samples per Key Link timeline block.
inline constexpr int linkBlockSamples = 512;
} // namespace timeline
