#pragma once

#include <atomic>

// The limiter's own readouts beside the loudness meter's: input levels and the two
// gain-reduction figures. Written by the audio thread; any thread reads them without a lock.
// Times are milliseconds of the engine's heartbeat clock: a reader compares them with the
// same clock to tell fresh readouts from stale ones.
struct LimiterReadouts
{
    // One-pole (300 ms) mean magnitude of the input after the input gain, dB; -140 = none.
    std::atomic<float> inputLevelLeftDb { -140.0f };
    std::atomic<float> inputLevelRightDb { -140.0f };
    std::atomic<double> inputLevelStampMs { 0.0 };

    // Minus the sky gain reduction now applied, dB (<= 0).
    std::atomic<float> skyGainReductionDb { 0.0f };
    // Largest fast gain reduction since a reader last took it, dB (>= 0). It only rises on
    // the audio thread (compare-and-swap), so a reader may exchange it with 0.
    std::atomic<float> fastGainReductionMaxDb { 0.0f };

    void raiseFastGainReductionMax (float db) noexcept
    {
        float seen = fastGainReductionMaxDb.load (std::memory_order_relaxed);
        while (db > seen && ! fastGainReductionMaxDb.compare_exchange_weak (seen, db, std::memory_order_relaxed))
        {
        }
    }
};
