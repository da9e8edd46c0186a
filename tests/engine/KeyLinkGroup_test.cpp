// Linked engines stepped block by block in a chosen order on one bus: who decides, and that
// every member of a group renders the same group reference.
#include "engine/TimelineMath.h"
#include "tests/engine/support/LinkedEngineRig.h"
#include "tests/support/AllocationCounter.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace
{
using testkit::groupReferences;
using testkit::LinkedEngine;
using testkit::loudNoise;
using testkit::sameFloats;
using testkit::Signal;

constexpr int block = 512;

// Distinct material per member: noise of its own seed at its own level.
Signal memberSignal (int member, size_t length)
{
    auto x = loudNoise (2, length, 11 + 7 * (uint32_t) member);
    const double gain = 1.0 / (1.0 + 0.35 * member);
    for (auto& channel : x)
        for (auto& v : channel)
            v *= gain;
    return x;
}

struct Group
{
    std::shared_ptr<InstanceLinkBus> bus = std::make_shared<InstanceLinkBus>();
    std::vector<std::unique_ptr<LinkedEngine>> members;
    std::vector<Signal> inputs;

    LinkedEngine& add (Signal input, double rate = 48000.0, std::int64_t start = 0)
    {
        members.push_back (std::make_unique<LinkedEngine> (bus, rate, block, start));
        inputs.push_back (std::move (input));
        return *members.back();
    }

    // `blocks` host blocks, the members stepped in `order` within each block.
    void run (int blocks, const std::vector<int>& order)
    {
        for (int b = 0; b < blocks; ++b)
            for (int i : order)
                members[(size_t) i]->step (inputs[(size_t) i], block);
    }

    std::vector<int> allInOrder() const
    {
        std::vector<int> order (members.size());
        std::iota (order.begin(), order.end(), 0);
        return order;
    }
};

// The written steps that every member's ring still holds.
std::pair<std::int64_t, std::int64_t> commonSteps (const std::vector<const SignalEngine*>& engines)
{
    std::int64_t from = std::numeric_limits<std::int64_t>::min(), to = std::numeric_limits<std::int64_t>::max();
    for (const auto* engine : engines)
    {
        const auto& ring = engine->getKeyLink().getRing();
        from = std::max ({ from, ring.firstStep(), ring.lastStep() - ring.size() + 1 });
        to = std::min (to, ring.lastStep());
    }
    return { from, to };
}

// Two members with their own material that have decided together for three seconds.
Group runningPair (size_t length)
{
    Group group;
    group.add (memberSignal (0, length));
    group.add (memberSignal (1, length));
    group.run (48000 * 3 / block, { 0, 1 });
    return group;
}

// Both engines hold bit-identical group references over more than `minimumSteps` common steps.
void expectSameReferences (const SignalEngine& a, const SignalEngine& b, std::int64_t minimumSteps = 400)
{
    const auto [from, to] = commonSteps ({ &a, &b });
    ASSERT_GT (to - from, minimumSteps);
    EXPECT_TRUE (sameFloats (groupReferences (a, from, to), groupReferences (b, from, to)));
}
} // namespace

TEST (KeyLinkGroup, ALoneLinkedMemberNeverDecides)
{
    Group group;
    auto& lone = group.add (memberSignal (0, 48000 * 3));
    bool everDecided = false;
    for (int b = 0; b < 48000 * 3 / block; ++b)
    {
        lone.step (group.inputs[0], block);
        everDecided = everDecided || lone.link().isDeciding() || lone.link().isGroupStateValid();
    }
    EXPECT_FALSE (everDecided);
    EXPECT_EQ (lone.link().getRing().lastStep(), noLinkPosition);
    EXPECT_EQ (lone.link().getPeerCount(), 0);
    // It still publishes, so a peer that links later finds its records.
    const auto last = timeline::floorDiv (lone.head.position - 1, 512);
    EXPECT_EQ (InstanceLinkBus::blockRecordFor (group.bus->slots[(size_t) lone.slot], last).block.load(), last);
}

struct GroupCase
{
    const char* name;
    int members;
    std::vector<int> order;
};

