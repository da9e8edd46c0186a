#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>

// The Key Link pool that every instance in one host process shares: 64 slots, one per
// instance, in which each owner publishes its detector state per 512-sample timeline block.
//
// Lock-free scheme: a slot is owned by whoever turns its `used` byte from 0 to 1 by
// compare-and-swap, and given back by a release store of 0 after its other fields were
// cleared. Only the owner writes its slot; other instances read it. A record is published by
// storing its block number last (release); a reader takes a record only when that number
// (loaded with acquire) is the block it wants. Every field is atomic, so a reader that races a
// writer sees old or new values, never torn ones.
//
// The bus itself is created by the first `acquire` of the process and freed when the last
// instance drops its pointer; the process-wide holder that finds it is guarded by a spin lock.
// Record and slot fields get their starting values from `initBlockRecord`,
// `initLoudnessRecord` and the bus constructor, the one place for them.

// "No block" / "no position": the lowest 64-bit integer.
inline constexpr std::int64_t noLinkPosition = std::numeric_limits<std::int64_t>::min();

struct LinkBlockRecord
{
    std::atomic<std::int64_t> block; // timeline block described; written last
    std::atomic<float> loudnessPower;   // 10^(L/10) of the owner's sky loudness L
    std::atomic<float> fastGrDb;        // largest fast-stage reduction of the chunk
    std::atomic<float> slopeTerm;
    std::atomic<float> composure;       // 0..1
    std::atomic<float> energy;          // 0..1
    std::atomic<float> ceilingDb;
    std::atomic<bool> gate;
    std::atomic<float> groupOutput;
    std::atomic<float> groupVelocity;
    std::atomic<bool> groupResync;
    std::atomic<float> groupResyncStart;
    std::atomic<float> groupResyncEnd;
    std::atomic<std::int32_t> groupResyncCount;
    std::atomic<bool> stateValid;
    std::atomic<std::int64_t> stateBlock;
    std::atomic<float> outputTruePeakDb;
    std::atomic<bool> firstBlock;
};

struct LinkLoudnessRecord
{
    std::atomic<std::int64_t> block; // loudness block index; written last
    std::atomic<float> power;        // mean K-weighted, channel-summed square
};

struct LinkSlot
{
    static constexpr int numBlockRecords = 256;    // ring indexed by block mod 256
    static constexpr int numLoudnessRecords = 32;  // ring indexed by loudness block mod 32
    static constexpr std::int32_t lagAfterClaim = 8;

    std::atomic<std::uint8_t> used;          // 1 while an instance owns the slot
    std::atomic<std::uint8_t> linked;        // the owner's Key Link switch
    std::atomic<double> sampleRate;          // Hz; 0 until the first block record
    std::atomic<std::int32_t> chunkLength;   // host samples
    std::atomic<std::int64_t> endPosition;   // timeline position after the last published chunk
    std::atomic<std::int32_t> lag;           // blocks
    std::atomic<std::int32_t> generation;    // raised when the owner's timeline jumps
    std::atomic<std::int32_t> linkLatency;   // samples
    std::atomic<std::int32_t> fixedLag;      // blocks; 0 unless the fixed-lag mode is on
    std::array<LinkBlockRecord, numBlockRecords> blocks;
    std::array<LinkLoudnessRecord, numLoudnessRecords> loudness;
};

class InstanceLinkBus
{
public:
    static constexpr int numSlots = 64;

    // Every slot free and cleared, every record at its starting values. Prefer `acquire`.
    InstanceLinkBus() noexcept;

    // The live bus of this process, or a new one. Any thread; allocates only when it creates.
    static std::shared_ptr<InstanceLinkBus> acquire();

    static void initBlockRecord (LinkBlockRecord&) noexcept;
    static void initLoudnessRecord (LinkLoudnessRecord&) noexcept;

    // Claims the lowest free slot and resets it for its new owner; -1 when all 64 are taken.
    int claimKeyLinkSlot() noexcept;

    // Clears the owner's published state and frees the slot (the used byte last). Ignores an
    // index outside 0..63.
    void releaseKeyLinkSlot (int index) noexcept;

    std::array<LinkSlot, numSlots> slots;
    std::atomic<std::int32_t> joinCounter { 0 };
};
