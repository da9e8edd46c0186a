#pragma once

#include "engine/SimdVector.h"

#include <cmath>

// Vector logarithm and exponential for the kernels. naturalLogOfNormal and exponential are the
// classic argument-reduction-plus-polynomial forms accurate to about one ulp, with the same
// operations at every vector width (no fused multiply-add), so they give identical bits on
// every path. Below them, the cheaper division-free decibel forms of the peak stages.
namespace simd
{
// x = 2^exponent * mantissa for finite positive normal x, mantissa in [1, 2) (both exact).
template <typename V>
V19_ALWAYS_INLINE void splitNormal (V x, V& mantissa, V& exponent) noexcept
{
    const BitsOf<V> bits = (BitsOf<V>) x;
    mantissa = (V) ((bits & 0x000fffffffffffffLL) | 0x3ff0000000000000LL);
    // The biased exponent (0 .. 2047) as a double, through the bits of 2^52 + e.
    exponent = (V) ((bits >> 52) | 0x4330000000000000LL) - (4503599627370496.0 + 1023.0);
}

// ln x for finite positive normal x.
template <typename V>
V19_ALWAYS_INLINE V naturalLogOfNormal (V x) noexcept
{
    using B = BitsOf<V>;
    V mantissa, exponent;
    splitNormal (x, mantissa, exponent);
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

// x clamped to [low, high]; NaN stays NaN.
template <typename V>
V19_ALWAYS_INLINE V clampKeepingNaN (V x, double low, double high) noexcept
{
    x = max<V> (x, splat<V> (low));
    return select<V> (x > high, splat<V> (high), x);
}

// The integer nearest to x (|x| < 2^51), as a double and as a lane integer.
template <typename V>
V19_ALWAYS_INLINE void nearestInteger (V x, V& integer, BitsOf<V>& bits) noexcept
{
    constexpr double roundingShift = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
    const V shifted = x + roundingShift;
    integer = shifted - roundingShift;
    bits = (BitsOf<V>) shifted - (BitsOf<V>) splat<V> (roundingShift);
}

// e^x for x in [-700, 700] (x is clamped to it; NaN stays NaN).
template <typename V>
V19_ALWAYS_INLINE V exponential (V x) noexcept
{
    using B = BitsOf<V>;
    x = clampKeepingNaN (x, -700.0, 700.0);
    V k;
    B kBits;
    nearestInteger (x * 1.44269504088896338700e+00, k, kBits);

    constexpr double ln2High = 6.93147180369123816490e-01, ln2Low = 1.90821492927058770002e-10;
    const V hi = x - k * ln2High;
    const V lo = k * ln2Low;
    const V r = hi - lo;
    const V t = r * r;
    const V c = r - t * (1.66666666666666019037e-01 + t * (-2.77777777770155933842e-03 + t * (6.61375632143793436117e-05 + t * (-1.65339022054652515390e-06 + t * 4.13813679705723846039e-08))));
    const V y = 1.0 - ((lo - (r * c) / (2.0 - c)) - hi);
    return y * (V) ((kBits + 1023) << 52);
}

// Division-free level and gain for the peak stages, which take one of each per 8x sample.
// They use simd::mulAdd, so the wider paths (fused) round differently from the plain one in
// the last bits; each path gives the same bits for the same input wherever a call starts.
//
// 20 log10 x for finite positive normal x, good to 6e-13 dB absolute:
// x = 2^e m with m in [1, 2) from the bits; m is folded by 1, 2^-1/2 or 1/2 into
// [2^-1/4, 2^1/4) and e takes the half or whole octave (the 2^-1/2 product rounds: 1e-15 dB).
// f = m - 1 is exact (Sterbenz) and 20 log10 (1 + f) = f P(f), P of degree 10 (a Chebyshev
// fit of 20 log10 (1 + f) / f, coefficients rounded to double): 5.5e-13 dB at most over the
// interval, from a dense check of the rounded polynomial in 50-digit arithmetic; its
// evaluation adds a few ulp of 2 dB, the octave term e * 20 log10 2 (|e| < 30 above the
// -150 dB floor) under 3e-14 dB.
template <typename V>
V19_ALWAYS_INLINE V decibelsOfNormal (V x) noexcept
{
    using B = BitsOf<V>;
    V mantissa, exponent;
    splitNormal (x, mantissa, exponent);
    const B half = mantissa >= 1.189207115002721;  // 2^1/4
    const B whole = mantissa >= 1.681792830507429; // 2^3/4
    mantissa *= select<V> (whole, splat<V> (0.5), select<V> (half, splat<V> (0.7071067811865476), splat<V> (1.0)));
    exponent += select<V> (whole, splat<V> (1.0), select<V> (half, splat<V> (0.5), V {}));

    const V f = mantissa - 1.0;
    const V f2 = f * f;
    // P as even and odd halves in f^2: two short chains instead of one long one.
    V even = splat<V> (0.7278868700545481);
    even = mulAdd<V> (even, f2, splat<V> (0.9709859829232833));
    even = mulAdd<V> (even, f2, splat<V> (1.2406940612400348));
    even = mulAdd<V> (even, f2, splat<V> (1.7371793451035156));
    even = mulAdd<V> (even, f2, splat<V> (2.8952965413822978));
    even = mulAdd<V> (even, f2, splat<V> (8.685889638067408));
    V odd = splat<V> (-0.9213458874447188);
    odd = mulAdd<V> (odd, f2, splat<V> (-1.0843551773510332));
    odd = mulAdd<V> (odd, f2, splat<V> (-1.447664302247672));
    odd = mulAdd<V> (odd, f2, splat<V> (-2.171472331702535));
    odd = mulAdd<V> (odd, f2, splat<V> (-4.342944819141819));
    const V p = mulAdd<V> (odd, f, even);
    return mulAdd<V> (exponent, splat<V> (6.020599913279624), f * p); // 20 log10 2 per octave
}

// 20 log10 (a) floored at -150 dB; -150 for a <= 1e-20 (and for NaN); +inf for +inf.
template <typename V>
V19_ALWAYS_INLINE V decibelsFloor150 (V magnitude) noexcept
{
    constexpr double infinity = __builtin_inf();
    V db = max<V> (decibelsOfNormal (magnitude), splat<V> (-150.0));
    db = select<V> (magnitude == infinity, splat<V> (infinity), db);
    return select<V> (magnitude > 1e-20, db, splat<V> (-150.0));
}

// A magnitude safely below the level levelDb (dB): decibelsFloor150 puts every magnitude under
// it below levelDb, whatever the error of the level (under 1e-12 dB; the margin of 1e-9 is
// 8.7e-9 dB), so a knee starting at levelDb can skip them. 0 (skip nothing) when levelDb is at or
// below the -150 dB floor, or not a number.
inline double magnitudeSafelyBelow (double levelDb) noexcept
{
    if (! (levelDb > -150.0))
        return 0.0;
    return std::pow (10.0, levelDb / 20.0) * (1.0 - 1e-9);
}

// 2^t for t in [-1022, 1023] (clamped to it; NaN stays NaN), good to 4e-16 relative plus
// 2 ulp: t = k + f with k = round (t) and f in [-1/2, 1/2] exact; 2^f is a polynomial of
// degree 10 (a Chebyshev fit, coefficients rounded to double), 3.2e-16 relative at most over
// the interval from a dense check in 50-digit arithmetic; 2^k is exact in the exponent bits.
template <typename V>
V19_ALWAYS_INLINE V binaryPower (V t) noexcept
{
    t = clampKeepingNaN (t, -1022.0, 1023.0);
    V integer;
    BitsOf<V> k;
    nearestInteger (t, integer, k);
    const V f = t - integer;

    const V f2 = f * f;
    V even = splat<V> (7.072585949269223e-09);
    even = mulAdd<V> (even, f2, splat<V> (1.321544258792169e-06));
    even = mulAdd<V> (even, f2, splat<V> (0.0001540353044173605));
    even = mulAdd<V> (even, f2, splat<V> (0.009618129107606888));
    even = mulAdd<V> (even, f2, splat<V> (0.24022650695910097));
    even = mulAdd<V> (even, f2, splat<V> (1.0));
    V odd = splat<V> (1.0208690299958306e-07);
    odd = mulAdd<V> (odd, f2, splat<V> (1.5252657260200837e-05));
    odd = mulAdd<V> (odd, f2, splat<V> (0.0013333558230164974));
    odd = mulAdd<V> (odd, f2, splat<V> (0.05550410866444772));
    odd = mulAdd<V> (odd, f2, splat<V> (0.69314718055995));
    return mulAdd<V> (odd, f, even) * (V) ((k + 1023) << 52);
}

// 10^(-r/20), exactly 0 when -r <= -100; good to 3e-15 relative (binaryPower, and the rounding
// of t = -r log2 (10) / 20, |t| < 17).
template <typename V>
V19_ALWAYS_INLINE V gainOfNegativeDb (V reductionDb) noexcept
{
    const V db = -reductionDb;
    return select<V> (db <= -100.0, V {}, binaryPower<V> (db * 0.16609640474436813));
}
} // namespace simd
