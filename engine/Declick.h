#pragma once

#include <algorithm>
#include <cmath>

// The output declick after a reset: for `silence` samples (the reported latency, while the
// restarted delay lines are themselves silent) the output is the dry path, or nothing when
// muted; then the processed signal fades in over 2 ms.
//
// Thread: audio thread.
struct Declick
{
    bool active = false;
    bool mute = false;
    int position = 0; // samples since the declick started
    int silence = 0;  // samples
    int fade = 1;     // samples

    void start (bool muteOutput, double sampleRate, int reportedLatency) noexcept
    {
        const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
        active = true;
        mute = muteOutput;
        position = 0;
        silence = std::max (0, reportedLatency);
        fade = std::max (1, (int) std::lround (0.002 * rate));
    }

    void advance (int n) noexcept
    {
        if (! active)
            return;
        position += n;
        if (position >= silence + fade)
            active = false;
    }

    // Gain of sample j of the chunk that starts at the current position.
    double gainAt (int j) const noexcept
    {
        if (! active)
            return 1.0;
        const int p = position - silence + j;
        if (p < 0)
            return 0.0;
        return std::min ((double) p / (double) fade, 1.0);
    }
};
