#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// How a parameter value is written as text in a preset file. Pure; any thread that may read
// the processor's parameter list.

// The fewest decimals (0 to 6) that show multiples of `step` exactly; 0 for a step of almost 0,
// -1 when no such number of decimals exists (a step of 1/3).
int decimalsOfStep (double step);

// x rounded half away from zero to `decimals` decimals in fixed notation ("1.50", "-3"), never
// "-0". Locale-independent.
juce::String formatRounded (double x, int decimals);

// formatRounded with 6 decimals, trailing zeros and a trailing "." removed ("0.5", "3").
juce::String formatDecimal6 (double x);

// The first ranged parameter of the processor whose parameter ID equals `id` exactly.
juce::RangedAudioParameter* findRangedParameter (const juce::AudioProcessor& processor, const juce::String& id);

// The value text for a PARAM entry: snapped to the parameter's step and written with the
// range's decimals when the processor has a stepped parameter of that ID, six decimals at most
// for a continuous one. Without processor or parameter the caller writes JUCE's double form.
juce::String parameterValueText (const juce::RangedAudioParameter& parameter, float value);
