#pragma once

#include "engine/SimdVector.h"

// Cheap estimates of the sky gain 10^t near a reference, and their rounding to single
// precision with a flag for the lanes whose rounding the estimate cannot settle. A gain is the
// single-precision rounding of 10^t; any estimate whose error is bounded gives that rounding
// exactly wherever no rounding boundary lies within the bound, so only the flagged lanes need
// a better estimate.
namespace skygain
{
// How far t may lie from the reference for nearbyPowerOfTen's bound.
constexpr double nearbyReach = 0.0028;

// 10^t from b = 10^r for |t - r| <= nearbyReach: b * P (t - r), P the degree-4 Taylor
// polynomial of 10^d = e^(d ln 10).
//
// The bound: with u = d ln 10, |u| <= 0.006448, the polynomial's truncation is at most
// |u|^5 / 5! * e^|u| <= 9.4e-14 relative; d = t - r rounds by at most 2^-53 |d| and the
// coefficients by 2^-53 each, under 1e-18 after scaling by d^j; Horner's last step rounds by
// at most 2^-52 (two roundings where it does not fuse), the inner ones under 2^-53 * 0.02,
// the product with b once more by 2^-53. Given b within 4e-15 of 10^r, the estimate is within
// 1e-13 of 10^t, relative; singleRounding's interval (about 4.5e-13) covers it four times over.
template <typename V>
V19_ALWAYS_INLINE V nearbyPowerOfTen (V t, V reference, V powerAtReference) noexcept
{
    using namespace simd;
    const V d = t - reference;
    V p = splat<V> (1.171255148912267); // (ln 10)^4 / 4!
    p = mulAdd<V> (p, d, splat<V> (2.034678592293476));
    p = mulAdd<V> (p, d, splat<V> (2.650949055239199));
    p = mulAdd<V> (p, d, splat<V> (2.302585092994046));
    p = mulAdd<V> (p, d, splat<V> (1.0));
    return powerAtReference * p;
}

// Double ulps either side of a rounding boundary within which singleRounding gives up.
constexpr long long unsureUlps = 1LL << 12;

// estimate (a positive normal double, within 4e-13 relative of some value v) rounded to
// single precision, as a double: v's rounding wherever unsure is clear.
//
// A float keeps the top 23 of the double's 52 fraction bits, so the rounding boundaries are
// where the low 29 bits read 2^28. Adding 2^28 moves them to 0 (a carry into the exponent
// is a correct step to the next power of two), and clearing the low 29 bits then rounds half
// up, which is the nearest rounding everywhere but at a boundary. v lies within 4e-13 * 2
// * 2^52 < 2^12 ulps of the estimate (ulps of the estimate's binade), so where the estimate
// is further than that from a boundary both round alike; only a boundary of the estimate's
// own binade can lie that close.
template <typename V>
V19_ALWAYS_INLINE V singleRounding (V estimate, simd::BitsOf<V>& unsure) noexcept
{
    constexpr long long lowBits = (1LL << 29) - 1;
    const simd::BitsOf<V> shifted = (simd::BitsOf<V>) estimate + (1LL << 28);
    unsure = ((shifted + unsureUlps) & lowBits) < 2 * unsureUlps;
    return (V) (shifted & ~lowBits);
}
} // namespace skygain
