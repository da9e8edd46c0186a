#pragma once

#include "processor/ParameterCache.h"
#include "processor/StringIds.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// The one table of the parameters that reach the audio thread, in the host's parameter order:
// per parameter its ID, name, range, default, unit, cache slot and smoother lane. The
// parameter layout, the parameter listener, the smoother binding and the engine's reads of
// the cache all take these facts from here, so a new parameter is one row here and one slot
// in ParameterCache.
//
// "InfoDump" is not in it: it has no cache slot, no listener and no effect on the audio, and
// the layout adds it on its own after these rows.

// How a value reads, and so which kind of host parameter carries it.
enum class ParameterUnit
{
    decibels, // float, shown as "-3.5 dB"
    amount,   // float on a plain 0..100 scale, shown as a whole number
    onOff,    // bool, shown as "ON" or "OFF"
    meter     // float 0..1 that the host only reads, with the framework's own texts
};

// The smoother bank's lanes in its fixed order (the engine's SmootherBank::Lane takes them).
namespace smootherLanes
{
constexpr int gain = 0;
constexpr int trim = 1;
constexpr int composure = 2;
constexpr int grip = 3;
constexpr int energy = 4;
constexpr int foresight = 5;
constexpr int ceiling = 6;
constexpr int count = 7;
constexpr int none = -1; // a parameter the bank does not smooth
} // namespace smootherLanes

struct ParameterRow
{
    const juce::String& id;
    const char* name;
    float minimum, maximum, step; // linear range in the parameter's own units
    float defaultValue;           // the cache slot's value at construction
    ParameterUnit unit;
    std::atomic<float> ParameterCache::*cacheSlot;
    int smootherLane;
    // The parameter listener stores each host value into the slot as it comes. Match's slot
    // stands for a held capture instead, and Gain Reduction has no listener.
    bool listenerStoresValue;

    bool isSwitch() const noexcept { return unit == ParameterUnit::onOff; }
    juce::NormalisableRange<float> range() const { return { minimum, maximum, step, 1.0f, false }; }
};

inline const std::array<ParameterRow, 10> parameterTable { {
    { ids::gain, "Gain", -12.0f, 12.0f, 0.1f, 0.0f, ParameterUnit::decibels, &ParameterCache::cachedGain,
      smootherLanes::gain, true },
    { ids::composure, "Composure", 0.0f, 100.0f, 0.1f, 50.0f, ParameterUnit::amount, &ParameterCache::cachedComposure,
      smootherLanes::composure, true },
    { ids::grip, "Grip", 0.0f, 100.0f, 0.1f, 50.0f, ParameterUnit::amount, &ParameterCache::cachedGrip,
      smootherLanes::grip, true },
    { ids::energy, "Energy", 0.0f, 100.0f, 0.1f, 50.0f, ParameterUnit::amount, &ParameterCache::cachedEnergy,
      smootherLanes::energy, true },
    { ids::foresight, "Foresight", 0.0f, 100.0f, 0.1f, 50.0f, ParameterUnit::amount, &ParameterCache::cachedForesight,
      smootherLanes::foresight, true },
    { ids::ceiling, "Ceiling", -24.0f, 0.0f, 0.1f, -1.0f, ParameterUnit::decibels, &ParameterCache::cachedCeiling,
      smootherLanes::ceiling, true },
    { ids::trim, "Trim", -12.0f, 6.0f, 0.1f, 0.0f, ParameterUnit::decibels, &ParameterCache::cachedTrim,
      smootherLanes::trim, true },
    { ids::bypass, "Bypass", 0.0f, 1.0f, 1.0f, 0.0f, ParameterUnit::onOff, &ParameterCache::cachedBypass,
      smootherLanes::none, true },
    { ids::match, "Match", 0.0f, 1.0f, 1.0f, 0.0f, ParameterUnit::onOff, &ParameterCache::cachedMatch,
      smootherLanes::none, false },
    { ids::gainReduction, "Gain Reduction", 0.0f, 1.0f, 0.001f, 0.0f, ParameterUnit::meter,
      &ParameterCache::cachedGainReduction, smootherLanes::none, false },
} };

// The row of a parameter ID (exact comparison), or null for "InfoDump" and unknown IDs.
inline const ParameterRow* findParameterRow (const juce::String& id) noexcept
{
    for (const auto& row : parameterTable)
        if (row.id == id)
            return &row;
    return nullptr;
}

// The row that a smoother lane smooths, or null for a number that is no lane.
inline const ParameterRow* parameterRowOfLane (int lane) noexcept
{
    for (const auto& row : parameterTable)
        if (lane != smootherLanes::none && row.smootherLane == lane)
            return &row;
    return nullptr;
}
