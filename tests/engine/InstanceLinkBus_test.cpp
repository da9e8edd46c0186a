#include "engine/InstanceLinkBus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

TEST (InstanceLinkBus, OneBusPerProcessWhileAnyoneHoldsIt)
{
    auto first = InstanceLinkBus::acquire();
    auto second = InstanceLinkBus::acquire();
    EXPECT_EQ (first, second);

    std::weak_ptr<InstanceLinkBus> watch = first;
    first.reset();
    EXPECT_FALSE (watch.expired());
    second.reset();
    EXPECT_TRUE (watch.expired());

    const auto fresh = InstanceLinkBus::acquire();
    EXPECT_EQ (fresh->joinCounter.load(), 0);
}

TEST (InstanceLinkBus, ANewBusHoldsEveryRecordAtItsStartingValues)
{
    const auto bus = InstanceLinkBus::acquire();

    for (const auto& slot : bus->slots)
    {
        EXPECT_EQ (slot.used.load(), 0);
        EXPECT_EQ (slot.linked.load(), 0);
        EXPECT_EQ (slot.sampleRate.load(), 0.0);
        EXPECT_EQ (slot.endPosition.load(), noLinkPosition);
        EXPECT_EQ (slot.lag.load(), 8);
        EXPECT_EQ (slot.fixedLag.load(), 0);

        for (const auto& record : slot.blocks)
        {
            ASSERT_EQ (record.block.load(), noLinkPosition);
            ASSERT_EQ (record.composure.load(), 0.5f);
            ASSERT_EQ (record.energy.load(), 0.3f);
            ASSERT_EQ (record.ceilingDb.load(), -1.0f);
            ASSERT_EQ (record.outputTruePeakDb.load(), -140.0f);
            ASSERT_EQ (record.stateBlock.load(), noLinkPosition);
            ASSERT_FALSE (record.stateValid.load());
        }

        for (const auto& record : slot.loudness)
        {
            ASSERT_EQ (record.block.load(), noLinkPosition);
            ASSERT_EQ (record.power.load(), 0.0f);
        }
    }
}

TEST (InstanceLinkBus, ANewOwnerFindsNothingOfThePreviousOne)
{
    const auto bus = InstanceLinkBus::acquire();
    const int index = bus->claimKeyLinkSlot();
    ASSERT_EQ (index, 0);

    auto& slot = bus->slots[0];
    slot.linked = 1;
    slot.sampleRate = 48000.0;
    slot.chunkLength = 512;
    slot.endPosition = 4096;
    slot.lag = 20;
    slot.generation = 3;
    slot.linkLatency = 9000;
    slot.fixedLag = 32;
    slot.blocks[5].block = 5;
    slot.loudness[2].block = 2;

    bus->releaseKeyLinkSlot (index);
    EXPECT_EQ (slot.used.load(), 0);
    EXPECT_EQ (slot.linked.load(), 0);
    EXPECT_EQ (slot.endPosition.load(), noLinkPosition);
    EXPECT_EQ (slot.blocks[5].block.load(), noLinkPosition);
    EXPECT_EQ (slot.loudness[2].block.load(), noLinkPosition);

    slot.sampleRate = 44100.0; // a release leaves these; the next claim resets them
    ASSERT_EQ (bus->claimKeyLinkSlot(), 0);
    EXPECT_EQ (slot.sampleRate.load(), 0.0);
    EXPECT_EQ (slot.chunkLength.load(), 0);
    EXPECT_EQ (slot.lag.load(), 8);
    EXPECT_EQ (slot.generation.load(), 0);
    EXPECT_EQ (slot.linkLatency.load(), 0);
    EXPECT_EQ (slot.fixedLag.load(), 0);
}

TEST (InstanceLinkBus, ReleasingAnIndexOutsideTheSlotsChangesNothing)
{
    const auto bus = InstanceLinkBus::acquire();
    ASSERT_EQ (bus->claimKeyLinkSlot(), 0);

    bus->releaseKeyLinkSlot (-1);
    bus->releaseKeyLinkSlot (InstanceLinkBus::numSlots);
    EXPECT_EQ (bus->slots[0].used.load(), 1);
    EXPECT_EQ (bus->claimKeyLinkSlot(), 1);
}

