#pragma once

#include <juce_core/juce_core.h>

// The range of the editor's gain-reduction strip, in whole dB below 0, as presets and the saved
// state carry it (EXTRA "qm_v19_grstrip_maxrange"). Pure; any thread.
namespace grStripRange
{
constexpr int defaultDb = -4;
constexpr int minimumDb = -100;
constexpr int maximumDb = -1;

// The text read as a number and rounded to a whole dB (halves to even) when it is finite and
// the result lies in -100..-1; defaultDb for everything else. The range is checked before the
// conversion to int, so "-0.4" never becomes a 0 dB range and "-3e9" never wraps.
int fromText (const juce::String& text);
} // namespace grStripRange
