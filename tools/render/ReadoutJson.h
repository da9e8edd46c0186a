#pragma once

#include <juce_core/juce_core.h>

class PluginProcessor;

namespace render
{
// Every meter readout of the processor as one line of JSON; minus infinity and "no value yet"
// readouts are written as null.
juce::String readoutJson (PluginProcessor& processor);
} // namespace render