class KeyLinkGroupOrder : public ::testing::TestWithParam<GroupCase>
{};

// Members with different material, stepped in any order, render bit-identical group
// references and apply the same sky gain reduction; members with the same input give the same
// audio.
TEST_P (KeyLinkGroupOrder, EveryMemberRendersTheSameGroupReference)
{
    const auto& param = GetParam();
    Group group;
    const size_t length = 48000 * 4;
    for (int i = 0; i < param.members; ++i)
        group.add (memberSignal (i == 1 ? 0 : i, length)); // members 0 and 1 share their input

    std::vector<std::vector<float>> skyGr ((size_t) param.members);
    for (int b = 0; b < (int) (length / block); ++b)
        for (int i : param.order)
        {
            auto& m = *group.members[(size_t) i];
            m.step (group.inputs[(size_t) i], block);
            skyGr[(size_t) i].push_back (m.engine.getReadouts().skyGainReductionDb.load());
        }

    std::vector<const SignalEngine*> engines;
    for (auto& m : group.members)
    {
        EXPECT_TRUE (m->link().isDeciding());
        EXPECT_EQ (m->link().getPeerCount(), param.members - 1);
        engines.push_back (&m->engine);
    }

    const auto [from, to] = commonSteps (engines);
    ASSERT_GT (to - from, 400);
    const auto reference = groupReferences (*engines[0], from, to);
    EXPECT_GT (*std::max_element (reference.begin(), reference.end()), 0.5f); // the group limits
    for (size_t i = 1; i < engines.size(); ++i)
        EXPECT_TRUE (sameFloats (groupReferences (*engines[i], from, to), reference)) << "member " << i;

    // After the first second (the lag and the 200 ms source fade) the applied sky GR is the group's.
    const size_t settled = 48000 / block;
    for (size_t i = 1; i < skyGr.size(); ++i)
        EXPECT_TRUE (sameFloats (std::vector<float> (skyGr[i].begin() + (long) settled, skyGr[i].end()),
                                 std::vector<float> (skyGr[0].begin() + (long) settled, skyGr[0].end())))
            << "member " << i;

    EXPECT_TRUE (testkit::sameBits (group.members[0]->output, group.members[1]->output));
}

INSTANTIATE_TEST_SUITE_P (Orders, KeyLinkGroupOrder,
                          ::testing::Values (GroupCase { "TwoForward", 2, { 0, 1 } },
                                             GroupCase { "TwoBackward", 2, { 1, 0 } },
                                             GroupCase { "FiveForward", 5, { 0, 1, 2, 3, 4 } },
                                             GroupCase { "FiveShuffled", 5, { 3, 0, 4, 1, 2 } }),
                          CaseName());

// The same group reference comes out whatever order the members take within a block.
TEST (KeyLinkGroup, TheOrderOfStepsDoesNotChangeTheReference)
{
    Group forward, backward;
    for (auto* g : { &forward, &backward })
        for (int i = 0; i < 3; ++i)
            g->add (memberSignal (i, 48000 * 3));
    forward.run (48000 * 3 / block, { 0, 1, 2 });
    backward.run (48000 * 3 / block, { 2, 1, 0 });

    expectSameReferences (forward.members[0]->engine, backward.members[2]->engine);
}

// A member that links into a running group continues the group's smoother from a record
// instead of starting at 0, and from then on renders exactly what the others render.
TEST (KeyLinkGroup, ALateJoinerAdoptsTheGroupState)
{
    const size_t length = 48000 * 6;
    auto group = runningPair (length);
    ASSERT_TRUE (group.members[0]->link().isDeciding());

    const auto joinedAt = group.members[0]->head.position;
    auto& late = group.add (memberSignal (2, length), 48000.0, joinedAt);
    bool lateDecided = false;
    std::int64_t firstDecidedStep = 0;
    for (int b = 0; b < 48000 * 2 / block; ++b)
    {
        group.run (1, { 2, 0, 1 });
        if (! lateDecided && late.link().isDeciding())
        {
            lateDecided = true;
            firstDecidedStep = late.link().getRing().firstStep();
        }
    }
    ASSERT_TRUE (lateDecided);

    // The first run starts right after the state block of a member's record, before the
    // newcomer published anything itself (starting from 0 it would start at a block it
    // published).
    EXPECT_LT (firstDecidedStep * 48, joinedAt);
    expectSameReferences (late.engine, group.members[0]->engine);
    expectSameReferences (late.engine, group.members[1]->engine);
}

