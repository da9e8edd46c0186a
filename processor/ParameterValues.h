#pragma once

#include <juce_core/juce_core.h>
#include <map>

// Parameter ID -> value in the parameter's own units (not normalised), ordered by ID.
using ParameterValues = std::map<juce::String, float>;

// True when the maps differ in size, in any key (byte-wise) or in any value (exact; a NaN on
// either side is a difference). Two empty maps are equal. Pure; any thread.
bool parameterSnapshotsDiffer (const ParameterValues& a, const ParameterValues& b);
