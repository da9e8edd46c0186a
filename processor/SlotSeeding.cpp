#include "processor/PresetSession.h"

void PresetSession::copySlotBaseline()
{
    auto values = slots.getSlotValues (slots.active);
    if (values.empty())
        return;

    const juce::ScopedLock lock (stateLock);
    baselineValues = std::move (values);
}

void PresetSession::seedSlots (const juce::String& name, const ParameterValues& baseline,
                               const ParameterValues& priorValues)
{
    const auto active = (size_t) slots.active;

    // A slot that held other settings than those the restore replaced is the user's: keep it.
    if (slots.otherSlotDiffers (priorValues))
    {
        slots.storeActive (name);
        if (! baseline.empty())
            slots.values[active] = baseline;
        return;
    }

    slots.resetBoth (name);
    if (! baseline.empty())
        slots.values = { baseline, baseline };
}

void PresetSession::SlotSeeder::handleAsyncUpdate()
{
    juce::String name;
    ParameterValues baseline, priorValues;
    {
        const juce::ScopedLock lock (session.stateLock);
        name = session.pendingSeedName;
        baseline = session.pendingSeedBaseline;
        priorValues = session.pendingSeedValues;
        session.seedPending = false;
    }

    session.seedSlots (name, baseline, priorValues);
}

void PresetSession::requestSlotSeeding (const juce::String& name, const ParameterValues& baseline,
                                        const ParameterValues& priorValues)
{
    {
        const juce::ScopedLock lock (stateLock);
        pendingSeedName = name;
        if (! seedPending)
        {
            pendingSeedValues = priorValues;
            seedPending = true;
        }
        pendingSeedBaseline = baseline;
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // A seeding still queued is folded into this one rather than run after it.
        seeder.cancelPendingUpdate();
        seeder.handleAsyncUpdate();
    }
    else
    {
        seeder.triggerAsyncUpdate();
    }
}
