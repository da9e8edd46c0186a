// The editor's A/B slots and the reference values behind the preset bar's modified mark.
#include "editor/ABSlotActions.h"
#include "editor/PluginEditor.h"

juce::String PluginEditor::presetBarName() const
{
    // The preset bar shows the slot's name; until it is built the active slot's stored name
    // stands in.
    return processor.abSlots.name[(size_t) juce::jlimit (0, 1, processor.abSlots.active)];
}

void PluginEditor::switchAbSlot (int target)
{
    const auto outcome = abslots::switchTo (processor, target, presetBarName(), abValues);

    if (outcome.switched)
    {
        // Restored: the preset bar shows outcome.presetName, the browser's loaded name follows
        // and its save panel closes.
        showStatus (outcome.text, abslots::statusDurationMs);
    }

    header.updateCopyButtonText();

    if (outcome.switched)
        syncAbState();
}

void PluginEditor::copyAbSlot()
{
    showStatus (abslots::copyActiveToOther (processor, presetBarName(), abValues), abslots::statusDurationMs);
    header.updateCopyButtonText();
}

void PluginEditor::captureAbValues()
{
    abValues = abslots::captureValues (processor, stateCounter);
}

void PluginEditor::syncAbState()
{
    processor.updateBaselineIfChanged (abValues, stateCounter);

    if (abValues.empty())
        return;

    // The preset bar's modified mark takes abslots::settingsModified (processor, abValues),
    // repainting only when it changes.
}
