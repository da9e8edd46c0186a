#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Records what the host sees of one parameter, in order: "begin", each value (one decimal of
// the normalised value), "end".
struct ParameterLog : juce::AudioProcessorParameter::Listener
{
    juce::StringArray events;

    void parameterValueChanged (int, float value) override { events.add (juce::String (value, 1)); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }
};