// The control for the test above: when no record offers a state, the newcomer starts the
// group smoother from 0 and does not meet the group's values.
TEST (KeyLinkGroup, WithoutARecordedStateANewcomerStartsFromZero)
{
    const size_t length = 48000 * 6;
    auto group = runningPair (length);

    auto& late = group.add (memberSignal (2, length), 48000.0, group.members[0]->head.position);
    for (int b = 0; b < 48000 / block && ! late.link().isDeciding(); ++b)
    {
        group.run (1, { 0, 1 });
        // Every record stops offering its state, as the records of joining peers do.
        for (auto& slot : group.bus->slots)
            for (auto& record : slot.blocks)
                InstanceLinkBus::withdrawGroupState (record);
        group.run (1, { 2 });
    }
    ASSERT_TRUE (late.link().isDeciding());

    const auto& ring = late.link().getRing();
    const auto from = ring.firstStep();
    const auto to = ring.lastStep();
    EXPECT_FALSE (sameFloats (groupReferences (late.engine, from, to), groupReferences (group.members[0]->engine, from, to)));
}

// A member at another rate takes no part: the group renders as without it, and it flags the
// mismatch (as do the members that see it).
TEST (KeyLinkGroup, AMemberAtAnotherRateIsIgnoredAndFlagged)
{
    const size_t length = 48000 * 3;
    Group withStranger, without;
    for (auto* g : { &withStranger, &without })
    {
        g->add (memberSignal (0, length));
        g->add (memberSignal (1, length));
    }
    auto& stranger = withStranger.add (memberSignal (2, length), 44100.0);
    withStranger.run ((int) length / block, { 2, 0, 1 });
    without.run ((int) length / block, { 0, 1 });

    EXPECT_FALSE (stranger.link().isDeciding());
    EXPECT_TRUE (stranger.link().hasRateMismatch());
    EXPECT_TRUE (withStranger.members[0]->link().hasRateMismatch());
    EXPECT_FALSE (without.members[0]->link().hasRateMismatch());

    expectSameReferences (withStranger.members[1]->engine, without.members[1]->engine);
}

// A group that starts in pre-roll (negative positions) publishes into the right ring entries,
// decides only once its decided block is not negative, and after a locate of all members
// starts over together.
TEST (KeyLinkGroup, PreRollAndALocateKeepTheGroupTogether)
{
    Group group;
    const std::int64_t start = -20000;
    const size_t length = 48000 * 4;
    for (int i = 0; i < 3; ++i)
        group.add (memberSignal (i, length), 48000.0, start);

    group.run (1, { 0, 1, 2 });
    const auto& slot0 = group.bus->slots[(size_t) group.members[0]->slot];
    const auto firstBlock = timeline::ceilDiv (start, 512); // -39: ring entry 217
    EXPECT_EQ (slot0.blocks[(size_t) timeline::positiveModulo (firstBlock, 256)].block.load(), firstBlock);
    EXPECT_EQ (slot0.endPosition.load(), start + block);

    // Nothing is decided while the decided block is negative (lag 8 behind the play position).
    while (group.members[0]->head.position < 8 * 512)
    {
        group.run (1, { 0, 1, 2 });
        ASSERT_FALSE (group.members[0]->link().isDeciding()) << group.members[0]->head.position;
    }
    group.run (48000 * 2 / block, { 0, 1, 2 });
    EXPECT_TRUE (group.members[0]->link().isDeciding());

    const int generationBefore = slot0.generation.load();
    for (auto& m : group.members)
        m->locate (1000000, 1000000 - 48000);
    group.run (48000 * 1 / block, { 2, 1, 0 });
    EXPECT_EQ (slot0.generation.load(), generationBefore + 1);
    EXPECT_TRUE (group.members[0]->link().isDeciding());

    EXPECT_GE (group.members[0]->link().getRing().firstStep(), 1000000 / 48); // rendered anew
    for (size_t i = 1; i < group.members.size(); ++i)
        expectSameReferences (group.members[i]->engine, group.members[0]->engine, 300);
}

