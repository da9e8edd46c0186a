// The built bundles driven as a strict validator drives them: instances created, played, saved,
// restored and destroyed on host threads that are not the message thread, one or two at once,
// for a few seconds, while the message thread keeps dispatching. A restore off the plug-in's
// message thread queues the A/B seeding there, and prepare starts its timer; a destruction that
// overlapped either used to corrupt the heap.
#include "tests/host/BuiltPlugins.h"
#include "tests/host/HostedFormat.h"
#include "tests/support/DispatchingThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace
{
// Parameters a host-side change leaves out: the readout, the signal to hosts, and Match, whose
// capture needs measured loudness.
const juce::StringArray leftAlone { "Gain Reduction", "InfoDump", "Match" };

constexpr int secondsPerCase = 2;

struct StressCase
{
    std::string name;
    bool vst3;
    int hostThreads;

    friend void PrintTo (const StressCase& c, std::ostream* os) { *os << c.name; }
};

struct Tally
{
    std::atomic<int> lives { 0 };
    std::atomic<int> restores { 0 };
    std::atomic<int> failures { 0 };  // an instance refused, a state that came back empty, audio not finite
};

// One host thread's run: instance after instance until `end`, each restored from its own state
// and from the one its predecessor saved.
class HostThread
{
public:
    HostThread (HostedFormat& h, Tally& t, int seed) : hosted (h), tally (t), random (seed) {}

    void run (juce::uint32 end)
    {
        while ((juce::int32) (end - juce::Time::getMillisecondCounter()) > 0)
            liveOnce();
    }

private:
    void liveOnce()
    {
        auto instance = hosted.makeInstance();
        if (instance == nullptr)
        {
            ++tally.failures;
            return;
        }

        play (*instance, random.nextInt (4));
        moveSomeParameters (*instance);
        play (*instance, 1);  // LV2 hands parameter changes over with a block

        juce::MemoryBlock own;
        instance->getStateInformation (own);
        if (own.isEmpty())
            ++tally.failures;

        // Another instance's state, then this one's own: each restore queues the seeding.
        if (! carried.isEmpty())
            restore (*instance, carried);
        restore (*instance, own);
        carried = own;

        // Destroyed at once, or after the seeding and timer 9 have had their chance to run.
        if (random.nextBool())
            juce::Thread::sleep (random.nextInt (60));
        if (random.nextBool())
            play (*instance, 1);
        if (random.nextBool())
            instance->releaseResources();

        instance.reset();
        ++tally.lives;
    }

    void play (juce::AudioPluginInstance& instance, int blocks)
    {
        for (int block = 0; block < blocks; ++block)
        {
            builtPlugins::fillSine (buffer, playedSamples, 0.9f);
            instance.processBlock (buffer, midi);
            playedSamples += buffer.getNumSamples();
            if (! builtPlugins::allFinite (buffer))
                ++tally.failures;
        }
    }

    void moveSomeParameters (juce::AudioPluginInstance& instance)
    {
        auto& parameters = instance.getParameters();
        for (int change = 0; change < 3 && ! parameters.isEmpty(); ++change)
        {
            auto* parameter = parameters[random.nextInt (parameters.size())];
            if (! leftAlone.contains (parameter->getName (1024)))
                parameter->setValueNotifyingHost (random.nextFloat());
        }
    }

    void restore (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
    {
        instance.setStateInformation (state.getData(), (int) state.getSize());
        ++tally.restores;
    }

    HostedFormat& hosted;
    Tally& tally;
    juce::Random random;
    juce::MemoryBlock carried;
    juce::AudioBuffer<float> buffer { 2, builtPlugins::blockSize };
    juce::MidiBuffer midi;
    int64_t playedSamples = 0;
};

class LifecycleStress : public testing::TestWithParam<StressCase>
{
protected:
    void SetUp() override { hosted.load (GetParam().vst3); }

    HostedFormat hosted;
};
} // namespace

TEST_P (LifecycleStress, InstancesLiveAndDieOnHostThreadsWithoutFault)
{
    ASSERT_FALSE (hosted.description.name.isEmpty());

    Tally tally;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) (secondsPerCase * 1000);

    {
        // The test's own thread is the message thread: it dispatches until the hosts finish.
        testing_support::DispatchingThreads hostThreads;
        for (int t = 0; t < GetParam().hostThreads; ++t)
            hostThreads.start ([this, &tally, end, t]
            {
                HostThread host (hosted, tally, 1234 + t);
                host.run (end);
            });
        hostThreads.joinAll();
    }

    EXPECT_EQ (tally.failures.load(), 0);
    EXPECT_GE (tally.lives.load(), 2 * GetParam().hostThreads) << "too few lives to mean anything";
    EXPECT_GE (tally.restores.load(), tally.lives.load());
}

INSTANTIATE_TEST_SUITE_P (Formats, LifecycleStress,
                          testing::Values (StressCase { "VST3", true, 1 }, StressCase { "VST3_two_at_once", true, 2 },
                                           StressCase { "LV2", false, 1 }, StressCase { "LV2_two_at_once", false, 2 }),
                          [] (const auto& testInfo) { return testInfo.param.name; });
