#pragma once

#include <cstdint>

// What the limiter chunk takes from Key Link each chunk: whether the linked group decided a
// shared sky reference for it, the reference (dB) at the chunk's start and end, and the
// latency (host samples) that the group's reference is delayed by.
struct LinkDecision
{
    bool active = false;
    bool decided = false;
    bool firstBlock = false;       // this chunk's first link block starts a group-wide reset
    float startReference = 0.0f;   // dB
    float endReference = 0.0f;     // dB
    std::int32_t latency = 0;      // host samples
    bool repeatedPosition = false; // the chunk starts where the previous one started
};
