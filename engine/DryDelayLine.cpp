#include "engine/DryDelayLine.h"

#include <algorithm>

void DryDelayLine::prepare (int channels, int capacitySamples, int delaySamples)
{
    capacity = std::max (1, capacitySamples);
    ring.setSize (std::max (1, channels), capacity);
    ring.clear();
    delay = delaySamples;
    writeIndex = 0;
    fill = 0;
}

namespace
{
// Pieces no longer than the delay read only what was written before them, so each piece can
// read all its delayed samples first and then write all its input.
constexpr int pieceLength = 256;

void readRing (const double* ring, int capacity, int from, double* out, int n) noexcept
{
    const int first = std::min (n, capacity - from);
    std::copy_n (ring + from, first, out);
    std::copy_n (ring, n - first, out + first);
}

void writeRing (double* ring, int capacity, int to, const double* in, int n) noexcept
{
    const int first = std::min (n, capacity - to);
    std::copy_n (in, first, ring + to);
    std::copy_n (in + first, n - first, ring);
}
} // namespace

void DryDelayLine::delayChannel (const double* in, double* out, double* data, int n) const noexcept
{
    // When the block's writes cannot reach the delayed samples it reads, the block is three
    // copies: the delayed samples from the ring, the rest straight from the input, and the
    // input into the ring.
    if (n <= capacity - delay)
    {
        if (out != nullptr)
        {
            const int fromRing = std::min (n, delay);
            if (out == in)
                writeRing (data, capacity, writeIndex, in, n); // before the input moves
            std::copy_backward (in, in + (n - fromRing), out + n);
            // silent while the ring is not yet filled as far as the delay
            const int silent = std::clamp (delay - fill, 0, fromRing);
            std::fill_n (out, silent, 0.0);
            int read = writeIndex - delay + silent;
            if (read < 0)
                read += capacity;
            readRing (data, capacity, read, out + silent, fromRing - silent);
            if (out == in)
                return;
        }
        writeRing (data, capacity, writeIndex, in, n);
        return;
    }

    int write = writeIndex;
    const int piece = std::min (pieceLength, delay);
    for (int j = 0; j < n; j += piece)
    {
        const int length = std::min (piece, n - j);
        const double* input = in + j;
        double saved[pieceLength];
        if (out != nullptr)
        {
            if (out == in)
            {
                std::copy_n (input, length, saved);
                input = saved;
            }
            // silent while the ring is not yet filled as far as the delay
            const int silent = std::clamp (delay - fill - j, 0, length);
            std::fill_n (out + j, silent, 0.0);
            int read = write - delay + silent;
            if (read < 0)
                read += capacity;
            readRing (data, capacity, read, out + j + silent, length - silent);
        }
        writeRing (data, capacity, write, input, length);
        write += length;
        if (write >= capacity)
            write -= capacity;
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
