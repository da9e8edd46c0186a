#include "engine/LinkLagLine.h"

#include <algorithm>

void LinkLagLine::prepare (int x8Channels, int maximumBlock)
{
    capacity = std::max (1, maximumBlock) + room;
    length8x = 8 * capacity;
    ring.setSize (std::max (1, x8Channels), length8x, false, false, true);
    ring.clear();
    skyRing.assign ((size_t) length8x, 0.0f);
    fastRing.assign ((size_t) capacity, 0.0f);
    write = fastWrite = skyWrite = skyRead = 0;
    restart();
}

void LinkLagLine::restart() noexcept
{
    fadeCounter = 0;
    fadeActive = false;
    wetHold = 0;
}

void LinkLagLine::followLagChange (int from, int to, bool skipFade) noexcept
{
    if (from == 0)
    {
        fadeCounter = 0;
        fadeActive = ! skipFade;
    }
    if (to == 0)
        wetHold = 0;
    else if (to > from && wetHold > 0)
        wetHold += to - from;
}

int LinkLagLine::zeros8x (int lag, int m) const noexcept
{
    return (int) std::clamp ((std::int64_t) 8 * lag - fadeCounter, (std::int64_t) 0, (std::int64_t) m);
}

int LinkLagLine::fadeEnd8x (int lag, int m) const noexcept
{
    if (! fadeActive)
        return 0;
    return (int) std::clamp ((std::int64_t) 8 * lag + fadeSamples8x - fadeCounter, (std::int64_t) 0, (std::int64_t) m);
}

void LinkLagLine::delaySignal (juce::AudioBuffer<double>& x8, int m, int lag) noexcept
{
    const int zeros = zeros8x (lag, m);
    const int fadeEnd = fadeEnd8x (lag, m);
    const int delay = 8 * lag;
    const int channels = std::min (ring.getNumChannels(), x8.getNumChannels());
    const double fadeOrigin = (double) (fadeCounter - delay + 1);

    for (int c = 0; c < channels; ++c)
    {
        double* x = x8.getWritePointer (c);
        double* data = ring.getWritePointer (c);
        int w = write;
        int r = w - delay;
        if (r < 0)
            r += length8x;
        for (int i = 0; i < m; ++i)
        {
            double v = i < zeros ? 0.0 : data[r];
            if (i >= zeros && i < fadeEnd)
                v *= (fadeOrigin + i) / (double) fadeSamples8x;
            data[w] = x[i];
            x[i] = v;
            if (++w == length8x)
                w = 0;
            if (++r == length8x)
                r = 0;
        }
    }
}

void LinkLagLine::beginSkyChunk (int lag) noexcept
{
    skyWrite = write;
    skyRead = write - 8 * lag;
    if (skyRead < 0)
        skyRead += length8x;
}

float LinkLagLine::delayFastGainReduction (const float* grOut, int m, float fallbackDb, int n, int lag) noexcept
{
    const int zeros = (int) std::clamp ((std::int64_t) lag - fadeCounter / 8, (std::int64_t) 0, (std::int64_t) n);
    int r = fastWrite - lag;
    if (r < 0)
        r += capacity;
    float peak = 0.0f;
    for (int j = 0; j < n; ++j)
    {
        float v = fallbackDb;
        if (grOut != nullptr)
        {
            v = 0.0f;
            for (int k = 8 * j; k < std::min (8 * j + 8, m); ++k)
                v = std::max (v, grOut[k]);
        }
        if (j >= zeros)
            peak = std::max (peak, fastRing[(size_t) r]);
        fastRing[(size_t) fastWrite] = v;
        if (++fastWrite == capacity)
            fastWrite = 0;
        if (++r == capacity)
            r = 0;
    }
    return peak;
}

void LinkLagLine::advance (int m, int lag) noexcept
{
    write = (int) (((std::int64_t) write + m) % length8x);
    fadeCounter = std::min (fadeCounter + m, (std::int64_t) length8x + fadeSamples8x);
    if (fadeCounter >= (std::int64_t) 8 * lag + fadeSamples8x)
        fadeActive = false;
}
