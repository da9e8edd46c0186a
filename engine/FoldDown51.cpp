#include "engine/FoldDown51.h"
#include "engine/SimdDispatch.h"

#include <algorithm>

namespace
{
using CS = juce::AudioChannelSet;

struct SpeakerType
{
    CS::ChannelType type;
    FoldDownMap::Speaker speaker;
};

constexpr SpeakerType speakerTypes[] = {
    { CS::left, FoldDownMap::L },
    { CS::right, FoldDownMap::R },
    { CS::centre, FoldDownMap::C },
    { CS::LFE, FoldDownMap::LFE },
    { CS::leftSurround, FoldDownMap::Ls },
    { CS::rightSurround, FoldDownMap::Rs },
    { CS::leftSurroundSide, FoldDownMap::Lss },
    { CS::rightSurroundSide, FoldDownMap::Rss },
    { CS::leftSurroundRear, FoldDownMap::Lrs },
    { CS::rightSurroundRear, FoldDownMap::Rrs },
    { CS::topFrontLeft, FoldDownMap::Ltf },
    { CS::topFrontRight, FoldDownMap::Rtf },
    { CS::topSideLeft, FoldDownMap::Lts },
    { CS::topSideRight, FoldDownMap::Rts },
    { CS::topRearLeft, FoldDownMap::Ltr },
    { CS::topRearRight, FoldDownMap::Rtr },
    { CS::wideLeft, FoldDownMap::Lw },
    { CS::wideRight, FoldDownMap::Rw },
};

int speakerFor (CS::ChannelType type) noexcept
{
    for (const auto& entry : speakerTypes)
        if (entry.type == type)
            return entry.speaker;
    return -1;
}

constexpr double minus3dB = 0.7071067811865476;
} // namespace

FoldDownMap makeFoldDownMap (const juce::AudioChannelSet& layout)
{
    FoldDownMap map;
    for (int c = 0; c < layout.size(); ++c)
    {
        const int speaker = speakerFor (layout.getTypeOfChannel (c));
        if (speaker >= 0)
            map.channel[(size_t) speaker] = c;
    }
    return map;
}

bool canFoldDownTo51 (const juce::AudioChannelSet& layout)
{
    const auto map = makeFoldDownMap (layout);
    for (int s = FoldDownMap::Lss; s < FoldDownMap::speakerCount; ++s)
        if (map.channel[(size_t) s] >= 0)
            return true;
    return false;
}

void addScaledChannel (const juce::AudioBuffer<double>& source, int sourceChannel,
                       juce::AudioBuffer<double>& destination, int destChannel, double gain, int n) noexcept
{
    if (sourceChannel < 0 || sourceChannel >= source.getNumChannels()
        || destChannel < 0 || destChannel >= destination.getNumChannels())
        return;

    n = std::min ({ n, source.getNumSamples(), destination.getNumSamples() });
    const double* in = source.getReadPointer (sourceChannel);
    double* out = destination.getWritePointer (destChannel);
    // The same multiply and add per sample at every width (nothing fused).
    simd::dispatch (supportedSimdLevel(), [&] (auto w) V19_KERNEL {
        using V = simd::VectorOf<decltype (w)>;
        constexpr int width = simd::widthOf<V>;
        const V g = simd::splat<V> (gain);
        int i = 0;
        for (; i + width <= n; i += width)
            simd::store (out + i, simd::load<V> (out + i) + g * simd::load<V> (in + i));
        for (; i < n; ++i)
            out[i] += gain * in[i];
    });
}

void foldDownTo51 (const juce::AudioBuffer<double>& source, juce::AudioBuffer<double>& destination,
                   const FoldDownMap& map, int n) noexcept
{
    n = std::min ({ n, source.getNumSamples(), destination.getNumSamples() });
    if (n <= 0)
        return;

    for (int d = 0; d < std::min ((int) FoldDownChannel::count, destination.getNumChannels()); ++d)
        juce::FloatVectorOperations::clear (destination.getWritePointer (d), n);

    using M = FoldDownMap;
    namespace D = FoldDownChannel;
    auto add = [&] (M::Speaker from, int to, double gain) { addScaledChannel (source, map[from], destination, to, gain, n); };

    add (M::L, D::L, 1.0);
    add (M::R, D::R, 1.0);
    add (M::C, D::C, 1.0);
    add (M::LFE, D::LFE, 1.0);

    if (map.has (M::Ls))
    {
        add (M::Ls, D::Ls, 1.0);
        add (M::Rs, D::Rs, 1.0);
    }
    else if (map.has (M::Rs))
    {
        add (M::Rs, D::Rs, 1.0);
    }

    if (! map.has (M::Ls) && ! map.has (M::Rs))
    {
        add (M::Lss, D::Ls, 1.0);
        add (M::Lrs, D::Ls, 1.0);
        add (M::Rss, D::Rs, 1.0);
        add (M::Rrs, D::Rs, 1.0);
    }

    add (M::Ltf, D::L, minus3dB);
    add (M::Rtf, D::R, minus3dB);
    add (M::Ltr, D::Ls, minus3dB);
    add (M::Rtr, D::Rs, minus3dB);
    add (M::Lts, D::L, 0.5);
    add (M::Lts, D::Ls, 0.5);
    add (M::Rts, D::R, 0.5);
    add (M::Rts, D::Rs, 0.5);
    add (M::Lw, D::L, minus3dB);
    add (M::Rw, D::R, minus3dB);
}
