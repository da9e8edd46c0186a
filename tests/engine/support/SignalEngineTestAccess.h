#pragma once

// The one seam through which tests reach inside the engine: the steps they drive by hand (one
// chunk, a declick, the scrubber, the meter-reset request), the chunk observer, and the state
// that preparation and the running path set up, which no caller outside the engine reads.

#include "engine/SignalEngine.h"

#include <cstdint>
#include <functional>
#include <utility>

struct SignalEngineTestAccess
{
    // Steps
    static void processChunk (SignalEngine& engine, juce::AudioBuffer<double>& chunk, juce::MidiBuffer& midi)
    {
        engine.processChunk (chunk, midi);
    }
    static void startDeclick (SignalEngine& engine, bool mute) { engine.startDeclick (mute); }
    static void requestMeterReset (SignalEngine& engine) { engine.requestMeterReset(); }
    static void scrubNonFinite (juce::AudioBuffer<double>& buffer) { SignalEngine::scrubNonFinite (buffer); }
    static void scrubNonFinite (juce::AudioBuffer<float>& buffer) { SignalEngine::scrubNonFinite (buffer); }
    // Called with (chunk start, length) before every chunk.
    static void setChunkObserver (SignalEngine& engine, std::function<void (int, int)> observer)
    {
        engine.chunkObserver = std::move (observer);
    }

    // State
    static bool isBypassCrossfading (const SignalEngine& engine) { return engine.isBypassCrossfading(); }
    static float readGroupReference (const SignalEngine& engine, std::int64_t step)
    {
        return engine.readGroupReference (step);
    }
    static const SkyReference& getSkyReference (const SignalEngine& engine) { return engine.sky; }
    static const LinkLagLine& getLinkLagLine (const SignalEngine& engine) { return engine.linkLag; }
    static const LinearGainRamp& getInputGainRamp (const SignalEngine& engine) { return engine.inputGainRamp; }
    static const Declick& getDeclick (const SignalEngine& engine) { return engine.declick; }
    static const DryDelayLine& getDryDelay (const SignalEngine& engine) { return engine.dryDelay; }
    static const InputLevelMeter& getInputLevelMeter (const SignalEngine& engine) { return engine.inputLevels; }
    static int getPreparedBlockSize (const SignalEngine& engine) { return engine.preparedBlockSize; }
    static double getWetFraction (const SignalEngine& engine) { return engine.wetFraction; }
    static double getCrossfadeStep (const SignalEngine& engine) { return engine.crossfadeStep; }
    static bool isFirstBlock (const SignalEngine& engine) { return engine.firstBlock; }
    // Heartbeat time (ms) at which the next block is expected; the readout stamps use it.
    static double getExpectedTimeMs (const SignalEngine& engine) { return engine.expectedTime; }
};
