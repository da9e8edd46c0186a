#pragma once

// A slow, never-repeating drift of the sky target: the mean of three sines at 0.17, 0.11 and
// 0.23 Hz, so that a held level does not sit at one fixed gain reduction. Its depth grows with
// energy e (0..1) as e * (0.05 + 0.45 e) dB: 0 at energy 0, 0.1375 dB at 0.5, 0.5 dB at 1.
// The phase only advances by the time the caller passes in, so it runs on gated time.
//
// Thread: audio thread only.
class SkyWander
{
public:
    // energy 0..1 (clamped).
    void setAmount (float energy) noexcept;

    // Advances the phase by max(elapsedSeconds, 0) and returns valueDb plus the new offset.
    float wander (float valueDb, double elapsedSeconds) noexcept;

    // Phase and last offset back to 0; the amount stays.
    void reset() noexcept;

    double getDepthFactor() const noexcept { return depthFactor; }
    double getAmount() const noexcept { return amount; }
    double getPhaseSeconds() const noexcept { return phase; }
    double getLastOffsetDb() const noexcept { return lastOffset; }

    // The same drift for a caller that keeps its own clock (a linked group runs it on timeline
    // time): the offset in dB at angle u = 2 pi * seconds, for the given amount and depth factor.
    static double offsetDb (double u, double amount, double depthFactor) noexcept;
    static double amountFor (float energy) noexcept;
    static double depthFactorFor (float energy) noexcept;

private:
    double depthFactor = 0.275;
    double amount = 0.15;
    double phase = 0.0;
    double lastOffset = 0.0;
};
