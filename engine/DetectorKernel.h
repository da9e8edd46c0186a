#pragma once

#include "engine/SimdLevel.h"

// The peak detector of the 8x signal: per sample, the largest magnitude over a set of
// channels. Maxima do not depend on the order they are taken in, so every vector width gives
// the same values.
//
// Thread: any (no state, no allocation).
namespace detector
{
// out[i] = max over c < count of |x[c][i]| for i < n (0 when count is 0).
void channelMaximum (SimdLevel level, const double* const* x, int count, int n, double* out) noexcept;
} // namespace detector
