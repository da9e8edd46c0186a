#pragma once

#include <cstdint>

// Decides when an offline render must start the engine clean: at its first chunk, at each
// start of play and after each jump of the render position (a jump right after a jump counts
// once, until a continuous chunk has been seen). In real time it never asks for a reset; the
// heartbeat covers real time.
//
// Thread: audio thread (clear and clearPlaying while no audio runs).
class TransportTracker
{
public:
    // One chunk of n samples. hasPosition / position: the chunk's first sample on the host
    // timeline; hostPlaying: the play head says playing. True when the engine must reset.
    bool update (bool offline, bool hasPosition, std::int64_t position, bool hostPlaying, int n) noexcept;

    // The next offline chunk counts as the first one.
    void clear() noexcept
    {
        wasOffline = false;
        positionValid = false;
        positionContinuous = false;
    }
    void clearPlaying() noexcept { wasPlaying = false; }

    bool isPositionValid() const noexcept { return positionValid; }
    bool isPositionContinuous() const noexcept { return positionContinuous; }
    std::int64_t getExpectedNextPosition() const noexcept { return expectedNext; }

private:
    bool wasOffline = false;
    bool positionValid = false;
    bool positionContinuous = false;
    std::int64_t lastPosition = 0;
    std::int64_t expectedNext = 0;
    bool wasPlaying = false;
};
