#include "engine/SkyGainKernel.h"
#include "engine/MultiplyChannels.h"
#include "engine/SimdDispatch.h"
#include "engine/SkyGainEstimate.h"
#include "engine/VectorDecibels.h"

#include <algorithm>

namespace
{
using namespace simd;

constexpr int pieceLength = 256;
constexpr int arrayLength = pieceLength + simd::maxWidth; // whole vectors past the piece

// Single to double precision and back, lane by lane. At four lanes GCC would widen in halves
// through memory; the AVX conversions do it in one instruction each.
template <typename V>
V19_ALWAYS_INLINE V widen (FloatsOf<V> x) noexcept
{
#if V19_HAS_AVX2_KERNELS
    if constexpr (widthOf<V> == 4)
        return __builtin_ia32_cvtps2pd256 (x);
    else
#endif
        return __builtin_convertvector(x, V);
}

template <typename V>
V19_ALWAYS_INLINE FloatsOf<V> narrow (V x) noexcept
{
#if V19_HAS_AVX2_KERNELS
    if constexpr (widthOf<V> == 4)
        return __builtin_ia32_cvtpd2ps256 (x);
    else
#endif
        return __builtin_convertvector(x, FloatsOf<V>);
}

template <typename V>
V19_ALWAYS_INLINE V gainsOf (V exponent) noexcept
{
    constexpr double ln10 = 2.302585092994046;
    const V exact = exponential<V> (exponent * ln10);
    const V single = widen<V> (narrow<V> (exact));
    return select<V> (exponent > 0.0, splat<V> (1.0), select<V> (exponent == skygain::silence, V {}, single));
}

// gainsOf without its exponential in almost every case, the same bits always. A gain is the
// single-precision rounding of 10^t; a cheaper 10^t whose error is bounded is enough whenever
// its whole error interval rounds to one float, since the exact value and the exponential's
// both lie inside it. Only a vector with a lane near a rounding boundary takes gainsOf.
//
// The bound, for t in [-6, 0] (lanes outside are replaced afterwards): y = t log2 10 is off by
// at most 2^-52 |y| <= 4.5e-15 (the constant's and the product's rounding), which moves 2^y by
// at most 3.2e-15 relative. With k = round (y) and |y - k| <= 1/2 (exact), u = (y - k) ln 2
// has |u| <= 0.3466; the degree-9 Taylor polynomial of e^u then errs by at most
// |u|^10 / 10! * e^|u| <= 9.9e-12, 1.4e-11 relative to e^u >= 0.707, and its evaluation adds
// a few 1e-16. So the estimate is within 1.5e-11 of 10^t, relative. The interval taken,
// +-5e-11, also covers the exponential's own error up to 1e-11 (it is about 1e-16); a
// boundary inside it (about one vector in 400) sends the vector to gainsOf.
template <typename V>
V19_ALWAYS_INLINE V fastGainsOf (V exponent) noexcept
{
    constexpr double log2Of10 = 3.321928094887362;
    constexpr double ln2 = 0.6931471805599453;
    constexpr double roundingShift = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
    constexpr double margin = 5e-11;
    const V t = select<V> (exponent < -6.0, splat<V> (-6.0), select<V> (exponent > 0.0, V {}, exponent));
    const V y = t * log2Of10;
    const V shifted = y + roundingShift;
    const V k = shifted - roundingShift;
    const BitsOf<V> kBits = (BitsOf<V>) shifted - (BitsOf<V>) splat<V> (roundingShift);
    const V u = (y - k) * ln2;
    // Horner on the Taylor coefficients 1/9! .. 1/0!
    V p = splat<V> (1.0 / 362880.0);
    p = mulAdd<V> (p, u, splat<V> (1.0 / 40320.0));
    p = mulAdd<V> (p, u, splat<V> (1.0 / 5040.0));
    p = mulAdd<V> (p, u, splat<V> (1.0 / 720.0));
    p = mulAdd<V> (p, u, splat<V> (1.0 / 120.0));
    p = mulAdd<V> (p, u, splat<V> (1.0 / 24.0));
    p = mulAdd<V> (p, u, splat<V> (1.0 / 6.0));
    p = mulAdd<V> (p, u, splat<V> (0.5));
    p = mulAdd<V> (p, u, splat<V> (1.0));
    p = mulAdd<V> (p, u, splat<V> (1.0));
    const V estimate = p * (V) ((kBits + 1023) << 52);
    const V low = widen<V> (narrow<V> (estimate * (1.0 - margin)));
    const V high = widen<V> (narrow<V> (estimate * (1.0 + margin)));
    if (anyLane<V> (low != high))
        return gainsOf<V> (exponent);
    return select<V> (exponent > 0.0, splat<V> (1.0), select<V> (exponent == skygain::silence, V {}, low));
}

// gain[0 .. width) from exponent[0 .. width).
template <typename V>
V19_ALWAYS_INLINE void storeGains (const double* exponent, double* gain) noexcept
{
    store (gain, fastGainsOf<V> (load<V> (exponent)));
}

template <typename V>
V19_ALWAYS_INLINE void applyWith (const double* exponent, int n, double* const* x, int count) noexcept
{
    constexpr int width = widthOf<V>;
    double gain[arrayLength];
    for (int start = 0; start < n; start += pieceLength)
    {
        const int length = std::min (pieceLength, n - start);
        int i = 0;
        for (; i + width <= length; i += width)
            storeGains<V> (exponent + start + i, gain + i);
        if (i < length)
        {
            double rest[(size_t) width];
            for (int k = 0; k < width; ++k)
                rest[k] = i + k < length ? exponent[start + i + k] : skygain::unity;
            storeGains<V> (rest, gain + i);
        }
        multiplyChannels<V> (gain, length, x, count, start);
    }
}

// The own GR between two steps at sample `index` of the step, in floats, lane by lane as
// applyInterpolated defines it. Counters stay far below 2^24, so every index is an exact
// integer. Each operation rounds monotonically, so along a step the GR moves one way only
// (or stays), and so does its exponent: the first and last samples of a stretch bound it.
struct Ramp
{
    float from, span, stepLength;

