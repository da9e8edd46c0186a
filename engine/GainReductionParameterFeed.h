#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Where the feed sends its value: the host's "Gain Reduction" parameter, as the processor
// binds it. Called on the audio thread; may take the parameter's own listener lock, nothing else.
class GainReductionTarget
{
public:
    virtual ~GainReductionTarget() = default;
    // A normalised value 0..1.
    virtual void send (float normalisedValue) noexcept = 0;
};

// Drives the host's read-only "Gain Reduction" parameter from the audio thread, every 50 ms
// of audio at most and only when the value moved by more than 1e-5. Used under VST3, where
// the host reads that parameter from the audio thread's notifications; elsewhere no parameter
// is set and nothing is driven.
//
// Thread: setTarget and prepare while no audio runs; update on the audio thread. The last
// value sent is shared with whatever else drives the parameter (atomic).
class GainReductionParameterFeed
{
public:
    static constexpr float maximumDb = 35.0f;

    // The parameter to drive, or null for none.
    void setTarget (GainReductionTarget* t) noexcept { target = t; }
    // Update period max(1, round(0.05 fs)) samples (ties to even); counter 0.
    void prepare (double sampleRate) noexcept;

    // After n more samples. sustainedDb and peakDb: the meter's GR readouts.
    void update (int n, bool bypassed, float sustainedDb, float peakDb) noexcept;

    // The normalised value for a gain reduction: 1 - 10^(-GR/20) with GR clamped to 0..35 dB.
    static float valueFor (float gainReductionDb) noexcept;

    // -1 after a state restore, so that the next value is always sent.
    std::atomic<float>& lastValueSent() noexcept { return lastSent; }
    const GainReductionTarget* getTarget() const noexcept { return target; }
    int getPeriod() const noexcept { return period; }

private:
    GainReductionTarget* target = nullptr;
    int period = 2400;
    int counter = 0;
    std::atomic<float> lastSent { -1.0f };
};
