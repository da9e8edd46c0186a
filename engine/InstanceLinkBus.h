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
// cleared. Only the owner writes its slot; other instances read it. Every field is atomic.
// A record is guarded by its sequence counter (odd while the owner rewrites it): a reader
// takes a record only when the counter was even and unchanged across its read and the block
// number is the block it wants. The block number alone cannot tell: after a timeline jump a
// record goes from block B to none and back to B with other contents. The orderings are
// carried by the counter's own atomic operations (no fences), so ThreadSanitizer models them.
//
// The bus itself is created by the first `acquire` of the process and freed when the last
// instance drops its pointer; the process-wide holder that finds it is guarded by a spin lock.
// Record and slot fields get their starting values from `initBlockRecord`,
// `initLoudnessRecord` and the bus constructor, the one place for them.

// "No block" / "no position": the lowest 64-bit integer.
inline constexpr std::int64_t noLinkPosition = std::numeric_limits<std::int64_t>::min();

// One record's contents as a plain copy.
struct LinkBlockValues
{
    std::int64_t block = noLinkPosition;
    float loudnessPower = 0.0f;
    float fastGrDb = 0.0f;
    float slopeTerm = 0.0f;
    float composure = 0.5f;
    float energy = 0.3f;
    float ceilingDb = -1.0f;
    bool gate = false;
    float groupOutput = 0.0f;
    float groupVelocity = 0.0f;
    bool groupResync = false;
    float groupResyncStart = 0.0f;
    float groupResyncEnd = 0.0f;
    std::int32_t groupResyncCount = 0;
    bool stateValid = false;
    std::int64_t stateBlock = noLinkPosition;
    float outputTruePeakDb = -140.0f;
    bool firstBlock = false;
};

struct LinkBlockRecord
{
    // Odd while the owner writes the record. Mutable: a reader closes its read with a
    // read-modify-write that leaves the value as it is.
    mutable std::atomic<std::uint32_t> sequence;
    std::atomic<std::int64_t> block;  // timeline block described; written last
    std::atomic<float> loudnessPower; // 10^(L/10) of the owner's sky loudness L
    std::atomic<float> fastGrDb;      // largest fast-stage reduction of the chunk
    std::atomic<float> slopeTerm;
    std::atomic<float> composure; // 0..1
    std::atomic<float> energy;    // 0..1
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
    // Odd while the owner writes the record. Mutable: a reader closes its read with a
    // read-modify-write that leaves the value as it is.
    mutable std::atomic<std::uint32_t> sequence;
    std::atomic<std::int64_t> block; // loudness block index; written last
    std::atomic<float> power;        // mean K-weighted, channel-summed square
};

struct LinkSlot
{
    static constexpr int numBlockRecords = 256;   // ring indexed by block mod 256
    static constexpr int numLoudnessRecords = 32; // ring indexed by loudness block mod 32
    static constexpr std::int32_t lagAfterClaim = 8;

    std::atomic<std::uint8_t> used;        // 1 while an instance owns the slot
    std::atomic<std::uint8_t> linked;      // the owner's Key Link switch
    std::atomic<double> sampleRate;        // Hz; 0 until the first block record
    std::atomic<std::int32_t> chunkLength; // host samples
    std::atomic<std::int64_t> endPosition; // timeline position after the last published chunk
    std::atomic<std::int32_t> lag;         // blocks
    std::atomic<std::int32_t> generation;  // raised when the owner's timeline jumps
    std::atomic<std::int32_t> linkLatency; // samples
    std::atomic<std::int32_t> fixedLag;    // blocks; 0 unless the fixed-lag mode is on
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

    // Owner only: writes a whole record under its sequence counter, the block number last.
    static void writeBlockRecord (LinkBlockRecord&, const LinkBlockValues&) noexcept;
    static void writeLoudnessRecord (LinkLoudnessRecord&, std::int64_t block, float power) noexcept;
    // Owner only: the record describes no block any more / no longer offers its group state.
    static void forgetBlockRecord (LinkBlockRecord&) noexcept;
    static void withdrawGroupState (LinkBlockRecord&) noexcept;

    // Any thread: a consistent copy of the record when it describes `block`; false when it
    // describes another block or was being rewritten while read.
    static bool readBlockRecord (const LinkBlockRecord&, std::int64_t block, LinkBlockValues& out) noexcept;
    static bool readLoudnessRecord (const LinkLoudnessRecord&, std::int64_t block, float& power) noexcept;

    // The ring entries of a block (which may be negative): block mod ring size, never negative.
    static LinkBlockRecord& blockRecordFor (LinkSlot&, std::int64_t block) noexcept;
    static const LinkBlockRecord& blockRecordFor (const LinkSlot&, std::int64_t block) noexcept;
    static LinkLoudnessRecord& loudnessRecordFor (LinkSlot&, std::int64_t block) noexcept;
    static const LinkLoudnessRecord& loudnessRecordFor (const LinkSlot&, std::int64_t block) noexcept;

    // Slots other than `ownIndex` whose used and linked bytes are both set.
    int countLinkedPeers (int ownIndex) const noexcept;

    std::array<LinkSlot, numSlots> slots;
    std::atomic<std::int32_t> joinCounter { 0 };
};
