#pragma once

#include "processor/ParameterValues.h"
#include "processor/PresetSnapshot.h"

#include <array>

class PluginProcessor;

// The two A/B slots of one processor: the settings each holds (without bypass), the preset name
// shown for it, its baseline values and the preset file it came from. Message thread only; no
// lock of its own (replacePresetPath runs with the processor's state lock held by its callers).
// The editor reads and writes name[] and values[] of the active slot directly.
class ABSlotStore
{
public:
    explicit ABSlotStore (PluginProcessor& processor) noexcept : owner (&processor) {}

    // The active slot takes the live settings, `name` and the live parameter values.
    void storeActive (const juce::String& name);

    // Both slots take the live settings, parameter values, loaded preset and `name`; `active`
    // stays.
    void resetBoth (const juce::String& name);

    // The other slot takes the live settings and the active slot's name, baseline and the
    // loaded preset. `active` stays.
    void copyActiveToOther();

    // 0: nothing done (target is the active slot, or neither 0 nor 1); 1: the target was empty
    // and now copies the slot left, parameters unchanged; 2: the target's settings were applied
    // (bypass untouched) and its preset published as the loaded one.
    int switchTo (int target);

    // values[index], index clamped to 0..1.
    ParameterValues getSlotValues (int index) const;

    // True when the inactive slot holds settings that differ from `values` by more than
    // max (|x|, 1) * 1e-5 for some ID present on both sides. Bypass and Match are never in a
    // slot, so they never count.
    bool otherSlotDiffers (const ParameterValues& values) const;
    // True when both slots are filled and their settings are exactly equal (a NaN differs).
    bool bothSlotsHoldSameState() const;

    // Re-points the slots' preset references after a rename, a move or a rewrite of a preset
    // or folder; see the .cpp for the rules.
    void replacePresetPath (const juce::String& oldPath, const juce::String& newPath, const juce::String& newName,
                            juce::int64 oldTime, juce::int64 newTime);

    // Re-points the slots' preset paths only (names and times untouched).
    void repointPaths (const juce::String& oldPath, const juce::String& newPath);

    PluginProcessor* owner;
    std::array<PresetSnapshot, 2> slot;
    std::array<bool, 2> hasContent { false, false };
    int active = 0; // 0 = A, 1 = B
    std::array<juce::String, 2> name { ids::initName, ids::initName };
    std::array<ParameterValues, 2> values;
    std::array<PresetRef, 2> ref;
};
