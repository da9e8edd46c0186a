#include "editor/ABSlotActions.h"

#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

namespace abslots
{
juce::String letter (int slot)
{
    return juce::jlimit (0, 1, slot) == 0 ? "A" : "B";
}

juce::String nowOnText (int slot, const juce::String& slotName)
{
    return "A/B - now on " + letter (slot) + ": " + slotName + ".";
}

juce::String startedFromText (int slot)
{
    return "A/B - " + letter (slot) + " started from " + letter (1 - juce::jlimit (0, 1, slot))
           + "; change something, then compare.";
}

SwitchOutcome switchTo (PluginProcessor& processor, int target, const juce::String& shownName,
                        ParameterValues& referenceValues)
{
    auto& store = processor.abSlots();
    const int leaving = juce::jlimit (0, 1, store.active);

    if (target == leaving || (target != 0 && target != 1))
        return {};

    store.name[(size_t) leaving] = shownName;
    store.values[(size_t) leaving] = referenceValues;

    SwitchOutcome outcome;
    outcome.switched = true;

    if (store.switchTo (target) != 2)
    {
        outcome.text = startedFromText (target);
        return outcome;
    }

    outcome.restored = true;
    outcome.presetName = store.name[(size_t) target];
    referenceValues = store.values[(size_t) target];

    // Bypass is never part of what a switch compares.
    if (auto* bypass = processor.parameters.getRawParameterValue (ids::bypass))
        if (auto entry = referenceValues.find (ids::bypass); entry != referenceValues.end())
            entry->second = bypass->load();

    outcome.text = nowOnText (target, outcome.presetName);
    return outcome;
}

} // namespace abslots
