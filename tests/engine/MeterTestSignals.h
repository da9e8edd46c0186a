#pragma once

// Signals and feeding helpers for the meter tests: sines built from level segments, and a
// meter driven chunk by chunk the way the limiter drives it.
#include "engine/LoudnessMeter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace metertest
{
constexpr double pi = 3.14159265358979323846;

inline double dbToAmplitude (double db) { return std::pow (10.0, db / 20.0); }

// One stretch of a sine at a peak level in dBFS.
struct Segment
{
    double seconds;
    double dbfs;
};

// A sine through consecutive level segments with continuous phase, written into the listed
// channels (all other channels silent).
inline juce::AudioBuffer<double> sineSegments (int channels, const std::vector<int>& driven, double rate,
                                               double frequencyHz, const std::vector<Segment>& segments,
                                               double phaseRadians = 0.0)
{
    int total = 0;
    for (const auto& s : segments)
        total += (int) std::lround (s.seconds * rate);

    juce::AudioBuffer<double> buffer (channels, std::max (total, 1));
    buffer.clear();
    int pos = 0;
    for (const auto& s : segments)
    {
        const int len = (int) std::lround (s.seconds * rate);
        const double amp = dbToAmplitude (s.dbfs);
        for (int i = 0; i < len; ++i, ++pos)
        {
            const double v = amp * std::sin (2.0 * pi * frequencyHz * (double) pos / rate + phaseRadians);
            for (const int c : driven)
                buffer.setSample (c, pos, v);
        }
    }
    return buffer;
}

inline juce::AudioBuffer<double> stereoSine (double rate, double frequencyHz, const std::vector<Segment>& segments,
                                             double phaseRadians = 0.0)
{
    return sineSegments (2, { 0, 1 }, rate, frequencyHz, segments, phaseRadians);
}

// Samples [start, start + n) of a buffer as its own buffer (no copy).
inline juce::AudioBuffer<double> view (juce::AudioBuffer<double>& source, int start, int n)
{
    return juce::AudioBuffer<double> (source.getArrayOfWritePointers(), source.getNumChannels(), start, n);
}

// Feeds a buffer in chunks; `afterChunk` runs after each chunk with the samples fed so far.
template <typename Step, typename AfterChunk>
void feedInChunks (juce::AudioBuffer<double>& signal, int chunk, Step&& step, AfterChunk&& afterChunk)
{
    for (int start = 0; start < signal.getNumSamples(); start += chunk)
    {
        const int n = std::min (chunk, signal.getNumSamples() - start);
        auto piece = view (signal, start, n);
        step (piece, n, start);
        afterChunk (start + n);
    }
}

inline void feedOutput (LoudnessMeter& meter, juce::AudioBuffer<double>& signal, int chunk = 512)
{
    feedInChunks (
        signal, chunk, [&] (auto& piece, int n, int) { meter.processOutput (piece, n, -1); }, [] (int) {});
}

inline void feedInput (LoudnessMeter& meter, juce::AudioBuffer<double>& signal, int chunk = 512)
{
    feedInChunks (
        signal, chunk, [&] (auto& piece, int n, int) { meter.processInput (piece, n); }, [] (int) {});
}

inline void prepareMeter (LoudnessMeter& meter, double rate, const ChannelInfo& info, int maxBlock = 512)
{
    meter.prepare (rate, 8.0 * rate, info, maxBlock);
    meter.setActive (true);
}
} // namespace metertest
