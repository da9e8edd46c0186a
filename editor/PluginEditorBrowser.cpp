#include "editor/PluginEditor.h"

#include "browser/QMBankBar.h"
#include "browser/QMBankBrowser.h"
#include "editor/ABSlotActions.h"
#include "editor/AbReference.h"
#include "editor/TooltipsHook.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

// The editor's side of the preset browser and the preset bar: building them, their feeds, the
// A/B reference and the modified mark, the A/B copy, and the state-change synchronisation of
// the 100 ms tick.

namespace
{
constexpr int browserStatusMs = 4000;

int clampedSlot (int slot) { return slot <= 0 ? 0 : 1; }
} // namespace

void PluginEditor::createBrowserAndBankBar()
{
    browser = std::make_unique<QMBankBrowser> (processor.presetSession(), now);
    addChildComponent (*browser);
    bankBar = std::make_unique<QMBankBar> (processor.presetSession(), browser.get());
    addAndMakeVisible (*bankBar);

    // The initial name: the active slot's, else the loaded preset's; none keeps "INIT".
    auto name = processor.abSlots().name[(size_t) clampedSlot (processor.abSlots().active)];
    if (name.isEmpty())
        name = processor.getLoadedPresetName();
    if (name.isNotEmpty())
    {
        bankBar->setPresetName (name);
        browser->setHeaderName (name);
    }

    bankBar->onStep = [this] (int direction) { browser->step (direction); };
    bankBar->onToggleBrowser = [this] { browser->setOpen (! browser->isVisible()); };
    browser->onPresetLoaded = [this] (const juce::String& loaded) { onBrowserPresetLoaded (loaded); };
    browser->onNameChanged = [this] (const juce::String& renamed) { bankBar->setPresetName (renamed); };
    browser->onStatus = [this] (const juce::String& text) { showStatus (text, browserStatusMs); };
    browser->fitsStatusLine = [this] (const juce::String& text) { return statusTextFits (text); };
    browser->tooltipsEnabled = [] {
        const auto& hook = getTooltipsEnabledHook();
        return ! hook || hook();
    };
}

void PluginEditor::onBrowserPresetLoaded (const juce::String& name)
{
    bankBar->setPresetName (name);
    browser->setHeaderName (name);

    captureAbValues();
    processor.abSlots().values[(size_t) clampedSlot (processor.abSlots().active)] = abValues;

    bankBar->setModified (false);
    applyGrStripRange();
    header.updateCopyButtonText();
}

bool PluginEditor::statusTextFits (const juce::String& text) const
{
    return helpStrip.textFits (text);
}

void PluginEditor::captureAbValues()
{
    abValues = captureReferenceValues (processor, processor.parameters);
    if (! abValues.empty())
        processor.updateBaselineIfChanged (abValues, stateCounter);
}

void PluginEditor::updateModifiedMark()
{
    if (bankBar != nullptr && ! abValues.empty())
        bankBar->setModified (settingsDifferFromReference (processor.parameters, abValues));
}

void PluginEditor::syncAbState()
{
    processor.updateBaselineIfChanged (abValues, stateCounter);
    updateModifiedMark();
}

void PluginEditor::copyAbSlot()
{
    if (bankBar == nullptr)
        return;

    auto& slots = processor.abSlots();
    const auto active = clampedSlot (slots.active);
    slots.name[(size_t) active] = bankBar->getPresetName();
    slots.values[(size_t) active] = abValues;
    slots.copyActiveToOther();

    showStatus (juce::String ("A/B - copied ") + abslots::letter (active) + " over " + abslots::letter (1 - active)
                    + "; both slots now match.",
                abslots::statusDurationMs);
    header.updateCopyButtonText();
}

void PluginEditor::syncWithProcessorState()
{
    const auto counter = processor.baselineGeneration.load();
    if (counter == stateCounter)
        return;

    stateCounter = counter;
    abValues = processor.getBaselineValues();
    if (abValues.empty())
        abValues = processor.abSlots().getSlotValues (processor.abSlots().active);

    auto name = processor.getLoadedPresetName();
    if (name.isEmpty())
        name = ids::initName;

    if (bankBar != nullptr)
        bankBar->setPresetName (name);
    if (browser != nullptr)
    {
        browser->setHeaderName (name);
        browser->closeSavePanel();
    }

    applyGrStripRange();
    header.updateCopyButtonText();
    applyStateWidth();
    // A width the window did not take leaves the state holding the one it has.
    storeWindowWidth();
}
