#pragma once

// A Key Link member driven without an engine, as the stress test and the benchmark use it:
// its own group smoother, slope ring and reset-all request, and the chunk it hands over at
// 48 kHz in blocks of 512. Needs nothing but the engine's link sources.

#include "engine/KeyLinkMember.h"

#include <array>
#include <atomic>
#include <memory>

namespace testing_support
{
struct LinkMemberDriver
{
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;
    static constexpr int loudnessBlock = 4800;

    SkyReferenceSmoother smoother;
    KeyLinkMember link { smoother };
    std::atomic<bool> resetAllRequest { false };
    std::array<float, 256> slopeRing {};

    // Claims a slot, switches on and prepares as the processor and the engine would.
    void join (const std::shared_ptr<InstanceLinkBus>& bus)
    {
        smoother.prepare (rate, 1000.0);
        link.attach (bus, bus->claimKeyLinkSlot());
        link.setSwitch (true, rate);
        link.setMaxBlock (block);
        link.refreshPendingLatency (false, rate);
        link.prepare (block, smoother.stepSamples());
    }

    void leave (InstanceLinkBus& bus)
    {
        const int slot = link.getSlot();
        link.detach();
        bus.releaseKeyLinkSlot (slot);
    }

    // A playing chunk of one block at `position`.
    static KeyLinkMember::Chunk chunkAt (std::int64_t position, const KeyLinkMember::LoudnessBlock* loudness = nullptr,
                                         int loudnessCount = 0)
    {
        KeyLinkMember::Chunk c;
        c.position = position;
        c.timelineValid = true;
        c.numSamples = block;
        c.sampleRate = rate;
        c.meterActive = true;
        c.meterBlockLength = loudnessBlock;
        c.loudness = loudness;
        c.loudnessCount = loudnessCount;
        return c;
    }
};
} // namespace testing_support
