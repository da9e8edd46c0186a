#pragma once

#include "engine/InstanceLinkBus.h"
#include "engine/SkyReferenceSmoother.h"

#include <cstdint>

// What the linked members at one sample rate published for one timeline block, summed up in
// slot order so that every member computes the same values from the same records.
struct LinkGroupStats
{
    int count = 0;          // members with a record for the block
    bool ownMember = false; // the asking slot is one of them
    float powerSum = 0.0f;  // summed loudness power
    float largestFastGrDb = 0.0f;
    float largestSlopeTerm = 0.0f;
    float meanComposure = 0.5f;
    float meanEnergy = 0.3f;
    float meanCeilingDb = -1.0f;
    bool gate = false;       // any member's gate open
    bool stateFound = false; // a member offered its group smoother state (below)
    SkyReferenceSmoother::State state;
    std::int64_t stateBlock = noLinkPosition; // the last group block that state includes
    std::uint64_t memberMask = 0;             // bit i: slot i is a member
    float largestTruePeakDb = -140.0f;
    bool firstBlock = false; // some member's record starts a group-wide reset
};

// Lock-free read of every used, linked slot at exactly `rate` that holds a record for `block`.
// A negative block gives the empty stats. Any thread.
LinkGroupStats computeLinkGroupStats (const InstanceLinkBus& bus, int ownIndex, std::int64_t block, double rate) noexcept;
