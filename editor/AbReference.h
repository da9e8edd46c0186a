#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterValues.h"

// The editor's A/B reference: the parameter values as they stood when the current slot or
// preset was entered, against which the preset bar's modified mark is decided. Message thread.

// Every parameter with an ID that the value-tree state knows, at its raw (denormalised) value.
ParameterValues captureReferenceValues (const juce::AudioProcessor& processor,
                                        juce::AudioProcessorValueTreeState& state);

// True when some parameter of `reference` (bypass and the non-preset ones left out) has a live
// value that differs from it exactly; a NaN on either side counts as a difference.
bool settingsDifferFromReference (juce::AudioProcessorValueTreeState& state, const ParameterValues& reference);
