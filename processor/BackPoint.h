#pragma once

#include "processor/PresetSnapshot.h"

// The settings that stood before the last preset load from the browser, which "Back to"
// returns to once. Held by the processor under its state lock.
struct BackPoint
{
    bool held = false;
    PresetSnapshot values;    // every preset parameter (bypass included) and the extra-state keys
    juce::String name;        // the loaded preset name before the load ("INIT" when none)
    juce::String path;        // the loaded preset path before the load
    juce::int64 fileTime = 0; // its file time, ms since 1970; 0 = unknown
};
