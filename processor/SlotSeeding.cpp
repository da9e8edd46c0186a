#include "processor/PluginProcessor.h"

void PluginProcessor::copySlotBaseline()
{
    auto values = abSlots.getSlotValues (abSlots.active);
    if (values.empty())
        return;

    const juce::ScopedLock lock (stateLock);
    baselineValues = std::move (values);
}

void PluginProcessor::seedSlots (const juce::String& name, const ParameterValues& baseline,
                                 const ParameterValues& priorValues)
{
    const auto active = (size_t) abSlots.active;

    // A slot that held other settings than those the restore replaced is the user's: keep it.
    if (abSlots.otherSlotDiffers (priorValues))
    {
        abSlots.storeActive (name);
        if (! baseline.empty())
            abSlots.values[active] = baseline;
        return;
    }

    abSlots.resetBoth (name);
    if (! baseline.empty())
        abSlots.values = { baseline, baseline };
}

void PluginProcessor::SlotSeeder::handleAsyncUpdate()
{
    juce::String name;
    ParameterValues baseline, priorValues;
    {
        const juce::ScopedLock lock (processor.stateLock);
        name = processor.pendingSeedName;
        baseline = processor.pendingSeedBaseline;
        priorValues = processor.pendingSeedValues;
        processor.seedPending = false;
    }

    processor.seedSlots (name, baseline, priorValues);
}

void PluginProcessor::requestSlotSeeding (const juce::String& name, const ParameterValues& baseline,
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
        slotSeeder.cancelPendingUpdate();
        slotSeeder.handleAsyncUpdate();
    }
    else
    {
        slotSeeder.triggerAsyncUpdate();
    }
}
