#pragma once

#include "engine/InstanceLinkBus.h"

#include <cstdint>
#include <vector>

// The linked group's sky reference per sky step (1 ms), indexed by step number on the host
// timeline, so the chunk can read it back at its delayed position. Steps are written in runs;
// a read outside the written run gets the nearest written step.
//
// Thread: prepare allocates while no audio runs; the rest on the audio thread.
class GroupReferenceRing
{
public:
    // The smallest power of two of at least (4 * maxBlock + 18432) / stepSamples + 64 entries
    // (maxBlock and stepSamples taken as at least 1), zeroed, nothing written.
    void prepare (int maxBlock, int stepSamples);
    // Nothing written (the entries stay).
    void forget() noexcept { first = last = noLinkPosition; }
    // A run restarts when the step does not follow the last one written.
    void write (std::int64_t step, float value) noexcept;
    // `fallback` while nothing is written; else the entry of the step clamped to the run.
    float read (std::int64_t step, float fallback) const noexcept;

    int size() const noexcept { return (int) values.size(); }
    std::int64_t firstStep() const noexcept { return first; }
    std::int64_t lastStep() const noexcept { return last; }

private:
    std::size_t indexOf (std::int64_t step) const noexcept { return (std::size_t) ((std::uint64_t) step & mask); }

    std::vector<float> values;
    std::uint64_t mask = 0;
    std::int64_t first = noLinkPosition;
    std::int64_t last = noLinkPosition;
};
