#pragma once

#include "engine/SimdVector.h"

#include <cmath>

// Vector forms of decibelsFloor150 and gainOfNegativeDb (engine/DecibelMath.h) for the 8x
// peak stages, which need one of each per sample. The logarithm and the exponential are the
// classic argument-reduction-plus-polynomial forms accurate to about one ulp, so they stay
// within a few 1e-16 (relative) of the library functions; every lane does the same
// operations at every vector width (no fused multiply-add), so results are identical bits
// in the plain and the AVX2 build and for any cut of the signal into calls.
namespace simd
{
// ln x for finite positive normal x.
template <typename V>
V19_ALWAYS_INLINE V naturalLogOfNormal (V x) noexcept
{
    using B = BitsOf<V>;
    const B bits = (B) x;
    V mantissa = (V) ((bits & 0x000fffffffffffffLL) | 0x3ff0000000000000LL); // [1, 2)
    // The biased exponent (0 .. 2047) as a double, through the bits of 2^52 + e.
    V exponent = (V) ((bits >> 52) | 0x4330000000000000LL) - (4503599627370496.0 + 1023.0);
    const B high = mantissa > 1.4142135623730951;
    mantissa = select<V> (high, mantissa * 0.5, mantissa);
    exponent = select<V> (high, exponent + 1.0, exponent);

    const V f = mantissa - 1.0;
    const V halfSquare = 0.5 * f * f;
    const V s = f / (2.0 + f);
    const V z = s * s;
    const V w = z * z;
    const V t1 = w * (3.999999999940941908e-01 + w * (2.222219843214978396e-01 + w * 1.531383769920937332e-01));
    const V t2 = z * (6.666666666666735130e-01 + w * (2.857142874366239149e-01 + w * (1.818357216161805012e-01 + w * 1.479819860511658591e-01)));
    const V r = t2 + t1;
    constexpr double ln2High = 6.93147180369123816490e-01, ln2Low = 1.90821492927058770002e-10;
    return exponent * ln2High - ((halfSquare - (s * (halfSquare + r) + exponent * ln2Low)) - f);
}

// e^x for x in [-700, 700] (x is clamped to it; NaN stays NaN).
template <typename V>
V19_ALWAYS_INLINE V exponential (V x) noexcept
{
    using B = BitsOf<V>;
    x = max<V> (x, splat<V> (-700.0));
    x = select<V> (x > 700.0, splat<V> (700.0), x);
    constexpr double roundingShift = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
    const V shifted = x * 1.44269504088896338700e+00 + roundingShift;
    const V k = shifted - roundingShift;
    const B kBits = (B) shifted - (B) splat<V> (roundingShift);

    constexpr double ln2High = 6.93147180369123816490e-01, ln2Low = 1.90821492927058770002e-10;
    const V hi = x - k * ln2High;
    const V lo = k * ln2Low;
    const V r = hi - lo;
    const V t = r * r;
    const V c = r - t * (1.66666666666666019037e-01 + t * (-2.77777777770155933842e-03 + t * (6.61375632143793436117e-05
                    + t * (-1.65339022054652515390e-06 + t * 4.13813679705723846039e-08))));
    const V y = 1.0 - ((lo - (r * c) / (2.0 - c)) - hi);
    return y * (V) ((kBits + 1023) << 52);
}

// 20 log10 (a) floored at -150 dB; -150 for a <= 1e-20 (and for NaN); +inf for +inf.
template <typename V>
V19_ALWAYS_INLINE V decibelsFloor150 (V magnitude) noexcept
{
    constexpr double decibelsPerNeper = 8.685889638065035; // 20 / ln 10
    constexpr double infinity = __builtin_inf();
    V db = max<V> (naturalLogOfNormal (magnitude) * decibelsPerNeper, splat<V> (-150.0));
    db = select<V> (magnitude == infinity, splat<V> (infinity), db);
    return select<V> (magnitude > 1e-20, db, splat<V> (-150.0));
}

// A magnitude safely below the level levelDb (dB): decibelsFloor150 puts every magnitude under
// it below levelDb, whatever the rounding of the logarithm (good to a few 1e-16; the margin is
// 1e-9), so a knee starting at levelDb can skip them. 0 (skip nothing) when levelDb is at or
// below the -150 dB floor, or not a number.
inline double magnitudeSafelyBelow (double levelDb) noexcept
{
    if (! (levelDb > -150.0))
        return 0.0;
    return std::pow (10.0, levelDb / 20.0) * (1.0 - 1e-9);
}

// 10^(-r/20), exactly 0 when -r <= -100.
template <typename V>
V19_ALWAYS_INLINE V gainOfNegativeDb (V reductionDb) noexcept
{
    const V db = -reductionDb;
    return select<V> (db <= -100.0, V {}, exponential<V> ((0.05 * db) * 2.302585092994046));
}
} // namespace simd
