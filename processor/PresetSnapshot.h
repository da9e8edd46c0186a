#pragma once

#include <juce_core/juce_core.h>
#include <map>
#include <vector>

#include "processor/StringIds.h"

// One set of settings as presets, the A/B slots and the Back point hold it. Parameter values
// are in each parameter's own units (not normalised). Plain value type: copy freely, any thread.
struct PresetSnapshot
{
    juce::String name; // a snapshot read from a file carries the file name without extension
    juce::String note; // the description
    juce::StringArray tags;
    int fmt = 1; // the file's format number
    bool hasChannelMode = false;
    int channelMode = 0;                         // 0 none, 1 MID, 2 SIDE, 3 L, 4 R
    std::map<juce::String, float> params;        // parameter ID -> value, ordered by ID
    std::map<juce::String, juce::String> extras; // EXTRA key -> value text, ordered by key
};

// Names one preset file: as the loaded-preset record and each A/B slot hold it.
struct PresetRef
{
    juce::String path;        // absolute path of the preset file
    juce::String name;        // the name shown for it
    juce::int64 fileTime = 0; // last-write time, ms since 1970 UTC; 0 = unknown
};

// An EXTRA key that travels with presets (copied from the state into a preset, written into
// preset files and read back). keepInDefault: the Default preset keeps the value its file
// already holds instead of taking the snapshot's.
struct ExtraStateKey
{
    juce::String key;
    bool keepInDefault = false;
};

// The extra-state key list, shared by the processor and the preset files. Built once on first
// use (thread-safe), read-only afterwards.
inline const std::vector<ExtraStateKey>& getExtraStateKeys()
{
    static const std::vector<ExtraStateKey> keys { { ids::grStripMaxRange, false } };
    return keys;
}
