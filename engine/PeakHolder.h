#pragma once

#include "engine/LoudnessMath.h"

#include <atomic>

// A linear peak that only rises until it is reset. The audio thread raises it by compare-and-swap,
// so a reset stored from another thread is never lost to a stale raise: the raise retries
// against the new value. Its dB readout is always derived from the held value.
class PeakHolder
{
public:
    void raise (float peak) noexcept
    {
        float current = held.load (std::memory_order_relaxed);
        while (peak > current && ! held.compare_exchange_weak (current, peak, std::memory_order_relaxed))
        {
        }
    }

    void reset() noexcept { held.store (0.0f, std::memory_order_relaxed); }

    float linear() const noexcept { return held.load (std::memory_order_relaxed); }
    float decibels() const noexcept { return peakToDecibels (linear()); }

private:
    std::atomic<float> held { 0.0f };
};
