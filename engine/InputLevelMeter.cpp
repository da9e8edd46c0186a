#include "engine/InputLevelMeter.h"
#include "engine/DecibelMath.h"
#include "engine/SimdDispatch.h"

#include <algorithm>

namespace
{
// The one-pole means of `count` channels, the channels across vector lanes: per lane the same
// operations as one channel at a time (no fused steps), so every width gives the same bits.
template <typename V>
V19_ALWAYS_INLINE void followWith (const double* const* x, int count, int n, double coefficient, double* states) noexcept
{
    constexpr int width = simd::widthOf<V>;
    const V c = simd::splat<V> (coefficient);
    for (int first = 0; first < count; first += width)
    {
        const int here = std::min (width, count - first);
        const double* in[(size_t) width];
        double s[(size_t) width] = {};
        for (int l = 0; l < width; ++l)
        {
            in[l] = x[first + std::min (l, here - 1)];
            if (l < here)
                s[l] = states[first + l];
        }
        V state = simd::load<V> (s);
        for (int i = 0; i < n; ++i)
        {
            double v[(size_t) width];
            for (int l = 0; l < width; ++l)
                v[l] = in[l][i];
            state += (simd::abs<V> (simd::load<V> (v)) - state) * c;
        }
        simd::store (s, state);
        for (int l = 0; l < here; ++l)
            states[first + l] = s[l];
    }
}
} // namespace

void InputLevelMeter::prepare (double sampleRate, int channels)
{
    coefficient = 1.0 - std::exp (-1.0 / (0.3 * sampleRate));
    states.assign ((size_t) std::max (1, channels), 0.0);
}

void InputLevelMeter::reset() noexcept
{
    std::fill (states.begin(), states.end(), 0.0);
}

bool InputLevelMeter::process (const juce::AudioBuffer<double>& buffer, int n, int channels, float& leftDb,
                               float& rightDb) noexcept
{
    n = std::min (n, buffer.getNumSamples());
    channels = std::min (channels, buffer.getNumChannels());
    if (n < 1 || channels < 1)
        return false;
    // A host that sends more channels than prepared has only the prepared ones measured: the
    // audio thread allocates nothing.
    const int count = std::min ((int) states.size(), channels);
    simd::dispatch (supportedSimdLevel(), [&] (auto w) V19_KERNEL {
        followWith<simd::VectorOf<decltype (w)>> (buffer.getArrayOfReadPointers(), count, n, coefficient, states.data());
    });
    leftDb = gainToDecibelsFloor150 (states[0]);
    rightDb = gainToDecibelsFloor150 (count > 1 ? states[1] : states[0]);
    return true;
}
