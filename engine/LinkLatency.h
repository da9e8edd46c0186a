#pragma once

#include <cstdint>

// The latency that Key Link adds: the largest block plus the common lag in 512-sample blocks.
namespace linkLatency
{
inline constexpr int blockSamples = 512;
inline constexpr int minimumDefaultLag = 8;  // blocks
inline constexpr int maximumDefaultLag = 32; // blocks; also the fixed-lag mode's lag
inline constexpr int maximumLag = 64;        // blocks
inline constexpr int delayRoom = 16384;      // samples of lag the delay lines hold beyond a block

// clamp(ceil(2 * maxBlock / 512), 8, 32) blocks.
int defaultLag (int maxBlock) noexcept;

struct Inputs
{
    bool hasSlot = false;
    bool linked = false; // the Key Link switch
    int maxBlock = 0;    // samples; 0 before the first prepare
    int lag = 0;         // blocks
    bool fixedLagMode = false;
    bool aax = false; // AAX caps the lag so the whole latency stays under its limit
    double sampleRate = 0.0;
};

// Samples of link latency that the instance should apply, at most maxBlock + 16384; 0
// without a slot, with the switch off or before the first prepare.
int pendingSamples (const Inputs&) noexcept;
} // namespace linkLatency
