// The editor's A/B switch, and the gain-reduction strip's range that comes with a state.
#include "editor/ABSlotActions.h"
#include "editor/PluginEditor.h"
#include "browser/QMBankBar.h"
#include "browser/QMBankBrowser.h"
#include "processor/StringIds.h"

juce::String PluginEditor::presetBarName() const
{
    if (bankBar != nullptr)
        return bankBar->getPresetName();
    return processor.abSlots().name[(size_t) juce::jlimit (0, 1, processor.abSlots().active)];
}

void PluginEditor::switchAbSlot (int target)
{
    const auto outcome = abslots::switchTo (processor, target, presetBarName(), abValues);

    if (outcome.restored && bankBar != nullptr)
    {
        bankBar->setPresetName (outcome.presetName);
        if (browser != nullptr)
        {
            browser->setHeaderName (outcome.presetName);
            browser->closeSavePanel();
        }
    }

    if (outcome.switched)
        showStatus (outcome.text, abslots::statusDurationMs);

    header.updateCopyButtonText();

    if (outcome.switched)
        syncAbState();
}

void PluginEditor::applyGrStripRange()
{
    auto& strip = metering.getGRStrip();
    const int rangeDb = processor.getExtra (ids::grStripMaxRange).getIntValue();

    if (rangeDb < 0 && rangeDb != strip.getRangeDb())
        strip.setRangeDb (rangeDb);
}
