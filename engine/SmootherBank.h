#pragma once

#include "processor/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// Smooths the seven continuous parameters on the audio thread. Each lane reads its target
// from its parameter-cache slot and moves toward it in the parameter's normalised domain:
// at full scale per 80 ms for large distances, exponentially (5 ms) for middling ones and
// at full scale per second for the last 0.005, landing exactly.
//
// On top of that:
//  - a snap request (after a preset or state load) jumps every lane and replaces the jump by
//    a straight ramp of rampLength samples (5 ms), on linear gain for gain lanes;
//  - when gain and trim both change at once, the one with the longer way leads and the other
//    follows in proportion (in dB), so both arrive in the same sample;
//  - while any lane moves the engine cuts blocks into chunks on a 32-sample grid; advance
//    fills each moving gain lane's per-sample gains for one chunk.
//
// Thread: bind and prepare run while no audio runs; requestSnap and isPrepared on any
// thread; everything else on the audio thread, without allocation or locks.
class SmootherBank
{
public:
    // Which parameter each lane smooths is the parameter table's smootherLane column.
    enum Lane
    {
        gainLane = smootherLanes::gain,
        trimLane = smootherLanes::trim,
        composureLane = smootherLanes::composure,
        gripLane = smootherLanes::grip,
        energyLane = smootherLanes::energy,
        foresightLane = smootherLanes::foresight,
        ceilingLane = smootherLanes::ceiling,
        numLanes = smootherLanes::count
    };
    static constexpr int maxAdvance = 32;

    SmootherBank();

    // Binds a lane to its parameter's range and cache slot (the range is copied).
    void bindLane (int lane, const juce::NormalisableRange<float>& range, const std::atomic<float>& cacheSlot);
    bool allLanesBound() const noexcept;

    void prepare (double sampleRate) noexcept;
    bool isPrepared() const noexcept { return prepared.load (std::memory_order_acquire) != 0; }

    // Once per host block, before the block is cut.
    void updateTargets() noexcept;
    // Moves every lane by min(n, 32) samples; returns the new grid phase.
    int advance (int n) noexcept;
    // The lane's plain value now (dB or %).
    float getCurrentValue (int lane) const noexcept;
    float toPlainValue (int lane, double normalised) const noexcept;
    void coupleGainAndTrim (bool gainChanged, bool trimChanged) noexcept;

    bool isMoving (int lane) const noexcept;
    bool isAnyLaneMoving() const noexcept;

    // Per-sample gains of a gain lane for the current chunk (valid after advance).
    bool isGainBufferValid (int lane) const noexcept { return lanes[(size_t) lane].gainBufferValid; }
    const double* getGainBuffer (int lane) const noexcept { return lanes[(size_t) lane].gainBuffer.data(); }
    // The gain lane's linear gain at its last sample.
    double getCurrentGain (int lane) const noexcept { return lanes[(size_t) lane].currentGain; }
    void invalidateGainBuffers() noexcept;

    double getNormalisedCurrent (int lane) const noexcept { return lanes[(size_t) lane].current; }
    double getNormalisedTarget (int lane) const noexcept { return lanes[(size_t) lane].target; }
    int getRampCounter (int lane) const noexcept { return lanes[(size_t) lane].rampCounter; }

    int getGridPhase() const noexcept { return gridPhase; }
    void setGridPhase (int phase) noexcept { gridPhase = ((phase % maxAdvance) + maxAdvance) % maxAdvance; }
    int getRampLength() const noexcept { return rampLength; }
    int getLeaderLane() const noexcept { return leaderLane; }
    bool isFollowing (int lane) const noexcept { return lanes[(size_t) lane].followerActive; }

    // Any thread: the next updateTargets jumps every lane with a short ramp.
    void requestSnap() noexcept { snapRequest.exchange (1); }
    bool isSnapPending() const noexcept { return snapRequest.load (std::memory_order_relaxed) != 0; }

    // The gain mapping of gain lanes: 10^(0.05 x) in single precision, 0 at or below -100 dB.
    static float gainOf (float db) noexcept;
    static bool isGainLane (int lane) noexcept { return lane == gainLane || lane == trimLane; }

private:
    struct SmootherLane
    {
        juce::NormalisableRange<float> range;
        const std::atomic<float>* cache = nullptr;
        double current = 0.0, target = 0.0; // normalised
        double rate = 0.0, maxStep = 0.0, minStep = 0.0;
        float plainTarget = 0.0f;  // cache value at the last update
        double latestTarget = 0.0; // normalised plain target, even while following
        double rampStart = 0.0;    // linear gain (gain lanes) or plain value
        int rampCounter = 1;
        double currentGain = 1.0;
        bool gainBufferValid = false;
        std::array<double, maxAdvance> gainBuffer {};
        bool followerActive = false;
        float followerStart = 0.0f, followerEnd = 0.0f, followerValue = 0.0f;
    };

    double normalise (int lane, float plain) const noexcept;
    float plainOfCurrent (const SmootherLane&, int lane) const noexcept;
    float readCache (const SmootherLane&) const noexcept;
    void step (SmootherLane&) noexcept;
    bool isMoving (const SmootherLane&) const noexcept;

    std::array<SmootherLane, numLanes> lanes;
    std::atomic<int> snapRequest { 0 };
    int leaderLane = -1;
    float leaderStart = 0.0f, leaderEnd = 0.0f;
    std::atomic<int> prepared { 0 };
    int rampLength = 1;
    int gridPhase = 0;
};
