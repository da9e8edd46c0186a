#pragma once

#include "engine/SimdLevel.h"

// K-weighting: a high shelf followed by a high-pass, two biquads in transposed direct form II,
// all in double precision. Single-threaded: the owner prepares it (preparing thread, no audio
// running) and runs it on the audio thread.

// One biquad's coefficients, normalised so that a0 = 1.
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// The two K-weighting curves the engine uses. Every caller names its curve.
enum class KWeightingDesign
{
    // ITU-R BS.1770, built from the standard's analog prototype at the actual rate. It reproduces
    // the published 48 kHz coefficients and keeps a 1 kHz tone at 0 LU. For every meter: output,
    // input, the 5.1 fold-down, the loudness records and the group loudness.
    bs1770,

    // The limiter's own loudness follower: cookbook shelf (1681.97 Hz, +4 dB, Q 1.4142 / 2) and a
    // Q 0.5 high-pass at 38.13 Hz. It reads a 1 kHz tone about 0.26 dB low; the limiter's
    // loudness ceiling is tuned with this curve, so it stays.
    limiterFollower
};

class KWeightingFilter
{
public:
    // Runs `count` filters side by side over n samples, filter j on inputs[j], and adds their
    // squared outputs to power[0 .. n) in filter order. Filters run across vector lanes at
    // `level`'s width: the plain level gives processSample's bits exactly, the wider ones fuse
    // each multiply-add (within a few ulp); every level gives the same bits for any cut into
    // blocks. Audio thread; allocates nothing.
    static void addPowers (SimdLevel level, const double* const* inputs, KWeightingFilter* const* filters, int count,
                           int n, double* power) noexcept;

    // Designs both stages for `sampleRate` (Hz, any rate) and clears the state. A filter that was
    // never prepared, or prepared for a rate that is not positive, passes the signal through.
    void prepare (double sampleRate, KWeightingDesign design);

    // Clears both stages' state, keeping the design.
    void reset() noexcept;

    double processSample (double x) noexcept
    {
        return highPass.process (shelf.process (x));
    }

    const BiquadCoefficients& shelfCoefficients() const noexcept { return shelf.c; }
    const BiquadCoefficients& highPassCoefficients() const noexcept { return highPass.c; }

    // General cookbook makers (A = 10^(gain/40)); the limiter follower's curve is built with them.
    static BiquadCoefficients makeHighPass (double sampleRate, double frequencyHz, double q);
    static BiquadCoefficients makeHighShelf (double sampleRate, double frequencyHz, double q, double gainDb);

    // The BS.1770 stages from the analog prototype, bilinear transform with K = tan(pi f0 / fs).
    static BiquadCoefficients makeBs1770Shelf (double sampleRate);
    static BiquadCoefficients makeBs1770HighPass (double sampleRate);

private:
    template <typename V, int groups>
    friend struct KWeightingLanes;

    struct Stage
    {
        BiquadCoefficients c;
        double s1 = 0.0, s2 = 0.0;

        double process (double x) noexcept
        {
            const double y = c.b0 * x + s1;
            s1 = c.b1 * x - c.a1 * y + s2;
            s2 = c.b2 * x - c.a2 * y;
            return y;
        }
    };

    Stage shelf, highPass;
};
