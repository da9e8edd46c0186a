#include "engine/InstanceLinkBus.h"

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

void forgetPublishedRecords (LinkSlot& slot) noexcept
{
    for (auto& record : slot.blocks)
        record.block.store (noLinkPosition, std::memory_order_relaxed);

    for (auto& record : slot.loudness)
        record.block.store (noLinkPosition, std::memory_order_relaxed);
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
