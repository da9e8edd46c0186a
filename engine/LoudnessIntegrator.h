#pragma once

#include "engine/BlockPowerRing.h"
#include "engine/GatedBlockList.h"
#include "engine/LoudnessRangeHistory.h"

// Integrated loudness and loudness range of a stream of 100 ms block powers: 400 ms gating
// blocks every 100 ms, and one 3 s short-term value per second into the range history. It is
// the output set of the loudness meter and, on its own, the group loudness of linked instances.
//
// Audio thread only. Every list reserves its full capacity at construction, so nothing grows on
// the audio thread.
class LoudnessIntegrator
{
public:
    // Reserves the full capacity of every list and empties them (preparing thread).
    void prepare();

    // Empties the ring, the gating blocks and the history; integrated -140, range 0.
    void reset() noexcept;

    // Empties only the gating blocks (integrated -140) or only the history (range 0, the
    // once-per-second counter restarts).
    void resetIntegrated() noexcept;
    void resetLoudnessRange() noexcept;

    // Finer pieces for the meter's reference switch, which keeps the once-per-second cadence:
    // empty the block ring; empty the history (range 0).
    void clearRing() noexcept { ring.clear(); }
    void clearHistory() noexcept;

    // One 100 ms block's mean power (sum over the measured channels).
    void pushBlockPower (double power) noexcept;

    // Mean of the last min(n, blocks so far) block powers; 0 when there are none.
    double meanOfLastBlocks (int n) const noexcept { return ring.meanOfLast (n); }

    // Recomputes the range from the history.
    void updateLoudnessRange() noexcept;

    float getIntegratedLufs() const noexcept { return integrated; }
    float getLoudnessRange() const noexcept { return range; }
    int gatedBlockCount() const noexcept { return gated.size(); }
    int historySize() const noexcept { return history.size(); }
    int ringSize() const noexcept { return ring.size(); }

    const GatedBlockList& gatedBlocks() const noexcept { return gated; }
    const LoudnessRangeHistory& rangeHistory() const noexcept { return history; }

private:
    static constexpr int blocksPerHistoryValue = 10;

    BlockPowerRing ring;
    GatedBlockList gated;
    LoudnessRangeHistory history;
    int blockCounter = 0; // 0..9
    float integrated = -140.0f;
    float range = 0.0f;
};
