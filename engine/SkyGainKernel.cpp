#include "engine/SkyGainKernel.h"
#include "engine/VectorDecibels.h"

#include <algorithm>

namespace
{
using namespace simd;

constexpr int pieceLength = 256;
constexpr int arrayLength = pieceLength + 4; // whole vectors past the piece

// gain[0 .. width) from exponent[0 .. width).
template <typename V>
V19_ALWAYS_INLINE void storeGains (const double* exponentIn, double* gain) noexcept
{
    typedef float Floats __attribute__ ((vector_size (sizeof (V) / 2)));
    constexpr double ln10 = 2.302585092994046;
    const V exponent = load<V> (exponentIn);
    const V exact = exponential<V> (exponent * ln10);
    const V single = __builtin_convertvector (__builtin_convertvector (exact, Floats), V);
    store (gain, select<V> (exponent > 0.0, splat<V> (1.0), select<V> (exponent == skygain::silence, V {}, single)));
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
        for (int c = 0; c < count; ++c)
        {
            double* y = x[c] + start;
            for (i = 0; i + width <= length; i += width)
                store (y + i, load<V> (y + i) * load<V> (gain + i));
            for (; i < length; ++i)
                y[i] *= gain[i];
        }
    }
}

void applyPlain (const double* exponent, int n, double* const* x, int count) noexcept
{
    applyWith<Vec2> (exponent, n, x, count);
}

#if V19_HAS_AVX2_KERNELS
V19_TARGET_AVX2 void applyAvx2 (const double* exponent, int n, double* const* x, int count) noexcept
{
    applyWith<Vec4> (exponent, n, x, count);
}
#endif
} // namespace

namespace skygain
{
void apply (SimdLevel level, const double* exponent, int n, double* const* x, int count) noexcept
{
#if V19_HAS_AVX2_KERNELS
    if (level == SimdLevel::avx2)
        return applyAvx2 (exponent, n, x, count);
#endif
    applyPlain (exponent, n, x, count);
}
} // namespace skygain
