#pragma once

#include "engine/SimdVector.h"

#include <cstddef>
#include <utility>

// Square transposes between planar channels and a group of channels held interleaved (one
// vector = one time step of widthOf<V> channels). Pure data movement: no value changes.
// Inlined into the kernel that calls them, so they take its instruction set.
namespace channel_transpose
{
// The pair (a, b) of rows i and i + h with bit h of their block positions swapped: a keeps
// its lanes without bit h and takes b's from the lane h below; b the other way round.
template <int h, typename V, int... lane>
V19_ALWAYS_INLINE void swapBlocks (V& a, V& b, std::integer_sequence<int, lane...>) noexcept
{
    constexpr int width = (int) sizeof...(lane);
    const V low = __builtin_shufflevector (a, b, ((lane & h) != 0 ? width + (lane ^ h) : lane)...);
    const V high = __builtin_shufflevector (a, b, ((lane & h) != 0 ? width + lane : (lane ^ h))...);
    a = low;
    b = high;
}

template <int h, typename V, int... row>
V19_ALWAYS_INLINE void swapStep (V* rows, std::integer_sequence<int, row...>) noexcept
{
    constexpr int width = simd::widthOf<V>;
    ((void) ((row & h) == 0 ? (swapBlocks<h> (rows[row], rows[row + h], std::make_integer_sequence<int, width> {}), 0) : 0), ...);
}

// rows[i][l] becomes rows[l][i]: one swap of the blocks at each scale (log2 width steps of
// width shuffles).
template <typename V>
V19_ALWAYS_INLINE void transpose (V* rows) noexcept
{
    constexpr int width = simd::widthOf<V>;
    static_assert (width == 2 || width == 4 || width == 8);
    constexpr auto all = std::make_integer_sequence<int, width> {};
    swapStep<1> (rows, all);
    if constexpr (width >= 4)
        swapStep<2> (rows, all);
    if constexpr (width == 8)
        swapStep<4> (rows, all);
}

// Moves n time steps between planar channels and a line of interleaved steps:
// line[t * width + c] = channels[c][t] (intoLine) or channels[c][t] = line[t * width + c].
template <bool intoLine, typename V, typename Channel, typename Line>
V19_ALWAYS_INLINE void moveSteps (Channel* const* channels, Line* line, int n) noexcept
{
    constexpr int width = simd::widthOf<V>;
    int t = 0;
    for (; t + width <= n; t += width)
    {
        V rows[(size_t) width];
#pragma GCC unroll 8
        for (int i = 0; i < width; ++i)
            rows[i] = simd::load<V> (intoLine ? channels[i] + t : line + (t + i) * width);
        transpose (rows);
#pragma GCC unroll 8
        for (int i = 0; i < width; ++i)
        {
            if constexpr (intoLine)
                simd::store (line + (t + i) * width, rows[i]);
            else
                simd::store (channels[i] + t, rows[i]);
        }
    }
    for (; t < n; ++t)
        for (int c = 0; c < width; ++c)
        {
            if constexpr (intoLine)
                line[t * width + c] = channels[c][t];
            else
                channels[c][t] = line[t * width + c];
        }
}

template <typename V>
V19_ALWAYS_INLINE void interleave (const double* const* channels, int n, double* line) noexcept
{
    moveSteps<true, V> (channels, line, n);
}

template <typename V>
V19_ALWAYS_INLINE void deinterleave (const double* line, int n, double* const* channels) noexcept
{
    moveSteps<false, V> (channels, line, n);
}
} // namespace channel_transpose