TEST (InstanceLinkBus, ConcurrentAcquiresAndClaimsShareOneBusAndNeverOneSlot)
{
    constexpr int threads = 8;
    constexpr int claimsPerThread = InstanceLinkBus::numSlots / threads;
    std::vector<std::shared_ptr<InstanceLinkBus>> buses (threads);
    std::vector<std::vector<int>> claimed (threads);
    std::atomic<int> ready { 0 };

    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back ([&, t] {
            ++ready;
            while (ready.load() < threads)
                std::this_thread::yield();

            buses[(size_t) t] = InstanceLinkBus::acquire();
            for (int i = 0; i < claimsPerThread + 1; ++i) // one more than fits: someone gets -1
                claimed[(size_t) t].push_back (buses[(size_t) t]->claimKeyLinkSlot());
        });

    for (auto& thread : pool)
        thread.join();

    std::multiset<int> all;
    for (int t = 0; t < threads; ++t)
    {
        EXPECT_EQ (buses[(size_t) t], buses[0]);
        all.insert (claimed[(size_t) t].begin(), claimed[(size_t) t].end());
    }

    EXPECT_EQ (all.count (-1), (size_t) threads);
    for (int index = 0; index < InstanceLinkBus::numSlots; ++index)
        EXPECT_EQ (all.count (index), 1u) << index;
}

// Ring entries of negative blocks (pre-roll) and negative loudness blocks stay inside the slot.
TEST (InstanceLinkBus, NegativeBlocksMapToRingEntriesFromTheTop)
{
    auto bus = std::make_unique<InstanceLinkBus>();
    auto& slot = bus->slots[3];
    EXPECT_EQ (&InstanceLinkBus::blockRecordFor (slot, -1), &slot.blocks[255]);
    EXPECT_EQ (&InstanceLinkBus::blockRecordFor (slot, -256), &slot.blocks[0]);
    EXPECT_EQ (&InstanceLinkBus::blockRecordFor (slot, -257), &slot.blocks[255]);
    EXPECT_EQ (&InstanceLinkBus::blockRecordFor (slot, 256 + 7), &slot.blocks[7]);
    EXPECT_EQ (&InstanceLinkBus::loudnessRecordFor (slot, -1), &slot.loudness[31]);
    EXPECT_EQ (&InstanceLinkBus::loudnessRecordFor (slot, -33), &slot.loudness[31]);
}

// A record counts only when it was complete while read: its sequence counter was even and did
// not move. A rewrite that gives the record back its old block number still shows.
TEST (InstanceLinkBus, RecordsAreReadOnlyWhenComplete)
{
    auto bus = std::make_unique<InstanceLinkBus>();
    auto& record = bus->slots[0].blocks[5];

    LinkBlockValues v;
    v.block = 5;
    v.loudnessPower = 0.25f;
    v.stateValid = true;
    v.stateBlock = 2;
    InstanceLinkBus::writeBlockRecord (record, v);

    LinkBlockValues out;
    ASSERT_TRUE (InstanceLinkBus::readBlockRecord (record, 5, out));
    EXPECT_EQ (out.loudnessPower, 0.25f);
    EXPECT_EQ (out.stateBlock, 2);
    EXPECT_FALSE (InstanceLinkBus::readBlockRecord (record, 261, out));

    const auto before = record.sequence.load();
    InstanceLinkBus::forgetBlockRecord (record);
    EXPECT_FALSE (InstanceLinkBus::readBlockRecord (record, 5, out));
    v.loudnessPower = 0.5f;
    InstanceLinkBus::writeBlockRecord (record, v);
    EXPECT_EQ (record.sequence.load(), before + 4); // block 5 again, but a reader sees the change
    ASSERT_TRUE (InstanceLinkBus::readBlockRecord (record, 5, out));
    EXPECT_EQ (out.loudnessPower, 0.5f);

    // A writer in the middle of a record (odd counter): not taken, even with the right block.
    record.sequence.store (before + 5);
    EXPECT_FALSE (InstanceLinkBus::readBlockRecord (record, 5, out));
    record.sequence.store (before + 6);

    InstanceLinkBus::withdrawGroupState (record);
    ASSERT_TRUE (InstanceLinkBus::readBlockRecord (record, 5, out));
    EXPECT_FALSE (out.stateValid);

    auto& loudness = bus->slots[0].loudness[4];
    InstanceLinkBus::writeLoudnessRecord (loudness, 36, 0.125f);
    float power = 0.0f;
    EXPECT_TRUE (InstanceLinkBus::readLoudnessRecord (loudness, 36, power));
    EXPECT_EQ (power, 0.125f);
    EXPECT_FALSE (InstanceLinkBus::readLoudnessRecord (loudness, 4, power));
    loudness.sequence.fetch_add (1);
    EXPECT_FALSE (InstanceLinkBus::readLoudnessRecord (loudness, 36, power));
}
