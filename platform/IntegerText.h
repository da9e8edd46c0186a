#pragma once

#include <juce_core/juce_core.h>

// Integers read from outside text (host state, preset files, settings files). JUCE's own
// readers negate the parsed value as a signed int, so "-2147483648" is undefined behaviour and
// longer digit runs wrap; these saturate instead. Any thread; no state.
//
// The rules, the same for both widths:
// - leading white space is skipped;
// - one optional sign, '+' or '-', directly before the digits;
// - decimal digits are read up to the first other character, which ends the number and is
//   otherwise ignored ("7x" and "7.9" read as 7, as JUCE's readers do);
// - no digit at all (empty text, "x", "+", "--1", " - 1") gives `fallback`;
// - a value beyond the type's range gives the nearest end of the range ("-0" reads as 0).
namespace platform
{
int readSaturatingInteger (const juce::String& text, int fallback) noexcept;

juce::int64 readSaturatingInteger64 (const juce::String& text, juce::int64 fallback) noexcept;
} // namespace platform
