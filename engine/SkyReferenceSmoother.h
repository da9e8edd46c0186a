#pragma once

// The spring-damper that turns the per-step sky target into the sky gain reduction (dB, never
// negative). It runs once per sky step (1 ms): the spring pulls the output toward the step's
// largest fast-stage gain reduction (the anchor) while a much stiffer term pulls it toward the
// target; composure tunes the natural frequency (0.5 Hz down to 0.1 Hz) and the damping ratio
// (0.6 up to 0.85). A target more than 3 dB away from the output is reached by a straight line
// over 50 steps instead, so a large jump neither overshoots nor lags for seconds.
//
// Single precision throughout: the linked instances of a group must all compute the same values
// from the same records, so the arithmetic is fixed to the float operations written here.
//
// Thread: audio thread only; prepare runs while no audio runs.
class SkyReferenceSmoother
{
public:
    // Everything that evolves from step to step. Linked instances hand it to each other so a
    // late joiner can continue a group's smoother instead of starting from 0.
    struct State
    {
        float output = 0.0f;   // sky GR, dB
        float velocity = 0.0f; // dB/s
        bool resyncing = false;
        float resyncStart = 0.0f; // dB
        float resyncEnd = 0.0f;   // dB
        int resyncCount = 0;      // steps done of the straight-line resync
    };

    static constexpr float resyncThresholdDb = 3.0f;
    static constexpr int resyncSteps = 50;

    // The step length becomes 1/updateRateHz seconds and stepSamples() the host samples per
    // step, max(1, round(sampleRate/updateRateHz)). Clears the state.
    void prepare (double sampleRate, double updateRateHz) noexcept;

    // Output, velocity and resync back to 0; the tuning and step length stay.
    void reset() noexcept;

    // composure 0..1 (clamped): 0 is the loosest, fastest setting, 1 the calmest.
    void setResponse (float composure) noexcept;

    // One step. anchorDb: the largest fast-stage gain reduction of the step; targetDb: the step's
    // sky target. Returns the new output in dB (>= 0).
    float process (float anchorDb, float targetDb) noexcept;

    float getOutput() const noexcept { return y; }
    float getVelocity() const noexcept { return v; }
    float getTimeStep() const noexcept { return dt; }
    int stepSamples() const noexcept { return samplesPerStep; }
    float getStiffness() const noexcept { return k; }
    float getDamping() const noexcept { return c; }
    float getTargetGain() const noexcept { return targetGain; }
    float getTargetWeight() const noexcept { return targetWeight; }

    State getState() const noexcept;
    void setState (const State&) noexcept;

private:
    float y = 0.0f;
    float v = 0.0f;
    float dt = 0.001f;
    int samplesPerStep = 48;
    float mass = 1.0f;
    float k = 0.0f;
    float c = 0.0f;
    float targetGain = 75.0f;
    float targetWeight = 1.0f;
    bool resyncing = false;
    float resyncStart = 0.0f;
    float resyncEnd = 0.0f;
    int resyncCount = 0;
};
