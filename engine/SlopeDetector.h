#pragma once

#include "engine/SimdLevel.h"

#include <vector>

// How fast the detector level is rising, in dB/s, at the 8x rate. A fast envelope (0.1 ms
// attack, 5 ms release) is taken to dB and compared with itself 0.05 ms ago (short rate) and
// 5 ms ago (long rate); their positive parts combine into one figure of 0..6 that is averaged
// in two independent accumulators: A for the Key Link slope of each 512-sample timeline block,
// B for each sky step. The long rate also steers the level follower's window.
//
// Thread: audio thread only; prepare (allocates the history) runs while no audio runs.
class SlopeDetector
{
public:
    // rate: the 8x sample rate. Sizes the history, sets lags, coefficients and scales, clears all.
    void prepare (double rate);

    // Envelope, rates, history and both accumulators back to 0; the sizes stay.
    void reset() noexcept;

    // One 8x sample; detector: the largest |sample| over the measured channels (linear).
    void processSample (double detector) noexcept;
    // processSample on each of n samples in turn, with the levels and rates computed in
    // vectors; the same results but for the rounding of the logarithm (about 1e-15 dB).
    void processBlock (const double* detector, int n) noexcept;
    // processBlock for a caller that has run the envelope itself (from getEnvelope() with
    // getAttack() and getRelease(), as processSample does): envelopes[i] is the envelope
    // after sample i. Leaves the envelope at the last one.
    void processEnvelopes (const double* envelopes, int n) noexcept;
    double getAttack() const noexcept { return attack; }
    double getRelease() const noexcept { return release; }
    // The widest kernels processBlock runs, unless lowered (tests run the plain path).
    void setSimdLevel (SimdLevel wanted) noexcept;

    // clamp((0.5 * max(short, 0) + 0.3 * max(long, 0)) / 1000, 0, 6)
    double combinedRate() const noexcept;

    // Mean of the accumulator since it was last taken (0 when empty), scaled by amount (capped
    // at 1; 0 when amount <= 0). Taking clears the accumulator.
    float takeAverageA (float amount) noexcept;
    float takeAverageB (float amount) noexcept;

    // Drops what accumulator A gathered, for a timeline that jumped or is unknown.
    void clearAverageA() noexcept;

    double getShortRate() const noexcept { return shortRate; } // dB/s over lag1
    double getLongRate() const noexcept { return longRate; }   // dB/s over lag2
    double getEnvelope() const noexcept { return envelope; }
    int getLag1() const noexcept { return lag1; }
    int getLag2() const noexcept { return lag2; }
    double getScale1() const noexcept { return scale1; }
    double getScale2() const noexcept { return scale2; }
    // The history the lags need, a power of two (0 unprepared).
    int getRingLength() const noexcept { return ringLength; }

private:
    // Moves the newest lag2 levels to the front of the history unless count more (and one
    // vector past them) fit after writeIndex.
    void makeRoom (int count) noexcept;
    // Levels, rates, history and accumulators for 1 <= count <= pieceLength envelopes.
    void processEnvelopePiece (const double* envelopes, int count) noexcept;

    struct Accumulator
    {
        double sum = 0.0;
        int count = 0;

        float take (float amount) noexcept;
    };

    double attack = 0.0;
    double release = 0.0;
    double envelope = 0.0;
    // Levels in dB, oldest first; the next goes to writeIndex, which is always at least lag2,
    // so the lags read straight back from it.
    std::vector<double> history;
    int writeIndex = 0;
    int ringLength = 0;
    int lag1 = 16;
    int lag2 = 1920;
    double scale1 = 20000.0;
    double scale2 = 200.0;
    double shortRate = 0.0;
    double longRate = 0.0;
    Accumulator accumulatorA;
    Accumulator accumulatorB;
    // The wider paths sum the rates between two takes (of either accumulator) in lanes, rate j
    // of the stretch in lane j % laneCount, so that the sums are not one long serial chain;
    // a take or clear adds the lanes to both accumulators first. The plain path adds each
    // rate to both in turn. Either way the sums depend on the rates and the takes alone.
    static constexpr int laneCount = 8;
    double laneSums[laneCount] = {};
    int lanePhase = 0;
    bool lanesHold = false;
    void flushLanes() noexcept;
    SimdLevel simdLevel = supportedSimdLevel();
};
