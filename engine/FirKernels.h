#pragma once

#include "engine/SimdLevel.h"

// The two FIR loops of the 2x stages, vectorised across output samples: each output sums its
// own products in ascending tap order through simd::mulAdd (separate multiply and add on the
// plain path, exactly as the plain per-sample loop does; one fused multiply-add on the wider
// paths). Every output of a path takes the same operations whatever its position in a call,
// so each path gives the same bits for every cut of the signal into calls.
//
// Thread: any (no state, no allocation).
namespace fir
{
// Samples past the n inputs that the kernels may read (the widest vector): whole vectors are
// computed at the end of a call and the outputs beyond n dropped.
constexpr int readBeyond = 8;
// The kernels are fastest with x, newer and older on this boundary (their loads then stay
// within cache lines); any alignment gives the same results.
constexpr int alignmentBytes = 64;
// Taps come as splat tables: tap k repeated splatLanes times from table[k * splatLanes], so
// that any vector width loads it whole.
constexpr int splatLanes = 8;

// evenOut[i] = sum_j even[j] * x[i - j] and oddOut[i] = sum_j odd[j] * x[i - j] (splat tables), written
// interleaved as out[2i] = 2 evenOut[i], out[2i + 1] = 2 oddOut[i]. x[-oddCount .. n + readBeyond)
// must be readable; evenCount is oddCount or oddCount + 1.
void interpolate (SimdLevel level, const double* even, int evenCount, const double* odd, int oddCount,
                  const double* x, int n, double* out) noexcept;

// out[i] = sum over k ascending of taps[k] * (k even ? newer[i - k/2] : older[i - k/2]) (a splat table), where
// newer holds input samples 2i + 1 and older input samples 2i: the ascending-k sum of
// taps[k] * x[2i + 1 - k]. newer and older must be readable over [-(tapCount / 2) .. n + readBeyond),
// each with a copy copyOffset samples later in memory (newer[k + copyOffset] == newer[k]); with
// copyOffset half a cache line out of step (4 modulo 8) the loads take whichever copy keeps
// them within a cache line. copyOffset 0: no copy.
void decimate (SimdLevel level, const double* taps, int tapCount, const double* newer, const double* older,
               int copyOffset, int n, double* out) noexcept;
// to[i] = from[i] for i < n, in ascending order, so `to` may overlap `from` if it lies below it
// (the stages' history moves); whole vectors, for the short copies a library call costs most on.
void copyForward (SimdLevel level, const double* from, int n, double* to) noexcept;
// older[i] = x[2i], newer[i] = x[2i + 1] for i < n (the down stage's two input phases), in one
// pass also into their copies copyOffset samples later (decimate's twins); copyOffset 0: no copy.
void splitPhases (SimdLevel level, const double* x, int n, double* older, double* newer, int copyOffset = 0) noexcept;
} // namespace fir
