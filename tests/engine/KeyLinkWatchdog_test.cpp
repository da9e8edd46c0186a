// The 50 ms watchdog that serves a reset of all meters while no audio callback arrives.
#include "tests/engine/support/LinkedEngineRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using testkit::LinkedEngine;

constexpr int block = 512;

// Plays loud material for two seconds, then one stopped, silent block: the meters rest but
// keep their readouts.
void playThenStop (LinkedEngine& member, const testkit::Signal& x)
{
    for (int b = 0; b < 2 * 48000 / block; ++b)
        member.step (x, block);
    member.head.playing = false;
    const testkit::Signal silence (2, std::vector<double> (x[0].size(), 0.0));
    member.locate (member.head.position, member.head.position);
    member.step (silence, block);
    ASSERT_FALSE (member.engine.getMeter().isActive());
    ASSERT_GT (member.engine.getMeter().getIntegratedLufs(), -100.0f);
}
} // namespace

TEST (KeyLinkWatchdog, FromTheFourthQuietTickAResetAllClearsTheReadouts)
{
    auto bus = std::make_shared<InstanceLinkBus>();
    LinkedEngine member (bus);
    playThenStop (member, testkit::loudNoise (2, 48000 * 3));
    member.engine.checkKeyLinkHeartbeat (false); // the tick that still saw the last block

    member.engine.requestResetAll();
    for (int tick = 0; tick < 3; ++tick)
    {
        member.engine.checkKeyLinkHeartbeat (false);
        EXPECT_GT (member.engine.getMeter().getIntegratedLufs(), -100.0f) << tick;
    }
    member.engine.checkKeyLinkHeartbeat (false);
    EXPECT_EQ (member.engine.getMeter().getIntegratedLufs(), -140.0f);
    EXPECT_EQ (member.engine.getMeter().getTruePeakMaxDb(), -140.0f);
    EXPECT_EQ (member.link().getGroupIntegratedLufs(), -140.0f);
}

TEST (KeyLinkWatchdog, StaysOutOfTheWayWhileAudioArrivesOrOffline)
{
    auto bus = std::make_shared<InstanceLinkBus>();
    LinkedEngine member (bus);
    const auto x = testkit::loudNoise (2, 48000 * 3);
    playThenStop (member, x);

    member.engine.requestResetAll();
    for (int tick = 0; tick < 8; ++tick)
    {
        member.engine.checkKeyLinkHeartbeat (true); // offline renders are never idle
        EXPECT_GT (member.engine.getMeter().getIntegratedLufs(), -100.0f);
    }
    juce::AudioBuffer<double> bypassed (2, 64);
    for (int tick = 0; tick < 8; ++tick)
    {
        bypassed.clear();
        member.engine.processBlockBypassed (bypassed, member.midi);
        member.engine.checkKeyLinkHeartbeat (false);
    }
    // The bypassed blocks took the request themselves; the watchdog never fired.
    EXPECT_EQ (member.engine.getMeter().getIntegratedLufs(), -140.0f);
}

// Stopped members reset together through the join counter: one asks, every linked one resets.
TEST (KeyLinkWatchdog, AStoppedGroupResetsTogether)
{
    auto bus = std::make_shared<InstanceLinkBus>();
    LinkedEngine asking (bus), peer (bus);
    const auto x = testkit::loudNoise (2, 48000 * 3);
    for (int b = 0; b < 2 * 48000 / block; ++b)
    {
        asking.step (x, block);
        peer.step (x, block);
    }
    for (auto* m : { &asking, &peer })
    {
        m->head.playing = false;
        const testkit::Signal silence (2, std::vector<double> (x[0].size(), 0.0));
        m->locate (m->head.position, m->head.position);
        m->step (silence, block);
        ASSERT_GT (m->engine.getMeter().getIntegratedLufs(), -100.0f);
    }

    const int counter = bus->joinCounter.load();
    asking.engine.checkKeyLinkHeartbeat (false);
    peer.engine.checkKeyLinkHeartbeat (false);
    asking.engine.requestResetAll();
    for (int tick = 0; tick < 4; ++tick)
    {
        asking.engine.checkKeyLinkHeartbeat (false);
        peer.engine.checkKeyLinkHeartbeat (false);
    }
    EXPECT_EQ (bus->joinCounter.load(), counter + 1);
    EXPECT_EQ (asking.engine.getMeter().getIntegratedLufs(), -140.0f);
    EXPECT_EQ (peer.engine.getMeter().getIntegratedLufs(), -140.0f);
}
