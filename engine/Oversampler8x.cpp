#include "engine/Oversampler8x.h"
#include "engine/OversamplerCoefficients.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The chain's measured delay is about 3.336 host samples; the engine compensates whole samples.
constexpr double chainDelaySamples = 3.335925;
} // namespace

Oversampler8x::Oversampler8x()
    : stage1 (oversamplerStage1Taps), stage2 (oversamplerStage2Taps), stage3 (oversamplerStage3Taps)
{
    latency = (int) std::lround (chainDelaySamples);
    setCoefficients (oversamplerCoefficients);
}

void Oversampler8x::prepare (double sampleRate, int maxBlock, int numChannels)
{
    channels = std::max (0, numChannels);
    rate = 8.0 * sampleRate;
    maximumBlock = std::max (1, maxBlock);
    for (auto* stage : { &stage1, &stage2, &stage3 })
        stage->prepare (channels);
    x2.setSize (channels, 2 * maximumBlock);
    x4.setSize (channels, 4 * maximumBlock);
    x8.setSize (channels, 8 * maximumBlock);
    x2.clear();
    x4.clear();
    x8.clear();
    latency = (int) std::lround (chainDelaySamples);
}

void Oversampler8x::reset() noexcept
{
    stage1.reset();
    stage2.reset();
    stage3.reset();
    x2.clear();
    x4.clear();
    x8.clear();
}

int Oversampler8x::processUp (const juce::AudioBuffer<double>& input, int n) noexcept
{
    n = juce::jlimit (0, maximumBlock, n);
    const int m = 8 * n;
    if (! ready)
    {
        if (! x8.hasBeenCleared())
            x8.clear (0, m);
        return m;
    }
    if (n == 0 || channels == 0)
        return m;

    const int fed = std::min (input.getNumChannels(), channels);
    stage1.processUp (input.getArrayOfReadPointers(), n, x2.getArrayOfWritePointers(), fed);
    stage2.processUp (x2.getArrayOfReadPointers(), 2 * n, x4.getArrayOfWritePointers(), fed);
    stage3.processUp (x4.getArrayOfReadPointers(), 4 * n, x8.getArrayOfWritePointers(), fed);
    // Channels the input does not have carry silence rather than stale samples.
    for (int c = fed; c < channels; ++c)
        juce::FloatVectorOperations::clear (x8.getWritePointer (c), m);
    return m;
}

void Oversampler8x::processDown (juce::AudioBuffer<double>& output, int n) noexcept
{
    n = juce::jlimit (0, maximumBlock, std::min (n, output.getNumSamples()));
    const int count = std::min (output.getNumChannels(), channels);
    if (! ready)
    {
        if (! output.hasBeenCleared())
            for (int c = 0; c < count; ++c)
                output.clear (c, 0, n);
        return;
    }
    if (n == 0 || count == 0)
        return;

    stage3.processDown (x8.getArrayOfReadPointers(), 8 * n, x4.getArrayOfWritePointers(), count);
    stage2.processDown (x4.getArrayOfReadPointers(), 4 * n, x2.getArrayOfWritePointers(), count);
    stage1.processDown (x2.getArrayOfReadPointers(), 2 * n, output.getArrayOfWritePointers(), count);
}

void Oversampler8x::setSimdLevel (SimdLevel wanted) noexcept
{
    for (auto* stage : { &stage1, &stage2, &stage3 })
        stage->setSimdLevel (wanted);
}

void Oversampler8x::setCoefficients (const double* table)
{
    FirCoefficients::set (stage1, table, oversamplerStage1Taps);
    FirCoefficients::set (stage2, table + oversamplerStage1Taps, oversamplerStage2Taps);
    FirCoefficients::set (stage3, table + oversamplerStage1Taps + oversamplerStage2Taps, oversamplerStage3Taps);
    ready = true;
}

void Oversampler8x::invalidateCoefficients()
{
    const std::vector<double> nan ((size_t) oversamplerStage1Taps, std::numeric_limits<double>::quiet_NaN());
    FirCoefficients::set (stage1, nan.data(), oversamplerStage1Taps);
    FirCoefficients::set (stage2, nan.data(), oversamplerStage2Taps);
    FirCoefficients::set (stage3, nan.data(), oversamplerStage3Taps);
    ready = false;
}
