#include "engine/InstanceLinkBus.h"
#include "engine/TimelineMath.h"

#include <thread>

namespace
{
// Finds the process's bus. Only the weak pointer is guarded; the bus lives in its own block.
struct LinkBusHolder
{
    std::atomic<std::int32_t> spinLock { 0 };
    std::weak_ptr<InstanceLinkBus> bus;
};

LinkBusHolder& linkBusHolder()
{
    static LinkBusHolder holder;
    return holder;
}

class HolderLock
{
public:
    explicit HolderLock (std::atomic<std::int32_t>& word) noexcept : lockWord (word)
    {
        // The holder is held only for a pointer check or one allocation: retry a few times at
        // once, then give the time slice away between attempts.
        for (int attempt = 0; ! tryLock(); ++attempt)
            if (attempt >= 20)
                std::this_thread::yield();
    }

    ~HolderLock() { lockWord.store (0, std::memory_order_release); }

    HolderLock (const HolderLock&) = delete;
    HolderLock& operator= (const HolderLock&) = delete;

private:
    bool tryLock() noexcept
    {
        std::int32_t expected = 0;
        return lockWord.compare_exchange_strong (expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
    }

    std::atomic<std::int32_t>& lockWord;
};

// Opens a record for writing: its counter becomes odd before any field changes. The acquire
// read-modify-write orders the field stores after it, and after every read that a reader closed
// with its release read-modify-write on the same counter (see readConsistently). The orderings
// sit on the counter's own operations, not on fences, so ThreadSanitizer sees them too.
std::uint32_t beginWrite (std::atomic<std::uint32_t>& sequence) noexcept
{
    return sequence.fetch_add (1, std::memory_order_acquire) + 2;
}

void forgetPublishedRecords (LinkSlot& slot) noexcept
{
    for (auto& record : slot.blocks)
        InstanceLinkBus::forgetBlockRecord (record);

    for (auto& record : slot.loudness)
    {
        const auto done = beginWrite (record.sequence);
        record.block.store (noLinkPosition, std::memory_order_relaxed);
        record.sequence.store (done, std::memory_order_release);
    }
}

// Runs readFields on a record that describes `block` until one attempt saw the counter even
// before and unchanged after the fields; gives up after a few attempts (a writer is busy).
// The acquire load pairs with the writer's closing release store. The closing read is a release
// read-modify-write that changes nothing: it keeps the field loads before it, and a writer
// whose opening read-modify-write comes later in the counter's order is ordered after them, so
// fields from a write that began during the read always show up as a changed counter.
template <typename Record, typename ReadFields>
bool readConsistently (const Record& record, std::int64_t block, ReadFields readFields) noexcept
{
    constexpr int attempts = 4;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const auto before = record.sequence.load (std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue;
        if (record.block.load (std::memory_order_relaxed) != block)
            return false;
        readFields();
        if (record.sequence.fetch_add (0, std::memory_order_release) == before)
            return true;
    }
    return false;
}

// The owner-visible fields as a new owner finds them; `used` is left to the caller.
void resetSlotFields (LinkSlot& slot) noexcept
{
    slot.linked.store (0, std::memory_order_relaxed);
    slot.sampleRate.store (0.0, std::memory_order_relaxed);
    slot.chunkLength.store (0, std::memory_order_relaxed);
    slot.endPosition.store (noLinkPosition, std::memory_order_relaxed);
    slot.lag.store (LinkSlot::lagAfterClaim, std::memory_order_relaxed);
    slot.generation.store (0, std::memory_order_relaxed);
    slot.linkLatency.store (0, std::memory_order_relaxed);
    slot.fixedLag.store (0, std::memory_order_relaxed);
}
} // namespace

InstanceLinkBus::InstanceLinkBus() noexcept
{
    for (auto& slot : slots)
    {
        slot.used.store (0, std::memory_order_relaxed);
        resetSlotFields (slot);

        for (auto& record : slot.blocks)
            initBlockRecord (record);

        for (auto& record : slot.loudness)
            initLoudnessRecord (record);
    }
}

std::shared_ptr<InstanceLinkBus> InstanceLinkBus::acquire()
{
    auto& holder = linkBusHolder();
    const HolderLock lock (holder.spinLock);

    if (auto live = holder.bus.lock())
        return live;

    auto fresh = std::make_shared<InstanceLinkBus>();
    holder.bus = fresh;
    return fresh;
}

void InstanceLinkBus::initBlockRecord (LinkBlockRecord& record) noexcept
{
    record.sequence.store (0, std::memory_order_relaxed);
    record.block.store (noLinkPosition, std::memory_order_relaxed);
    record.loudnessPower.store (0.0f, std::memory_order_relaxed);
    record.fastGrDb.store (0.0f, std::memory_order_relaxed);
    record.slopeTerm.store (0.0f, std::memory_order_relaxed);
    record.composure.store (0.5f, std::memory_order_relaxed);
    record.energy.store (0.3f, std::memory_order_relaxed);
    record.ceilingDb.store (-1.0f, std::memory_order_relaxed);
    record.gate.store (false, std::memory_order_relaxed);
    record.groupOutput.store (0.0f, std::memory_order_relaxed);
    record.groupVelocity.store (0.0f, std::memory_order_relaxed);
    record.groupResync.store (false, std::memory_order_relaxed);
    record.groupResyncStart.store (0.0f, std::memory_order_relaxed);
    record.groupResyncEnd.store (0.0f, std::memory_order_relaxed);
    record.groupResyncCount.store (0, std::memory_order_relaxed);
    record.stateValid.store (false, std::memory_order_relaxed);
    record.stateBlock.store (noLinkPosition, std::memory_order_relaxed);
    record.outputTruePeakDb.store (-140.0f, std::memory_order_relaxed);
    record.firstBlock.store (false, std::memory_order_relaxed);
}

void InstanceLinkBus::initLoudnessRecord (LinkLoudnessRecord& record) noexcept
{
    record.sequence.store (0, std::memory_order_relaxed);
    record.block.store (noLinkPosition, std::memory_order_relaxed);
    record.power.store (0.0f, std::memory_order_relaxed);
}

int InstanceLinkBus::claimKeyLinkSlot() noexcept
{
    for (int index = 0; index < numSlots; ++index)
    {
        auto& slot = slots[(size_t) index];
        std::uint8_t expected = 0;

        if (slot.used.compare_exchange_strong (expected, 1, std::memory_order_acq_rel, std::memory_order_relaxed))
        {
            resetSlotFields (slot);
            forgetPublishedRecords (slot);
            return index;
        }
    }

    return -1;
}

void InstanceLinkBus::releaseKeyLinkSlot (int index) noexcept
{
    if (index < 0 || index >= numSlots)
        return;

    auto& slot = slots[(size_t) index];
    slot.linked.store (0, std::memory_order_relaxed);
    slot.endPosition.store (noLinkPosition, std::memory_order_relaxed);
    forgetPublishedRecords (slot);

    // Last, so that the next owner finds the slot already cleared.
    slot.used.store (0, std::memory_order_release);
}

void InstanceLinkBus::writeBlockRecord (LinkBlockRecord& record, const LinkBlockValues& v) noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto done = beginWrite (record.sequence);
    record.block.store (noLinkPosition, relaxed);
    record.loudnessPower.store (v.loudnessPower, relaxed);
    record.fastGrDb.store (v.fastGrDb, relaxed);
    record.slopeTerm.store (v.slopeTerm, relaxed);
    record.composure.store (v.composure, relaxed);
    record.energy.store (v.energy, relaxed);
    record.ceilingDb.store (v.ceilingDb, relaxed);
    record.gate.store (v.gate, relaxed);
    record.groupOutput.store (v.groupOutput, relaxed);
    record.groupVelocity.store (v.groupVelocity, relaxed);
    record.groupResync.store (v.groupResync, relaxed);
    record.groupResyncStart.store (v.groupResyncStart, relaxed);
    record.groupResyncEnd.store (v.groupResyncEnd, relaxed);
    record.groupResyncCount.store (v.groupResyncCount, relaxed);
    record.stateValid.store (v.stateValid, relaxed);
    record.stateBlock.store (v.stateBlock, relaxed);
    record.outputTruePeakDb.store (v.outputTruePeakDb, relaxed);
    record.firstBlock.store (v.firstBlock, relaxed);
    record.block.store (v.block, std::memory_order_release);
    record.sequence.store (done, std::memory_order_release);
}

