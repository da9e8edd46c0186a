#pragma once

// Test-only helpers for the engine: the plug-in's parameter ranges and cache slots per lane
// (from the parameter table), a host stand-in and a hand-driven clock.

#include "engine/EngineHost.h"
#include "engine/SignalEngine.h"
#include "engine/SmootherBank.h"
#include "processor/ParameterCache.h"
#include "processor/ParameterTable.h"
#include "tests/engine/support/ReferenceTruePeak.h"

#include <cstring>
#include <vector>

namespace testkit
{
inline juce::NormalisableRange<float> rangeOf (int lane)
{
    return parameterRowOfLane (lane)->range();
}

inline std::atomic<float>& slotOf (ParameterCache& cache, int lane)
{
    return cache.*parameterRowOfLane (lane)->cacheSlot;
}

inline void bindAll (SmootherBank& bank, ParameterCache& cache)
{
    for (int lane = 0; lane < SmootherBank::numLanes; ++lane)
        bank.bindLane (lane, rangeOf (lane), slotOf (cache, lane));
}

struct FakeHost final : EngineHost
{
    bool offline = false;
    int latency = 3;
    juce::AudioPlayHead* head = nullptr;
    bool isNonRealtime() const noexcept override { return offline; }
    int getReportedLatencySamples() const noexcept override { return latency; }
    juce::AudioPlayHead* getPlayHead() const noexcept override { return head; }
};

// A clock the test moves by hand (milliseconds).
struct ManualClock
{
    double now = 1000.0;
    MillisecondClock function()
    {
        return [this] { return now; };
    }
};

// An engine with its own cache and host, lanes bound, run against a clock that keeps perfect
// time (so the heartbeat never sees a late block unless a test moves the clock).
struct EngineRig
{
    static constexpr double fs = 48000.0;

    ParameterCache cache;
    FakeHost host;
    ManualClock clock;
    SignalEngine engine { cache, host, clock.function() };
    juce::MidiBuffer midi;

    explicit EngineRig (bool bind = true)
    {
        if (bind)
            bindAll (engine.getSmootherBank(), cache);
    }

    void prepare (int maximumBlock, int channels = 2) { engine.prepare (fs, maximumBlock, channels); }

    // Runs a whole signal in host blocks of `block` samples; after each block `afterBlock`
    // (if given) is called with the block's end.
    std::vector<std::vector<double>> run (const std::vector<std::vector<double>>& input, int block,
                                          const std::function<void (int)>& afterBlock = {})
    {
        auto output = input;
        const int channels = (int) input.size();
        const int length = (int) input[0].size();
        juce::AudioBuffer<double> buffer (channels, block);
        for (int start = 0; start < length; start += block)
        {
            const int n = std::min (block, length - start);
            buffer.setSize (channels, n, false, false, true);
            for (int c = 0; c < channels; ++c)
                std::memcpy (buffer.getWritePointer (c), input[(size_t) c].data() + start, sizeof (double) * (size_t) n);
            engine.processBlock (buffer, midi);
            for (int c = 0; c < channels; ++c)
                std::memcpy (output[(size_t) c].data() + start, buffer.getReadPointer (c), sizeof (double) * (size_t) n);
            clock.now += n * 1000.0 / engine.getSampleRate();
            if (afterBlock)
                afterBlock (start + n);
        }
        return output;
    }

    std::vector<double> runMono (const std::vector<double>& input, int block) { return run ({ input }, block)[0]; }
};

using Signal = std::vector<std::vector<double>>; // [channel][sample]

inline bool sameBits (const Signal& a, const Signal& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t c = 0; c < a.size(); ++c)
        if (a[c].size() != b[c].size() || std::memcmp (a[c].data(), b[c].data(), a[c].size() * sizeof (double)) != 0)
            return false;
    return true;
}

// Full-scale pink noise, a different seed per channel: loud enough that the sky gain
// reduction keeps moving for seconds.
inline Signal loudNoise (int channels, size_t length, uint32_t seed = 3)
{
    Signal x;
    for (int c = 0; c < channels; ++c)
        x.push_back (testref::pinkNoise (length, 1.0, seed + (uint32_t) c, 0.45));
    return x;
}
} // namespace testkit
