#include "engine/DryDelayLine.h"

void DryDelayLine::prepare (int channels, int capacitySamples, int delaySamples)
{
    capacity = std::max (1, capacitySamples);
    ring.setSize (std::max (1, channels), capacity);
    ring.clear();
    delay = delaySamples;
    writeIndex = 0;
    fill = 0;
}

void DryDelayLine::delayChannel (const double* in, double* out, double* data, int n) const noexcept
{
    int write = writeIndex;
    int read = write - delay;
    if (read < 0)
        read += capacity;
    for (int j = 0; j < n; ++j)
    {
        const double x = in[j];
        const double v = fill + j < delay ? 0.0 : data[read];
        data[write] = x;
        if (out != nullptr)
            out[j] = v;
        if (++write == capacity)
            write = 0;
        if (++read == capacity)
            read = 0;
    }
}

void DryDelayLine::advance (int n) noexcept
{
    writeIndex = (int) (((long long) writeIndex + n) % capacity);
    fill = (int) std::min ((long long) fill + n, (long long) capacity);
}

void DryDelayLine::run (juce::AudioBuffer<double>& buffer, int n, int channels, bool replace) noexcept
{
    if (! isValid() || n <= 0)
        return;
    const int count = std::min ({ ring.getNumChannels(), channels, buffer.getNumChannels() });
    for (int c = 0; c < count; ++c)
    {
        double* samples = buffer.getWritePointer (c);
        delayChannel (samples, replace ? samples : nullptr, ring.getWritePointer (c), n);
    }
    advance (n);
}

void DryDelayLine::delayInto (const juce::AudioBuffer<double>& input, juce::AudioBuffer<double>& dry, int n, int channels) noexcept
{
    if (n <= 0)
        return;
    const int count = std::min ({ dry.getNumChannels(), channels, input.getNumChannels() });
    const bool valid = isValid();
    for (int c = 0; c < count; ++c)
    {
        if (valid && c < ring.getNumChannels())
            delayChannel (input.getReadPointer (c), dry.getWritePointer (c), ring.getWritePointer (c), n);
        else
            juce::FloatVectorOperations::copy (dry.getWritePointer (c), input.getReadPointer (c), n);
    }
    if (valid)
        advance (n);
}
