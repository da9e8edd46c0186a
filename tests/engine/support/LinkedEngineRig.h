#pragma once

// Engines linked through one bus that the test owns, each with its own host, play head and
// clock, so a test steps a whole group block by block in the order it chooses.

#include "engine/InstanceLinkBus.h"
#include "engine/OfflinePlayHead.h"
#include "engine/SignalEngine.h"
#include "tests/engine/support/EngineTestKit.h"
#include "tests/engine/support/SignalEngineTestAccess.h"

#include <cstring>
#include <memory>
#include <vector>

namespace testkit
{
struct LinkedEngine
{
    ParameterCache cache;
    FakeHost host;
    ManualClock clock;
    render::OfflinePlayHead head;
    SignalEngine engine { cache, host, clock.function() };
    std::shared_ptr<InstanceLinkBus> bus;
    juce::MidiBuffer midi;
    int slot = -1;
    double rate = 48000.0;
    int maxBlock = 512;

    // Claims a slot on `sharedBus`, switches Key Link on, computes the latency as the
    // processor would and prepares at `sampleRate` for blocks of up to `maximumBlock`.
    LinkedEngine (std::shared_ptr<InstanceLinkBus> sharedBus, double sampleRate = 48000.0, int maximumBlock = 512,
                  std::int64_t startPosition = 0)
        : bus (std::move (sharedBus)), rate (sampleRate), maxBlock (maximumBlock)
    {
        bindAll (engine.getSmootherBank(), cache);
        host.head = &head;
        head.position = startPosition;
        origin = startPosition;
        slot = bus->claimKeyLinkSlot();
        auto& link = engine.getKeyLink();
        link.attach (bus, slot);
        link.setSwitch (true, rate);
        link.setMaxBlock (maximumBlock);
        const int pending = link.refreshPendingLatency (false, rate);
        host.latency = 3 + pending;
        engine.prepare (rate, maximumBlock, 2);
    }

    ~LinkedEngine()
    {
        engine.getKeyLink().detach();
        bus->releaseKeyLinkSlot (slot);
    }

    KeyLinkMember& link() { return engine.getKeyLink(); }

    // One host block of the member's own signal from `signal` at its own position.
    void step (const Signal& signal, int n)
    {
        const auto from = (size_t) (head.position - origin);
        juce::AudioBuffer<double> buffer ((int) signal.size(), n);
        for (int c = 0; c < (int) signal.size(); ++c)
            for (int i = 0; i < n; ++i)
            {
                const auto index = from + (size_t) i;
                buffer.setSample (c, i, index < signal[(size_t) c].size() ? signal[(size_t) c][index] : 0.0);
            }
        engine.processBlock (buffer, midi);
        for (int c = 0; c < (int) signal.size(); ++c)
        {
            auto& out = output.size() > (size_t) c ? output[(size_t) c] : output.emplace_back();
            out.insert (out.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + n);
        }
        head.position += n;
        clock.now += n * 1000.0 / rate;
    }

    // A locate: the next block starts at `position` (signal index 0 maps to `signalOrigin`).
    void locate (std::int64_t position, std::int64_t signalOrigin)
    {
        head.position = position;
        origin = signalOrigin;
    }

    std::int64_t origin = 0; // timeline position of the signal's first sample
    Signal output;
};

// The group references of a member over steps [from, to], as raw bits.
inline std::vector<float> groupReferences (const SignalEngine& engine, std::int64_t from, std::int64_t to)
{
    std::vector<float> values;
    for (auto k = from; k <= to; ++k)
        values.push_back (SignalEngineTestAccess::readGroupReference (engine, k));
    return values;
}

inline bool sameFloats (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace testkit
