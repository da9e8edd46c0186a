#pragma once

#include "engine/AlignedVector.h"
#include "engine/SimdLevel.h"

#include <vector>

// One 2x FIR stage of the oversampler, used both ways with the same taps:
//  - up: zero-stuffing interpolator, y[m] = 2 * sum_k taps[k] * u[m - k] (u = the input with
//    a zero after every sample), computed in its two polyphase halves;
//  - down: y[i] = sum_k taps[k] * x[2i + 1 - k], i.e. filter and keep every second sample.
// Every sum runs over k in ascending order, so results do not depend on how a signal is cut
// into calls (the engine relies on this for block-size independence).
//
// Histories live in contiguous per-channel work buffers ([past samples | pieces so far]): each
// piece goes in after the last, and the history is shifted back to the start only when the
// window is full (or, up, when a piece left its end off a cache line), so neither a sample nor
// a piece shifts it; inner loops run over output samples with
// vector accumulators (engine/FirKernels.h), without reordering any sum: the plain path
// gives the per-sample loop's bits, the wider paths (fused multiply-add) differ from it in
// the last bits only.
//
// Thread: prepare and setTaps allocate (not on the audio thread); reset and process are
// real-time safe.
class HalfbandStage
{
public:
    explicit HalfbandStage (int tapCount);

    // Sizes the histories for `channels` channels, all silent.
    void prepare (int channels);
    // Silences both histories.
    void reset() noexcept;

    // n input samples per channel become 2n output samples per channel. Only channels below
    // both `channels` and the prepared count are processed.
    void processUp (const double* const* input, int n, double* const* output, int channels) noexcept;
    // inputCount samples per channel become inputCount / 2 (integer division); an odd last
    // input sample is dropped.
    void processDown (const double* const* input, int inputCount, double* const* output, int channels) noexcept;
    // The same for one channel (below the prepared count; others are ignored). A channel's
    // calls may be cut anywhere and interleaved with other channels' calls.
    void processUpChannel (int channel, const double* input, int n, double* output) noexcept;
    void processDownChannel (int channel, const double* input, int inputCount, double* output) noexcept;

    // Installs taps (N values); a new tap count re-sizes the histories, silent.
    void setTaps (const double* taps, int tapCount);

    // The widest kernels the processor runs, unless lowered (tests run the plain path).
    void setSimdLevel (SimdLevel wanted) noexcept;
    SimdLevel getSimdLevel() const noexcept { return simdLevel; }

    int getTapCount() const noexcept { return tapCount; }
    const std::vector<double>& getTaps() const noexcept { return taps; }
    // The taps as a splat table (tap k repeated fir::splatLanes times from [k * splatLanes]).
    const double* getTapSplats() const noexcept { return tapSplats.data(); }
    int getNumChannels() const noexcept { return channels; }

private:
    // Input samples per piece (per kernel call), independent of the host block size.
    static constexpr int pieceLength = 256;
    // Samples a work buffer holds after its history: pieces go in one after another until the
    // next would not fit, then the history moves back to the start. One piece long, so the
    // buffers stay as small as before (many channels share the caches); the oversampler's
    // shorter pieces still fill it several times per move. Longer windows measured no faster.
    static constexpr int windowLength = pieceLength;

    void splitTaps();
    int historyLength() const noexcept { return tapCount / 2; }
    // Where a window's first piece starts in a work buffer: after the history, on a cache line.
    int pieceStart() const noexcept;
    // A work buffer's length, and where a down buffer's copy sits: half a cache line out of
    // step, so that the decimation's loads can keep within cache lines.
    int workLength() const noexcept;
    int copyOffset() const noexcept;

    std::vector<double> taps;
    int tapCount = 0;
    // The kernels' splat tables: all taps, taps[0], taps[2], ... and taps[1], taps[3], ...
    AlignedVector<double> tapSplats, evenSplats, oddSplats;
    // per channel: padding | history | window | room for the kernels' whole last vector
    std::vector<AlignedVector<double>> upWork;
    std::vector<AlignedVector<double>> downEvenWork, downOddWork; // input samples 2i and 2i + 1, twice
    // per channel: samples in the window so far (the next piece goes in there)
    std::vector<int> upFill, downFill;
    int channels = 0;
    SimdLevel simdLevel = supportedSimdLevel();
};

// Installs a tap table into a stage (outside the audio thread).
struct FirCoefficients
{
    static void set (HalfbandStage& stage, const double* taps, int tapCount) { stage.setTaps (taps, tapCount); }
};
