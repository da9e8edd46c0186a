#pragma once

#include "processor/ParameterValues.h"

#include <juce_core/juce_core.h>

class PluginProcessor;

// The editor's side of the A/B slots: switching and copying through the processor's store, the
// reference values that decide the preset bar's modified mark, and the texts the help strip
// shows for them. The slots are message-thread objects; none of these holds the processor's
// state lock while a parameter moves. Message thread.
namespace abslots
{
constexpr int statusDurationMs = 4000;

// "A" for slot 0, "B" for slot 1 (other values clamped).
juce::String letter (int slot);

juce::String nowOnText (int slot, const juce::String& slotName);
juce::String startedFromText (int slot);
juce::String copiedText (int activeSlot);

struct SwitchOutcome
{
    bool switched = false;   // false: the target was the active slot; nothing happened
    bool restored = false;   // the target held settings and they were applied
    juce::String presetName; // the name the preset bar shows now (restored only)
    juce::String text;       // the status text, empty when nothing happened
};

// Switches to `target`. The slot left keeps `shownName` (what the preset bar shows) and a
// copy of `referenceValues`; when the target's settings are applied, `referenceValues`
// becomes the target's reference, with the bypass entry at its live value.
SwitchOutcome switchTo (PluginProcessor&, int target, const juce::String& shownName, ParameterValues& referenceValues);

// The other slot takes the current settings; the active slot keeps `shownName` and
// `referenceValues`. Returns the status text.
juce::String copyActiveToOther (PluginProcessor&, const juce::String& shownName, const ParameterValues& referenceValues);

// Every parameter's raw value by ID; a non-empty map becomes the processor's baseline when it
// differs and no restore came since `stateGeneration` was read.
ParameterValues captureValues (PluginProcessor&, int stateGeneration);

// True when a preset parameter's live value differs from `referenceValues` (exactly; a NaN on
// either side differs). Bypass, Match and the readout-only parameters never count, nor IDs the
// processor does not have.
bool settingsModified (const PluginProcessor&, const ParameterValues& referenceValues);
} // namespace abslots
