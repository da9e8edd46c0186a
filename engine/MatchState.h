#pragma once

#include <atomic>

// The equal-loudness bypass reference behind "Match": captured once from the integrated loudness
// difference between input and output, shaped to at most 18 dB, and split into a cut of the
// processed (wet) signal when the output is louder or of the bypassed (dry) signal when it is
// quieter. The drift reference is the short-term difference at the capture.
//
// All fields are atomics: capture and clear run on whatever thread changes the Match parameter;
// the audio thread reads the gains every chunk and zeroes them on a reference switch.
class MatchState
{
public:
    // The loudness values a capture looks at (LUFS; -140 = none).
    struct Loudness
    {
        bool bothIntegrated = false; // both sets hold gating blocks
        float inputIntegrated = -140.0f, outputIntegrated = -140.0f;
        float inputShortTerm = -140.0f, outputShortTerm = -140.0f;
    };

    // 18 tanh(d / 18) in single precision: the soft limit of a captured difference.
    static float shapeDifference (float differenceLu) noexcept;

    // Takes the reference; false (gains 0, drift reference unchanged) when either integrated
    // value is missing or the difference is not finite.
    bool capture (const Loudness& now) noexcept;

    // Wet gain, dry gain and drift reference to 0 (Match off, or a switch of the measuring
    // reference).
    void clear() noexcept;

    float getWetGainDb() const noexcept { return wetDb.load (std::memory_order_relaxed); }
    float getDryGainDb() const noexcept { return dryDb.load (std::memory_order_relaxed); }
    float getDriftReference() const noexcept { return driftReference.load (std::memory_order_relaxed); }

private:
    std::atomic<float> wetDb { 0.0f };
    std::atomic<float> dryDb { 0.0f };
    std::atomic<float> driftReference { 0.0f };
};