// A member that locates alone leaves the group: its old records are gone and the others carry
// on without it; a lone pair drops to no decision.
TEST (KeyLinkGroup, AMemberThatJumpsAloneLeavesTheGroup)
{
    Group group;
    const size_t length = 48000 * 8;
    group.add (memberSignal (0, length));
    group.add (memberSignal (1, length));
    group.add (memberSignal (2, length));
    group.run (48000 * 2 / block, { 0, 1, 2 });

    auto& jumper = *group.members[2];
    jumper.locate (jumper.head.position + 480000, 480000);
    group.run (1, { 0, 1, 2 });
    const auto& slot = group.bus->slots[(size_t) jumper.slot];
    const auto oldBlock = timeline::floorDiv (group.members[0]->head.position, 512) - 4;
    EXPECT_NE (slot.blocks[(size_t) timeline::positiveModulo (oldBlock, 256)].block.load(), oldBlock);

    group.run (30, { 0, 1, 2 });
    EXPECT_TRUE (group.members[0]->link().isDeciding());
    EXPECT_FALSE (jumper.link().isDeciding()); // alone on its new timeline
}

// Reset all while the group plays marks the next block's record; each member resets its meters
// when it renders that block.
TEST (KeyLinkGroup, ResetAllWhilePlayingReachesEveryMemberAtTheMarkedBlock)
{
    Group group;
    const size_t length = 48000 * 5;
    group.add (memberSignal (0, length));
    group.add (memberSignal (1, length));
    group.run (48000 * 3 / block, { 0, 1 });
    auto& other = *group.members[0];
    ASSERT_GT (other.engine.getMeter().getIntegratedLufs(), -100.0f);
    ASSERT_GT (other.link().getGroupIntegratedLufs(), -100.0f);

    group.members[1]->engine.requestResetAll();
    group.run (1, { 0, 1 });
    const auto& slot = group.bus->slots[(size_t) group.members[1]->slot];
    const auto marked = timeline::floorDiv (group.members[1]->head.position - 1, 512);
    EXPECT_TRUE (slot.blocks[(size_t) timeline::positiveModulo (marked, 256)].firstBlock.load());
    EXPECT_GT (other.engine.getMeter().getIntegratedLufs(), -100.0f); // not yet: lag blocks later

    group.run (9, { 0, 1 });
    EXPECT_EQ (other.engine.getMeter().getIntegratedLufs(), -140.0f);
    EXPECT_EQ (group.members[1]->engine.getMeter().getIntegratedLufs(), -140.0f);
    EXPECT_EQ (other.link().getGroupIntegratedLufs(), -140.0f);
}

// Deciding, publishing, a reset of all and a locate take no allocation on the audio thread.
TEST (KeyLinkGroup, LinkedChunksAllocateNothing)
{
    Group group;
    for (int i = 0; i < 3; ++i)
        group.add (memberSignal (i, 48000 * 3));
    group.run (48000 * 2 / block, { 0, 1, 2 });
    ASSERT_TRUE (group.members[0]->link().isDeciding());

    juce::AudioBuffer<double> buffer (2, block);
    long allocations = 0;
    for (int b = 0; b < 100; ++b)
    {
        if (b == 30)
            group.members[1]->engine.requestResetAll();
        for (auto& m : group.members)
        {
            if (b == 60)
                m->head.position += 96000;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (c, i, group.inputs[0][(size_t) c][(size_t) (b * block + i)]);
            {
                const testing_support::ScopedAllocationCount count;
                m->engine.processBlock (buffer, m->midi);
                allocations += count.count();
            }
            m->head.position += block;
            m->clock.now += block * 1000.0 / 48000.0;
        }
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (group.members[0]->link().isDeciding());
}
