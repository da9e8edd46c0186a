// A processor that a host thread builds, restores and destroys while the message thread keeps
// dispatching: nothing the processor scheduled there may run on a processor being destroyed,
// and the A/B slots are filled on the message thread only.
#include "processor/MessageThreadHold.h"
#include "tests/processor/ProcessorStateSupport.h"
#include "tests/processor/support/PluginProcessorTestAccess.h"
#include "tests/support/DispatchingThreads.h"

#include <atomic>
#include <memory>
#include <thread>

using namespace state_test;
using testing_support::DispatchingThreads;

namespace
{
// Counts the destruction steps during which a message posted to the message thread did not
// run: it only runs while that thread is not parked.
struct ParkedChecks
{
    std::atomic<int> parked { 0 };
    std::atomic<int> steps { 0 };

    void check()
    {
        auto ran = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([ran] { ran->store (true); });
        juce::Thread::sleep (30);
        parked += ran->load() ? 0 : 1;
        ++steps;
    }
};

struct ChecksWhenDestroyed
{
    ParkedChecks& checks;
    ~ChecksWhenDestroyed() { checks.check(); }
};

// Shaped like the processor: the hold first, then a base that goes after the members.
struct HeldOwner : MessageThreadHold, ChecksWhenDestroyed
{
    explicit HeldOwner (ParkedChecks& c) : ChecksWhenDestroyed { c }, member { c }, checks (c) {}
    ~HeldOwner()
    {
        holdMessageThread();
        checks.check();
    }

    ChecksWhenDestroyed member;
    ParkedChecks& checks;
};

// Built without the message thread dispatching meanwhile: what it queues there still waits.
std::unique_ptr<PluginProcessor> buildOnAnotherThread()
{
    std::unique_ptr<PluginProcessor> processor;
    std::thread host ([&] { processor = std::make_unique<PluginProcessor>(); });
    host.join();
    return processor;
}

void dispatchFor (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }
} // namespace

TEST (ProcessorThreads, DestructionOnAnotherThreadKeepsTheMessageThreadParkedUntilTheLastBaseIsGone)
{
    ParkedChecks checks;
    auto owner = std::make_unique<HeldOwner> (checks);

    DispatchingThreads host;
    host.start ([&] { owner.reset(); });
    host.joinAll();

    EXPECT_EQ (checks.steps.load(), 3);
    EXPECT_EQ (checks.parked.load(), 3) << "the destructor body, a member and the later base";
}

namespace
{
// Timer 9's first tick dawdles, so that the host thread's destruction arrives during it.
struct TickFlags
{
    std::atomic<bool> inTick { false };
    std::atomic<bool> tickDone { false };
};

class SlowFirstTick : public PluginProcessor
{
public:
    explicit SlowFirstTick (TickFlags& f) : flags (f) {}

    void timerCallback (int timerID) override
    {
        // Taken before the host thread may start destroying: this class's own part goes
        // before the processor's destructor parks the message thread.
        auto& tick = flags;
        PluginProcessor& processor = *this;

        if (tick.inTick.exchange (true))
            return processor.PluginProcessor::timerCallback (timerID);

        juce::Thread::sleep (100);
        processor.PluginProcessor::timerCallback (timerID);
        tick.tickDone = true;
    }

private:
    TickFlags& flags; // the test's, so that it outlives this class's own destructor
};
} // namespace

TEST (ProcessorThreads, ADestructionOnAnotherThreadWaitsForATimerTickThatIsRunning)
{
    TickFlags flags;
    auto processor = std::make_unique<SlowFirstTick> (flags);
    processor->prepareToPlay (48000.0, 512); // starts timer 9

    std::atomic<bool> tickFinishedFirst { false };
    DispatchingThreads host;
    host.start ([&] {
        while (! flags.inTick.load())
            juce::Thread::sleep (1);
        processor.reset();
        tickFinishedFirst = flags.tickDone.load();
    });
    host.joinAll();

    EXPECT_TRUE (tickFinishedFirst.load());
}

TEST (ProcessorThreads, TheDefaultOfAnInstanceBuiltOffTheMessageThreadFillsTheSlotsThere)
{
    auto processor = buildOnAnotherThread();
    ASSERT_NE (processor, nullptr);
    ASSERT_TRUE (processor->presetSession().hasTriedDefaultPreset());

    // The parameters, the loaded name and the baseline are the Default's at once; the slots
    // have not been touched off the message thread.
    const auto values = processor->snapshotParameters();
    EXPECT_EQ (processor->getLoadedPresetName(), ids::defaultPresetName);
    EXPECT_EQ (processor->getBaselineValues(), values);
    EXPECT_FALSE (processor->abSlots().hasContent[0] || processor->abSlots().hasContent[1]);
    EXPECT_TRUE (PluginProcessorTestAccess::slotSeeder (*processor).isUpdatePending());

    dispatchFor (50);

    EXPECT_FALSE (PluginProcessorTestAccess::slotSeeder (*processor).isUpdatePending());
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE (processor->abSlots().hasContent[i]);
        EXPECT_EQ (processor->abSlots().name[i], ids::defaultPresetName);
        EXPECT_EQ (processor->abSlots().values[i], values);
        EXPECT_EQ (processor->abSlots().ref[i].name, ids::defaultPresetName);
    }
}

TEST (ProcessorThreads, ARestoreOnTheMessageThreadTakesOverASeedingStillQueued)
{
    auto processor = buildOnAnotherThread();
    ASSERT_NE (processor, nullptr);
    ASSERT_TRUE (PluginProcessorTestAccess::slotSeeder (*processor).isUpdatePending());

    juce::XmlElement xml (ids::treeType);
    xml.setAttribute (ids::loadedName, "Restored");
    auto* param = xml.createNewChildElement (ids::param);
    param->setAttribute (ids::idAttribute, ids::gain);
    param->setAttribute (ids::valueAttribute, 4.0f);
    restore (*processor, blobOf (xml));

    EXPECT_FALSE (PluginProcessorTestAccess::slotSeeder (*processor).isUpdatePending());
    EXPECT_EQ (processor->abSlots().name[0], juce::String ("Restored"));

    // The Default's queued seeding must not come back over the restored slots.
    dispatchFor (50);

    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (processor->abSlots().name[i], juce::String ("Restored"));
        EXPECT_FLOAT_EQ (processor->abSlots().slot[i].params.at (ids::gain), 4.0f);
    }
}

TEST (ProcessorThreads, ARestoreOnAnotherThreadWaitsForATimerTickThatIsRunning)
{
    // The parameter tree's own flush timer runs on the message thread like timer 9, and must
    // not meet the tree swapping its state.
    TickFlags flags;
    SlowFirstTick processor (flags);
    processor.prepareToPlay (48000.0, 512);
    const auto state = saveState (processor);

    std::atomic<bool> tickFinishedFirst { false };
    DispatchingThreads host;
    host.start ([&] {
        while (! flags.inTick.load())
            juce::Thread::sleep (1);
        restore (processor, state);
        tickFinishedFirst = flags.tickDone.load();
    });
    host.joinAll();

    EXPECT_TRUE (tickFinishedFirst.load());
    processor.releaseResources();
}
