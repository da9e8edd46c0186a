#include "engine/TransportTracker.h"

bool TransportTracker::update (bool offline, bool hasPosition, std::int64_t position, bool hostPlaying, int n) noexcept
{
    const bool playing = offline && hostPlaying;
    bool reset = false;

    if (offline)
        reset = ! wasOffline || (playing && ! wasPlaying);

    if (offline && hasPosition)
    {
        if (positionValid && position == lastPosition)
        {
            // a repeated position runs on; the continuity flag keeps its value
            expectedNext += n;
        }
        else if (positionValid)
        {
            const bool continuous = position >= expectedNext - 1 && position <= expectedNext + 1;
            if (! continuous && positionContinuous)
                reset = true;
            positionContinuous = continuous;
            expectedNext = position + n;
        }
        else
        {
            positionContinuous = false;
            expectedNext = position + n;
        }
        lastPosition = position;
        positionValid = true;
    }
    else
    {
        positionContinuous = false;
        positionValid = false;
    }

    wasPlaying = playing;
    wasOffline = offline;
    return reset;
}