void InstanceLinkBus::writeLoudnessRecord (LinkLoudnessRecord& record, std::int64_t block, float power) noexcept
{
    const auto done = beginWrite (record.sequence);
    record.block.store (noLinkPosition, std::memory_order_relaxed);
    record.power.store (power, std::memory_order_relaxed);
    record.block.store (block, std::memory_order_release);
    record.sequence.store (done, std::memory_order_release);
}

void InstanceLinkBus::forgetBlockRecord (LinkBlockRecord& record) noexcept
{
    const auto done = beginWrite (record.sequence);
    record.block.store (noLinkPosition, std::memory_order_relaxed);
    record.sequence.store (done, std::memory_order_release);
}

void InstanceLinkBus::withdrawGroupState (LinkBlockRecord& record) noexcept
{
    const auto done = beginWrite (record.sequence);
    record.stateValid.store (false, std::memory_order_relaxed);
    record.sequence.store (done, std::memory_order_release);
}

bool InstanceLinkBus::readBlockRecord (const LinkBlockRecord& record, std::int64_t block, LinkBlockValues& v) noexcept
{
    return readConsistently (record, block, [&record, &v] {
        constexpr auto relaxed = std::memory_order_relaxed;
        v.loudnessPower = record.loudnessPower.load (relaxed);
        v.fastGrDb = record.fastGrDb.load (relaxed);
        v.slopeTerm = record.slopeTerm.load (relaxed);
        v.composure = record.composure.load (relaxed);
        v.energy = record.energy.load (relaxed);
        v.ceilingDb = record.ceilingDb.load (relaxed);
        v.gate = record.gate.load (relaxed);
        v.groupOutput = record.groupOutput.load (relaxed);
        v.groupVelocity = record.groupVelocity.load (relaxed);
        v.groupResync = record.groupResync.load (relaxed);
        v.groupResyncStart = record.groupResyncStart.load (relaxed);
        v.groupResyncEnd = record.groupResyncEnd.load (relaxed);
        v.groupResyncCount = record.groupResyncCount.load (relaxed);
        v.stateValid = record.stateValid.load (relaxed);
        v.stateBlock = record.stateBlock.load (relaxed);
        v.outputTruePeakDb = record.outputTruePeakDb.load (relaxed);
        v.firstBlock = record.firstBlock.load (relaxed);
        v.block = record.block.load (relaxed);
    });
}

