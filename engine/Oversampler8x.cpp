#include "engine/Oversampler8x.h"
#include "engine/OversamplerCoefficients.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Host samples that go through the three stages at a time (the x8 piece: 4 KiB per channel).
constexpr int cascadePiece = 64;
} // namespace

Oversampler8x::Oversampler8x()
    : stage1 (oversamplerStage1Taps), stage2 (oversamplerStage2Taps), stage3 (oversamplerStage3Taps)
{
    setCoefficients (oversamplerCoefficients);
}

void Oversampler8x::prepare (double sampleRate, int maxBlock, int numChannels)
{
    channels = std::max (0, numChannels);
    rate = 8.0 * sampleRate;
    maximumBlock = std::max (1, maxBlock);
    for (auto* stage : { &stage1, &stage2, &stage3 })
        stage->prepare (channels);
    groups.prepare (channels, { stage1.getTapCount(), stage2.getTapCount(), stage3.getTapCount() });
    x2.setSize (channels, 2 * maximumBlock);
    x4.setSize (channels, 4 * maximumBlock);
    const size_t stride = (size_t) (8 * maximumBlock + 7) / 8 * 8;
    x8Storage.assign ((size_t) channels * stride, 0.0);
    std::vector<double*> channelStarts ((size_t) channels);
    for (size_t c = 0; c < channelStarts.size(); ++c)
        channelStarts[c] = x8Storage.data() + c * stride;
    x8 = juce::AudioBuffer<double>();
    if (channels > 0)
        x8.setDataToReferTo (channelStarts.data(), channels, 8 * maximumBlock);
    else
        x8.setSize (0, 8 * maximumBlock);
    x2.clear();
    x4.clear();
    x8.clear();
}

void Oversampler8x::reset() noexcept
{
    stage1.reset();
    stage2.reset();
    stage3.reset();
    groups.reset();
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
    const int grouped = groupedChannels();
    if (grouped > 0)
        groups.processUp (simdLevel, stageTaps(), input.getArrayOfReadPointers(), fed, n, x8.getArrayOfWritePointers());
    // Channel by channel, a short piece through all three stages at a time, so that each
    // stage reads what the one before it has just written while it is still in cache.
    for (int c = grouped; c < fed; ++c)
    {
        const double* in = input.getReadPointer (c);
        double* y2 = x2.getWritePointer (c);
        double* y4 = x4.getWritePointer (c);
        double* y8 = x8.getWritePointer (c);
        for (int start = 0; start < n; start += cascadePiece)
        {
            const int len = std::min (cascadePiece, n - start);
            stage1.processUpChannel (c, in + start, len, y2 + 2 * start);
            stage2.processUpChannel (c, y2 + 2 * start, 2 * len, y4 + 4 * start);
            stage3.processUpChannel (c, y4 + 4 * start, 4 * len, y8 + 8 * start);
        }
    }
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

    const int grouped = groupedChannels();
    if (grouped > 0)
        groups.processDown (simdLevel, stageTaps(), x8.getArrayOfReadPointers(), count, n, output.getArrayOfWritePointers());
    for (int c = grouped; c < count; ++c)
    {
        const double* y8 = x8.getReadPointer (c);
        double* y4 = x4.getWritePointer (c);
        double* y2 = x2.getWritePointer (c);
        double* out = output.getWritePointer (c);
        for (int start = 0; start < n; start += cascadePiece)
        {
            const int len = std::min (cascadePiece, n - start);
            stage3.processDownChannel (c, y8 + 8 * start, 8 * len, y4 + 4 * start);
            stage2.processDownChannel (c, y4 + 4 * start, 4 * len, y2 + 2 * start);
            stage1.processDownChannel (c, y2 + 2 * start, 2 * len, out + start);
        }
    }
}

void Oversampler8x::setSimdLevel (SimdLevel wanted) noexcept
{
    const auto level = usableSimdLevel (wanted);
    for (auto* stage : { &stage1, &stage2, &stage3 })
        stage->setSimdLevel (level);
    if (level != simdLevel)
    {
        simdLevel = level;
        reset();
    }
}

ChannelGroupCascade::StageTaps Oversampler8x::stageTaps() const noexcept
{
    return { ChannelGroupCascade::Taps { stage1.getTapSplats(), stage1.getTapCount() },
             ChannelGroupCascade::Taps { stage2.getTapSplats(), stage2.getTapCount() },
             ChannelGroupCascade::Taps { stage3.getTapSplats(), stage3.getTapCount() } };
}

int Oversampler8x::groupedChannels() const noexcept
{
    return groups.fits (stageTaps()) ? groups.groupedChannels (simdLevel) : 0;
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
