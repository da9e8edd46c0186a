// The editor's A/B slots and the reference values behind the preset bar's modified mark.
#include "editor/ABSlotActions.h"
#include "editor/PluginEditor.h"

#include "browser/QMBankBar.h"
#include "browser/QMBankBrowser.h"

juce::String PluginEditor::presetBarName() const
{
    // The preset bar shows the slot's name; until it is built the active slot's stored name
    // stands in.
    if (bankBar != nullptr)
        return bankBar->getPresetName();
    return processor.abSlots.name[(size_t) juce::jlimit (0, 1, processor.abSlots.active)];
}

void PluginEditor::switchAbSlot (int target)
{
    const auto outcome = abslots::switchTo (processor, target, presetBarName(), abValues);

    if (outcome.switched)
    {
        // Restored: the preset bar shows outcome.presetName, the browser's loaded name follows
        // and its save panel closes.
        if (outcome.restored && bankBar != nullptr)
        {
            bankBar->setPresetName (outcome.presetName);
            browser->setHeaderName (outcome.presetName);
            browser->closeSavePanel();
        }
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

    // The preset bar's modified mark, repainted only when it changes.
    updateModifiedMark();
}