bool InstanceLinkBus::readLoudnessRecord (const LinkLoudnessRecord& record, std::int64_t block, float& power) noexcept
{
    float value = 0.0f;
    if (! readConsistently (record, block, [&record, &value] { value = record.power.load (std::memory_order_relaxed); }))
        return false;
    power = value;
    return true;
}

LinkBlockRecord& InstanceLinkBus::blockRecordFor (LinkSlot& slot, std::int64_t block) noexcept
{
    return slot.blocks[(size_t) timeline::positiveModulo (block, LinkSlot::numBlockRecords)];
}

const LinkBlockRecord& InstanceLinkBus::blockRecordFor (const LinkSlot& slot, std::int64_t block) noexcept
{
    return slot.blocks[(size_t) timeline::positiveModulo (block, LinkSlot::numBlockRecords)];
}

LinkLoudnessRecord& InstanceLinkBus::loudnessRecordFor (LinkSlot& slot, std::int64_t block) noexcept
{
    return slot.loudness[(size_t) timeline::positiveModulo (block, LinkSlot::numLoudnessRecords)];
}

const LinkLoudnessRecord& InstanceLinkBus::loudnessRecordFor (const LinkSlot& slot, std::int64_t block) noexcept
{
    return slot.loudness[(size_t) timeline::positiveModulo (block, LinkSlot::numLoudnessRecords)];
}

int InstanceLinkBus::countLinkedPeers (int ownIndex) const noexcept
{
    int count = 0;
    for (int i = 0; i < numSlots; ++i)
    {
        const auto& slot = slots[(size_t) i];
        if (i != ownIndex && slot.used.load (std::memory_order_acquire) != 0
            && slot.linked.load (std::memory_order_relaxed) != 0)
            ++count;
    }
    return count;
}
