#pragma once

// The engine's steps that tests drive by hand, which no caller outside the engine needs: one
// chunk, a declick, the scrubber, the crossfade's snap wait, the meter-reset request and the
// group reference.

#include "engine/SignalEngine.h"

#include <cstdint>

struct SignalEngineTestAccess
{
    static void processChunk (SignalEngine& engine, juce::AudioBuffer<double>& chunk, juce::MidiBuffer& midi)
    {
        engine.processChunk (chunk, midi);
    }
    static void startDeclick (SignalEngine& engine, bool mute) { engine.startDeclick (mute); }
    static bool isBypassCrossfading (const SignalEngine& engine) { return engine.isBypassCrossfading(); }
    static void requestMeterReset (SignalEngine& engine) { engine.requestMeterReset(); }
    static float readGroupReference (const SignalEngine& engine, std::int64_t step)
    {
        return engine.readGroupReference (step);
    }
    static void scrubNonFinite (juce::AudioBuffer<double>& buffer) { SignalEngine::scrubNonFinite (buffer); }
    static void scrubNonFinite (juce::AudioBuffer<float>& buffer) { SignalEngine::scrubNonFinite (buffer); }
};
