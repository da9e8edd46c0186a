#pragma once

#include <juce_core/juce_core.h>

// A juce::String from a UTF-8 literal (JUCE treats a plain char* as ASCII).
inline juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
