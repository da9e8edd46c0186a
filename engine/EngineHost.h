#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

// What the signal engine needs to know of its host, so that it runs without a processor in
// tests. Called on the audio thread: implementations must not block or allocate.
class EngineHost
{
public:
    virtual ~EngineHost() = default;
    // True during an offline (faster or slower than real time) render.
    virtual bool isNonRealtime() const noexcept = 0;
    // The latency currently reported to the host, in samples.
    virtual int getReportedLatencySamples() const noexcept = 0;
    // The host's play head for this block, or null.
    virtual juce::AudioPlayHead* getPlayHead() const noexcept = 0;
};

// Milliseconds of a monotonic clock with sub-millisecond resolution.
using MillisecondClock = std::function<double()>;

inline double hiResMilliseconds() { return juce::Time::getMillisecondCounterHiRes(); }
