// Five linked members on real threads, each stepping its own chunks against one bus, while a
// message thread flips a switch and recomputes latencies, a timer thread runs the watchdogs
// and reads the status, and a sixth member keeps joining and leaving. Built with
// ThreadSanitizer: any unsynchronised access to shared state is a report and fails the run.
#include "engine/InstanceLinkBus.h"
#include "engine/KeyLinkMember.h"
#include "engine/TimelineMath.h"
#include "tests/support/LinkMemberDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using testing_support::LinkMemberDriver;
constexpr double rate = LinkMemberDriver::rate;
constexpr int block = LinkMemberDriver::block;
constexpr int loudnessBlock = LinkMemberDriver::loudnessBlock;
constexpr int members = 5;
constexpr int chunksPerMember = 2500;

// What a real chunk would measure, made up from the position so that it varies.
KeyLinkMember::Measurements measurementsAt (std::int64_t position, int member, const float* slopeRing)
{
    const double phase = (double) position / rate;
    KeyLinkMember::Measurements m;
    m.loudnessDb = (float) (-14.0 + 6.0 * std::sin (0.7 * phase + member));
    m.fastGrDb = (float) (1.5 + std::sin (3.1 * phase));
    m.composure = 0.4f + 0.05f * (float) member;
    m.energy = 0.5f;
    m.ceilingDb = -1.0f;
    m.gate = true;
    m.outputTruePeak = 0.8f;
    m.slopeRing = slopeRing;
    return m;
}

struct Member : LinkMemberDriver
{
    std::int64_t position = 0;
    int decidedChunks = 0;

    void join (const std::shared_ptr<InstanceLinkBus>& bus, std::int64_t start)
    {
        LinkMemberDriver::join (bus);
        position = start;
    }

    // One chunk as the engine runs it: decision, publication, peers.
    void step (int chunkIndex)
    {
        const int n = block;
        KeyLinkMember::LoudnessBlock completed[1];
        int completedCount = 0;
        const auto k = timeline::floorDiv (position + n, loudnessBlock);
        if (k != timeline::floorDiv (position, loudnessBlock))
            completed[completedCount++] = { k - 1, 1e-2f };

        const auto c = chunkAt (position, completed, completedCount);

        if (chunkIndex % 400 == 399)
        {
            link.clearSlot(); // a bypassed chunk
            link.noteBypassedBlock();
        }
        else
        {
            const auto outcome = link.decide (c, resetAllRequest);
            if (outcome.decision.decided)
                ++decidedChunks;
            link.publish (c, measurementsAt (position, 0, slopeRing.data()), outcome.decision);
            link.updatePeers (rate);
        }
        position += n;
        if (chunkIndex % 977 == 976)
            position += 48000; // a locate
    }
};
} // namespace