    template <typename F>
    V19_ALWAYS_INLINE F grAt (F index) const noexcept { return from + (index / stepLength) * span; }
};

// exponentOf for each lane of gr.
template <typename V>
V19_ALWAYS_INLINE V exponentsOf (FloatsOf<V> gr, double floorDb) noexcept
{
    const V grWide = widen<V> (gr);
    const V t = widen<V> (0.05f * -gr);
    return select<V> (grWide > floorDb, select<V> (-grWide <= -100.0, splat<V> (skygain::silence), t), splat<V> (skygain::unity));
}

// Samples of a piece that share one reference for nearbyPowerOfTen: the exponent moves
// little across them while the GR ramps between two steps.
constexpr int blockLength = 32;
constexpr int blocksPerPiece = pieceLength / blockLength;
static_assert (pieceLength % blockLength == 0 && blockLength % simd::maxWidth == 0, "blocks of whole vectors");

// fastGainsOf, cheaper where the exponent lies within nearbyReach of reference, whose power
// is given: lanes that nearbyPowerOfTen cannot settle send the vector to fastGainsOf, so
// every gain has the same bits as there.
template <typename V>
V19_ALWAYS_INLINE V gainsNear (V exponent, V reference, V powerAtReference) noexcept
{
    using B = BitsOf<V>;
    B unsure;
    const V rounded = skygain::singleRounding<V> (skygain::nearbyPowerOfTen<V> (exponent, reference, powerAtReference), unsure);
    const B measured = (exponent >= -6.0) & (exponent <= 0.0); // not unity (> 0) nor silence
    if (anyLane<V> (measured & (unsure | (abs<V> (exponent - reference) > skygain::nearbyReach))))
        return fastGainsOf<V> (exponent);
    return select<V> (measured, rounded, (V) ((exponent > 0.0) & (B) splat<V> (1.0)));
}

// The gains of the own GR for samples 0 .. length - 1 of the step from `counter` into
// gain[0 .. whole vectors), one reference per block: the exponent of its middle sample, whose
// power takes one exact exponential per block. A block whose first and last exponents are
// measured and within reach of it has all of them so (the exponent is monotone); a piece of
// clean blocks takes nearbyPowerOfTen alone unless some lane is unsure, any other gainsNear.
// The exponents go through memory so that each pass is a short chain of independent
// iterations.
template <typename V>
V19_ALWAYS_INLINE void gainsOfPiece (const Ramp& ramp, int counter, double floorDb, int length, double* gain) noexcept
{
    using Floats = FloatsOf<V>;
    using B = BitsOf<V>;
    constexpr int width = widthOf<V>;
    constexpr double ln10 = 2.302585092994046;
    const int blocks = (length + blockLength - 1) / blockLength;

    // Each block's reference, its power and whether it is clean, a block per lane.
    double reference[blocksPerPiece + maxWidth], power[blocksPerPiece + maxWidth];
    B clean[(size_t) ((blocksPerPiece + maxWidth) / width)];
    for (int b = 0; b < blocks; b += width)
    {
        Floats first {}, middle {}, last {};
        for (int k = 0; k < width; ++k)
        {
            const int start = std::min (b + k, blocks - 1) * blockLength, end = std::min (length, start + blockLength);
            first[k] = (float) (counter + start);
            middle[k] = (float) (counter + start + (end - start) / 2);
            last[k] = (float) (counter + end - 1);
        }
        const V r = clampKeepingNaN (exponentsOf<V> (ramp.grAt (middle), floorDb), -6.0, 0.0);
        const auto near = [r] (V t) { return (t >= -6.0) & (t <= 0.0) & (abs<V> (t - r) <= skygain::nearbyReach); };
        store (reference + b, r);
        store (power + b, exponential<V> (r * ln10));
        clean[b / width] = near (exponentsOf<V> (ramp.grAt (first), floorDb)) & near (exponentsOf<V> (ramp.grAt (last), floorDb));
    }
    const auto isClean = [&clean] (int b) { return clean[b / width][b % width] != 0; };
    bool allClean = true;
    for (int b = 0; b < blocks; ++b)
        allClean = allClean && isClean (b);

    // lanes past the end take whatever exponent and gain; they are never applied
    double exponent[arrayLength];
    Floats lane {};
    for (int k = 0; k < width; ++k)
        lane[k] = (float) k;
    const auto exponents = [&] (int first, int end, bool measured) {
        Floats index = (float) (counter + first) + lane;
        if (measured)
            for (int i = first; i < end; i += width, index += (float) width)
                store (exponent + i, widen<V> (0.05f * -ramp.grAt (index)));
        else
            for (int i = first; i < end; i += width, index += (float) width)
                store (exponent + i, exponentsOf<V> (ramp.grAt (index), floorDb));
    };
    // In one loop over the piece while every block is clean (the usual case: the loop ends
    // once, not once per block).
    if (allClean)
    {
        exponents (0, length, true);
        B anyUnsure {};
        for (int i = 0; i < length; i += width)
        {
            B unsure;
            const int b = i / blockLength;
            const V estimate = skygain::nearbyPowerOfTen<V> (load<V> (exponent + i), splat<V> (reference[b]), splat<V> (power[b]));
            store (gain + i, skygain::singleRounding<V> (estimate, unsure));
            anyUnsure |= unsure;
        }
        if (! anyLane<V> (anyUnsure))
            return;
    }
    else
    {
        for (int b = 0; b < blocks; ++b)
            exponents (b * blockLength, std::min (length, (b + 1) * blockLength), isClean (b));
    }
    for (int b = 0; b < blocks; ++b)
    {
        const V r = splat<V> (reference[b]), p = splat<V> (power[b]);
        for (int i = b * blockLength; i < std::min (length, (b + 1) * blockLength); i += width)
            store (gain + i, gainsNear<V> (load<V> (exponent + i), r, p));
    }
}

// The interpolation, the gains and their product with each channel in passes over the piece
// rather than one: each pass has independent iterations, and the gains' latency is not
// multiplied by the channel loop's.
template <typename V>
V19_ALWAYS_INLINE void applyInterpolatedWith (float from, float to, int counter, float stepLength, float floorDb,
                                              int n, double* const* x, int count, float& last) noexcept
{
    const Ramp ramp { from, to - from, stepLength };
    double gain[arrayLength];
    for (int start = 0; start < n; start += pieceLength)
    {
        const int length = std::min (pieceLength, n - start);
        const float firstGr = ramp.grAt ((float) (counter + start));
        last = ramp.grAt ((float) (counter + start + length - 1));
        if (! (firstGr > floorDb) && ! (last > floorDb))
            continue; // every gain 1 (the GR is monotone)
        gainsOfPiece<V> (ramp, counter + start, (double) floorDb, length, gain);
        multiplyChannels<V> (gain, length, x, count, start);
    }
}

} // namespace

namespace skygain
{
void applyInterpolated (SimdLevel level, float from, float to, int counter, float stepLength, float floorDb, int n,
                        double* const* x, int count, float& last) noexcept
{
    simd::dispatch (level, [&] (auto w) V19_KERNEL {
        applyInterpolatedWith<simd::VectorOf<decltype (w)>> (from, to, counter, stepLength, floorDb, n, x, count, last);
    });
}

void apply (SimdLevel level, const double* exponent, int n, double* const* x, int count) noexcept
{
    simd::dispatch (level, [&] (auto w) V19_KERNEL {
        applyWith<simd::VectorOf<decltype (w)>> (exponent, n, x, count);
    });
}
} // namespace skygain
