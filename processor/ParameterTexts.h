#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// The texts that hosts and the editor show for parameter values, and the readers of typed
// texts. Callable from any thread: they keep no state beyond the cache slot they read.

using ValueToText = std::function<juce::String (float value, int maximumLength)>;
using TextToValue = std::function<float (const juce::String& text)>;

// "-3.5 dB": one decimal, values within a hair of zero shown as "0.0 dB". Ignores the length.
juce::String decibelsToText (float value, int maximumLength);

// The nearest integer, exact halves to the even neighbour ("50" for 49.5 and 50.5).
juce::String valueToIntegerText (float value, int maximumLength);

// "ON" above 0.5, else "OFF".
juce::String boolToText (float value, int maximumLength);

// The leading decimal number of the text (units after it ignored); 0 when there is none.
// May be NaN or infinite ("nan", "inf", "1e40").
float textToNumber (const juce::String& text);

// Wraps a reader so that a non-finite result leaves the parameter where it is: the value in
// `currentValue` (the parameter's cache slot), or 0 when that is not finite either.
TextToValue textToFiniteValue (TextToValue textToValue, const std::atomic<float>* currentValue);

// Reads the parameter's own on/off words (spaces and case ignored), else falls back to the
// number reader: " on ", "o n" and "1" give 1; "Off", "yes" and "true" give 0.
TextToValue textToBool (ValueToText valueToText, TextToValue textToValue);

// Match, Gain Reduction and InfoDump: never stored in presets, A/B slots or the baseline.
bool isNonPresetParameter (const juce::String& id);