TEST (KeyLinkStress, FiveMembersOnRealThreads)
{
    auto bus = InstanceLinkBus::acquire();
    std::array<Member, members> group;
    for (int i = 0; i < members; ++i)
        group[(size_t) i].join (bus, i == members - 1 ? -20000 : 0); // the last one starts in pre-roll

    // Loose pacing: nobody runs more than a few blocks ahead of the slowest, as real-time
    // hosts keep their instances, so the group keeps deciding.
    std::array<std::atomic<int>, members> progress {};
    std::atomic<bool> audioDone { false };
    std::mutex linkLock;

    std::vector<std::thread> threads;
    for (int i = 0; i < members; ++i)
        threads.emplace_back ([&, i] {
            auto& m = group[(size_t) i];
            for (int chunk = 0; chunk < chunksPerMember; ++chunk)
            {
                for (;;)
                {
                    int slowest = chunk;
                    for (const auto& p : progress)
                        slowest = std::min (slowest, p.load());
                    if (chunk - slowest <= 4)
                        break;
                    std::this_thread::yield();
                }
                m.step (chunk);
                progress[(size_t) i].store (chunk + 1);
            }
        });

    // The message thread: one member's switch goes off and on; everybody's latency follows.
    threads.emplace_back ([&] {
        for (int round = 0; ! audioDone.load(); ++round)
        {
            group[3].link.setSwitch (round % 2 == 0, rate);
            for (auto& m : group)
            {
                const std::lock_guard<std::mutex> lock (linkLock);
                m.link.refreshPendingLatency (round % 3 == 0, rate);
            }
            (void) group[0].link.maxPeerLag (group[0].link.defaultLag(), rate);
            // Instances constructed on other threads look the bus up at the same time.
            EXPECT_EQ (InstanceLinkBus::acquire(), bus);
            std::this_thread::yield();
        }
    });

    // The timer thread: watchdogs, status flags, readouts and reset requests.
    threads.emplace_back ([&] {
        float sink = 0.0f;
        for (int tick = 0; ! audioDone.load(); ++tick)
        {
            for (auto& m : group)
            {
                if (m.link.watchdogTick (false, false, m.resetAllRequest))
                    m.link.storeEmptyGroupReadouts();
                sink += m.link.getGroupIntegratedLufs() + (m.link.isLit() ? 1.0f : 0.0f)
                        + (float) m.link.getPeerCount() + (m.link.hasRateMismatch() ? 1.0f : 0.0f);
            }
            if (tick % 50 == 0)
                group[(size_t) (tick / 50) % members].resetAllRequest.store (true);
            std::this_thread::yield();
        }
        EXPECT_TRUE (std::isfinite (sink));
    });

    // A sixth instance that keeps coming and going, and other instances finding the bus.
    threads.emplace_back ([&] {
        while (! audioDone.load())
        {
            auto sameBus = InstanceLinkBus::acquire();
            Member visitor;
            visitor.join (sameBus, (std::int64_t) progress[0].load() * block);
            for (int chunk = 0; chunk < 20; ++chunk)
                visitor.step (chunk);
            visitor.leave (*sameBus);
        }
    });

    for (int i = 0; i < members; ++i)
        threads[(size_t) i].join();
    audioDone.store (true);
    for (size_t i = members; i < threads.size(); ++i)
        threads[i].join();

    for (int i = 0; i < members; ++i)
    {
        EXPECT_GT (group[(size_t) i].decidedChunks, 0) << "member " << i;
        EXPECT_TRUE (std::isfinite (group[(size_t) i].link.getGroupOutput()));
    }
    for (auto& m : group)
        m.leave (*bus);
}

// The records' own orderings, seen by the sanitizer: the owner writes plain memory before it
// publishes each block, and readers touch that memory only after a record read succeeded. A
// missing release or acquire on the record's counter is a reported race on `written`.
TEST (KeyLinkStress, ARecordReadSeesWhatItsWriterDidBeforePublishing)
{
    constexpr int blocks = 100000;
    auto record = std::make_unique<LinkBlockRecord>();
    InstanceLinkBus::initBlockRecord (*record);
    std::vector<std::int64_t> written ((size_t) blocks, -1);
    std::atomic<bool> done { false };

    std::vector<std::thread> readers;
    std::array<int, 3> taken {};
    for (auto& count : taken)
        readers.emplace_back ([&record, &written, &done, &count] {
            while (! done.load())
            {
                const auto b = record->block.load (std::memory_order_relaxed);
                LinkBlockValues v;
                if (b < 0 || ! InstanceLinkBus::readBlockRecord (*record, b, v))
                    continue;
                ++count;
                EXPECT_EQ (written[(size_t) b], b);
                EXPECT_EQ (v.groupResyncCount, (std::int32_t) b) << "a torn record";
                EXPECT_EQ (v.stateBlock, b) << "a torn record";
            }
        });

    for (int b = 0; b < blocks; ++b)
    {
        written[(size_t) b] = b;
        LinkBlockValues v;
        v.block = b;
        v.groupResyncCount = b;
        v.stateBlock = b;
        InstanceLinkBus::writeBlockRecord (*record, v);
    }
    done.store (true);
    for (auto& reader : readers)
        reader.join();

    for (const auto count : taken)
        EXPECT_GT (count, 0);
}
