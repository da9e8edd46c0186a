#pragma once

#include "engine/AlignedVector.h"
#include "engine/SimdLevel.h"

#include <array>

// The oversampler's three 2x stages, both ways, for groups of channels held interleaved: a
// group is as many channels as the path's vector has lanes (2 plain, 4 AVX2, 8 AVX-512F; at 8,
// four channels left over make a group of 4 too), one vector is one time step of the group, so each tap is one aligned load and one multiply-add
// with the tap broadcast, with no shuffles inside the filters. The signal is transposed in
// at the 1x input and out to the planar 8x buffer, and back again for the down direction.
//
// Every output has the bits of the planar stages (engine/HalfbandStage.h) at the same level:
// the same taps, each output's products summed in ascending tap order through simd::mulAdd,
// the interpolator's factor 2 after the sum. So a channel gives the same bits grouped or
// not, whatever the channel count and the cut of the signal into blocks.
//
// Histories live at the start of one contiguous work line per stage and direction
// ([history | piece | room for whole vector blocks]); after each piece the last history
// samples are copied back to the start (a few vectors against thousands of multiply-adds).
//
// Thread: prepare allocates (not on the audio thread); reset and process are real-time safe.
class ChannelGroupCascade
{
public:
    // A stage's taps as its splat table (HalfbandStage::getTapSplats).
    struct Taps
    {
        const double* splats = nullptr;
        int count = 0;
    };
    // Stage 1 (x1 <-> x2), stage 2 (x2 <-> x4), stage 3 (x4 <-> x8).
    using StageTaps = std::array<Taps, 3>;

    // Lines for `channels` channels and these tap counts, silent.
    void prepare (int channels, const std::array<int, 3>& tapCounts);
    void reset() noexcept;

    // The lanes of a group at `level`.
    static int groupWidth (SimdLevel level) noexcept;
    // Channels 0 .. this - 1 run in groups at `level`.
    int groupedChannels (SimdLevel level) const noexcept;
    static int groupedChannels (int channels, int width) noexcept;
    // Whether the lines were sized for these taps (otherwise nothing may run grouped).
    bool fits (const StageTaps& taps) const noexcept;

    // The grouped channels' first n host samples (n up to maximumPiece() * any count) to 8n
    // samples in x8[c]. Input channels from `fed` on read as silence and keep their histories
    // (as the planar stages leave a channel they do not run).
    void processUp (SimdLevel level, const StageTaps& taps, const double* const* input, int fed, int n,
                    double* const* x8) noexcept;
    // x8[c]'s first 8n samples back to n samples in output[c], for the grouped channels below
    // `count`; the others keep their histories.
    void processDown (SimdLevel level, const StageTaps& taps, const double* const* x8, int count, int n,
                      double* const* output) noexcept;

private:
    enum Line
    {
        up1,
        up2,
        up3, // the up stages' inputs: x1, x2, x4
        down3,
        down2,
        down1,  // the down stages' inputs: x8, x4, x2
        result, // the down direction's x1 output
        lineCount
    };

    struct Geometry
    {
        int history = 0; // time steps kept before the piece
        int rate = 1;    // time steps per host sample
    };

    // kernel (width tag, splat tables, the group's three lines, first channel, active lanes)
    // for each group with a channel below `limit`; lanes from `active` on keep their
    // histories.
    template <typename Kernel>
    void runGroups (SimdLevel level, const StageTaps& taps, int limit, const std::array<int, 3>& lines, const Kernel& kernel) noexcept;
    int lineSteps (int line, int width) const noexcept;
    // A group's part of a line at a level of levelWidth lanes.
    double* lineOf (int line, int levelWidth, int first) noexcept;

    std::array<Geometry, lineCount> geometry {};
    std::array<AlignedVector<double>, lineCount> storage;
    std::array<int, 3> preparedTaps {};
    AlignedVector<double> savedHistory; // a partly active group's histories, over a call
    AlignedVector<double> discard;      // where lanes without an output channel write
    int channels = 0;
};
