#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <thread>

#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

// A host restoring a saved state on its own thread while the editor switches A/B on the
// message thread: whichever lands last, the processor ends in one state, the same across the
// parameters, the loaded preset's name and the active slot's name.

namespace
{
const juce::StringArray continuous { ids::gain, ids::composure, ids::grip, ids::energy, ids::foresight, ids::ceiling, ids::trim };

void setAll (PluginProcessor& p, float offset)
{
    for (const auto& id : continuous)
    {
        auto* parameter = p.parameters.getParameter (id);
        const auto range = p.parameters.getParameterRange (id);
        parameter->setValueNotifyingHost (range.convertTo0to1 (juce::jlimit (range.start, range.end, range.start + offset)));
    }
}

float valueOf (PluginProcessor& p, const juce::String& id) { return p.parameters.getRawParameterValue (id)->load(); }

std::map<juce::String, float> continuousValues (PluginProcessor& p)
{
    std::map<juce::String, float> values;
    for (const auto& id : continuous)
        values[id] = valueOf (p, id);
    return values;
}

// Which of the two settings every continuous parameter holds: 0 the restored state, 1 slot B,
// -1 a mix of both or neither.
int settingsNow (PluginProcessor& p, const std::map<juce::String, float>& restored, const std::map<juce::String, float>& slotB)
{
    int which = -2;
    for (const auto& id : continuous)
    {
        const auto v = valueOf (p, id);
        const int here = v == restored.at (id) ? 0 : v == slotB.at (id) ? 1
                                                                        : -1;
        if (which == -2)
            which = here;
        else if (which != here)
            return -1;
    }
    return which;
}

void dispatchPending()
{
    for (int i = 0; i < 5; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
}
} // namespace

TEST (AbSwitchRestoreRace, EndsInOneConsistentState)
{
    int outcomes[2] = {};
    for (int round = 0; round < 30; ++round)
    {
        PluginProcessor p;

        // The state the host will restore: "Restored" at offset 1 everywhere.
        setAll (p, 1.0f);
        p.setLoadedPresetIdentity ({}, "Restored", 0);
        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        const auto restored = continuousValues (p);

        // Slot B holds "Slot B" at offset 2; the editor is back on A at offset 3.
        ASSERT_GT (p.abSlots().switchTo (1), 0);
        setAll (p, 2.0f);
        p.presetSession().publishLoadedPreset ({ {}, "Slot B", 0 });
        p.abSlots().name[1] = "Slot B";
        const auto slotB = continuousValues (p);
        ASSERT_EQ (p.abSlots().switchTo (0), 2);
        setAll (p, 3.0f);
        p.presetSession().publishLoadedPreset ({ {}, "Slot A", 0 });
        p.abSlots().name[0] = "Slot A";

        std::atomic<bool> go { false }, restored_ { false };
        std::thread host ([&] {
            while (! go.load())
                std::this_thread::yield();
            p.setStateInformation (saved.getData(), (int) saved.getSize());
            restored_ = true;
        });

        go = true;
        if (round % 3 != 0)
            std::this_thread::sleep_for (std::chrono::microseconds (round * 20));
        p.abSlots().switchTo (1);
        // A restore off the message thread waits for it to dispatch, as in a host.
        while (! restored_.load())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        host.join();
        dispatchPending(); // the restore's A/B seeding runs on the message thread

        const auto which = settingsNow (p, restored, slotB);
        ASSERT_NE (which, -1) << "round " << round << ": parameters from both states";
        const auto expectedName = which == 0 ? juce::String ("Restored") : juce::String ("Slot B");
        EXPECT_EQ (p.getLoadedPresetName(), expectedName) << "round " << round;
        EXPECT_EQ (p.abSlots().name[(size_t) p.abSlots().active], expectedName) << "round " << round;
        ++outcomes[which];
    }
    RecordProperty ("restore_last", outcomes[0]);
    RecordProperty ("switch_last", outcomes[1]);
}
