#pragma once

#include "processor/ParameterValues.h"

#include <juce_core/juce_core.h>

class PluginProcessor;

// The editor's side of an A/B switch through the processor's store, and the texts the help
// line shows for it. The slots are message-thread objects; no step holds the processor's state
// lock while a parameter moves. Message thread.
namespace abslots
{
constexpr int statusDurationMs = 4000;

// "A" for slot 0, "B" for slot 1 (other values clamped).
juce::String letter (int slot);

juce::String nowOnText (int slot, const juce::String& slotName);
juce::String startedFromText (int slot);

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
} // namespace abslots
