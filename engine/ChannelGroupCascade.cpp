#include "engine/ChannelGroupCascade.h"
#include "engine/ChannelTranspose.h"
#include "engine/FirKernels.h"
#include "engine/SimdDispatch.h"

#include <algorithm>
#include <cstring>

namespace
{
using namespace simd;

// A stage's splat table: tap k repeated from values[k * fir::splatLanes], so that any width
// loads it whole as an aligned vector.
struct Splats
{
    const double* values;
    int count;

    template <typename V>
    V19_ALWAYS_INLINE V tap (int k) const noexcept { return load<V> (values + fir::splatLanes * k); }
};
using StageSplats = std::array<Splats, 3>;

// Host samples per piece at a group width: 2 KiB of interleaved x1 signal, so that a piece's
// lines (x8 down: 16 KiB) stay in the first-level cache between the stages.
constexpr int pieceOf (int width) noexcept { return 256 / width; }
constexpr int longestPiece = pieceOf (2);
// Time steps past a piece that the kernels may read or write: whole blocks of vectors are
// computed at the end of a piece and the steps beyond it dropped.
constexpr int lineRoom = 32;
// Input steps per pass up (two sums each: the even and the odd output) and output steps per
// pass down: eight independent sums in flight, enough for both multiply-add pipes.
constexpr int upBlock = 4;
constexpr int downBlock = 8;
// (down: the block after the last starts its high half, reading up to 4 blocks of input
// steps past the end)
static_assert (2 * upBlock <= lineRoom && 4 * downBlock <= lineRoom);

// What the lanes of channels a call does not have read.
constexpr double silence[longestPiece] {};

// The pointer, hidden from the optimiser: the loads at it are not kept across the tap loop's
// iterations (too many values to keep in registers: they would be spilled to the stack).
V19_ALWAYS_INLINE const double* opaque (const double* p) noexcept
{
    asm(""
        : "+r"(p));
    return p;
}

// The value, loaded once for its two multiply-adds (rather than once for each as their
// memory operand: the loads, not the multiply-adds, would then set the pace). Up to 4 lanes:
// wider vectors have registers enough not to be folded that way.
template <typename V>
V19_ALWAYS_INLINE V inRegister (V x) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (widthOf<V> <= 4)
        asm(""
            : "+x"(x));
#endif
    return x;
}

// e[r] = sum_j taps[2j] u[r - j], o[r] = sum_j taps[2j + 1] u[r - j] in ascending j, as the
// planar interpolator sums its even and odd halves (u: the first step's vector).
template <typename V>
V19_ALWAYS_INLINE void interpolateBlock (const Splats& taps, const double* u, V (&e)[upBlock], V (&o)[upBlock]) noexcept
{
    constexpr int width = widthOf<V>;
#pragma GCC unroll 8
    for (int r = 0; r < upBlock; ++r)
        e[r] = o[r] = V {};
    const int pairs = taps.count / 2;
    for (int j = 0; j < pairs; ++j)
    {
        const V even = taps.tap<V> (2 * j), odd = taps.tap<V> (2 * j + 1);
        const double* p = opaque (u - j * width);
#pragma GCC unroll 8
        for (int r = 0; r < upBlock; ++r)
        {
            const V x = inRegister (load<V> (p + r * width));
            e[r] = mulAdd (even, x, e[r]);
            o[r] = mulAdd (odd, x, o[r]);
        }
    }
    if ((taps.count & 1) != 0)
    {
        const V even = taps.tap<V> (taps.count - 1);
        const double* p = u - pairs * width;
#pragma GCC unroll 8
        for (int r = 0; r < upBlock; ++r)
            e[r] = mulAdd (even, load<V> (p + r * width), e[r]);
    }
}

// y (interleaved, 2n steps) from u (interleaved, n steps after its history).
template <typename V>
V19_ALWAYS_INLINE void interpolateLine (const Splats& taps, const double* u, int n, double* y) noexcept
{
    constexpr int width = widthOf<V>;
    for (int i = 0; i < n; i += upBlock)
    {
        V e[upBlock], o[upBlock];
        interpolateBlock (taps, u + i * width, e, o);
#pragma GCC unroll 8
        for (int r = 0; r < upBlock; ++r)
        {
            store (y + 2 * (i + r) * width, 2.0 * e[r]);
            store (y + (2 * (i + r) + 1) * width, 2.0 * o[r]);
        }
    }
}

// The same, written planar: out[c][m] for m < 2n, transposed in registers; n is a whole
// number of passes (the last stage's 4 steps per host sample).
template <typename V>
V19_ALWAYS_INLINE void interpolateToPlanar (const Splats& taps, const double* u, int n, double* const* out) noexcept
{
    constexpr int width = widthOf<V>;
    constexpr int steps = 2 * upBlock;
    static_assert (steps % width == 0 && 4 % upBlock == 0);
    for (int i = 0; i < n; i += upBlock)
    {
        V e[upBlock], o[upBlock], rows[steps];
        interpolateBlock (taps, u + i * width, e, o);
#pragma GCC unroll 8
        for (int r = 0; r < upBlock; ++r)
        {
            rows[2 * r] = 2.0 * e[r];
            rows[2 * r + 1] = 2.0 * o[r];
        }
#pragma GCC unroll 8
        for (int b = 0; b < steps; b += width)
        {
            channel_transpose::transpose (rows + b);
#pragma GCC unroll 8
            for (int c = 0; c < width; ++c)
                store (out[c] + 2 * i + b, rows[b + c]);
        }
    }
}

// y[i] = sum over k ascending of taps[k] x[2i + 1 - k], as the planar decimator sums (x: the
// piece's first input step, after its history; y interleaved, n steps).
//
// Outputs go by blocks of 2h (h = half a block): the high half runs 2h taps ahead of the low
// half, so that low output r at tap s and high output r + h at tap s + 2h take the same input
// x[2r + 1 - s]: one load for two multiply-adds. The high half's first 2h taps run beside the
// low half's last 2h taps of the block before (eight sums in flight there too). Each output
// still takes its taps in ascending order.
template <typename V>
V19_ALWAYS_INLINE void decimateLine (const Splats& taps, const double* x, int n, double* y) noexcept
{
    constexpr int width = widthOf<V>;
    constexpr int h = downBlock / 2;
    constexpr int lag = 2 * h;
    const int count = taps.count;
    // tap k of high output r of the block whose first output is i
    const auto highInput = [&] (int i, int r, int k) V19_KERNEL { return x + (2 * (i + h + r) + 1 - k) * width; };
    V high[h];
#pragma GCC unroll 8
    for (int r = 0; r < h; ++r)
        high[r] = V {};
    for (int k = 0; k < lag && k < count; ++k)
    {
        const V t = taps.tap<V> (k);
#pragma GCC unroll 8
        for (int r = 0; r < h; ++r)
            high[r] = mulAdd (t, load<V> (highInput (0, r, k)), high[r]);
    }
    for (int i = 0; i < n; i += downBlock)
    {
        V low[h];
#pragma GCC unroll 8
        for (int r = 0; r < h; ++r)
            low[r] = V {};
        const double* p = x + (2 * i + 1) * width;
        for (int s = 0; s + lag < count; ++s)
        {
            const V t0 = taps.tap<V> (s), t1 = taps.tap<V> (s + lag);
            const double* q = opaque (p - s * width);
#pragma GCC unroll 8
            for (int r = 0; r < h; ++r)
            {
                const V v = inRegister (load<V> (q + 2 * r * width));
                low[r] = mulAdd (t0, v, low[r]);
                high[r] = mulAdd (t1, v, high[r]);
            }
        }
#pragma GCC unroll 8
        for (int r = 0; r < h; ++r)
        {
            store (y + (i + h + r) * width, high[r]);
            high[r] = V {};
        }
        // the low half's last taps, and the next block's high half's first
        for (int k = 0; k < lag && k < count; ++k)
        {
            const int last = std::max (0, count - lag) + k;
            if (last < count)
            {
                const V t = taps.tap<V> (last);
                const double* q = opaque (p - last * width);
#pragma GCC unroll 8
                for (int r = 0; r < h; ++r)
                    low[r] = mulAdd (t, load<V> (q + 2 * r * width), low[r]);
            }
            const V t = taps.tap<V> (k);
#pragma GCC unroll 8
            for (int r = 0; r < h; ++r)
                high[r] = mulAdd (t, load<V> (highInput (i + downBlock, r, k)), high[r]);
        }
#pragma GCC unroll 8
        for (int r = 0; r < h; ++r)
            store (y + (i + r) * width, low[r]);
    }
}

// The last `history` steps before the piece's end become the history at the line's start.
V19_ALWAYS_INLINE void keepHistory (double* line, int history, int steps, int width) noexcept
{
    std::memmove (line, line + steps * width, sizeof (double) * (size_t) (history * width));
}

struct GroupLines
{
    double* line[3];
    int history[3];

    double* piece (int i, int width) const noexcept { return line[i] + history[i] * width; }
    void keep (int i, int steps, int width) const noexcept { keepHistory (line[i], history[i], steps, width); }
};

// piece (len, in, out) over n host samples a piece at a time, with each lane's pointers at
// the piece (inRate and outRate samples per host sample); input lanes from inActive on read
// silence, output lanes from outActive on write to `spare`.
template <typename V, typename Piece>
V19_ALWAYS_INLINE void overPieces (int n, const double* const* input, int inRate, int inActive, double* const* output,
                                   int outRate, int outActive, double* spare, const Piece& piece) noexcept
{
    constexpr int width = widthOf<V>;
    constexpr int length = pieceOf (width);
    for (int start = 0; start < n; start += length)
    {
        const double* in[(size_t) width];
        double* out[(size_t) width];
        for (int c = 0; c < width; ++c)
        {
            in[c] = c < inActive ? input[c] + inRate * start : silence;
            out[c] = c < outActive ? output[c] + outRate * start : spare;
        }
        piece (std::min (length, n - start), in, out);
    }
}

template <typename V>
V19_ALWAYS_INLINE void upGroup (const StageSplats& taps, const GroupLines& lines, const double* const* input,
                                int active, int n, double* const* x8) noexcept
{
    constexpr int width = widthOf<V>;
    overPieces<V> (n, input, 1, active, x8, 8, width, nullptr, [&] (int len, const double* const* in, double* const* out) V19_KERNEL {
        channel_transpose::interleave<V> (in, len, lines.piece (0, width));
        interpolateLine<V> (taps[0], lines.piece (0, width), len, lines.piece (1, width));
        lines.keep (0, len, width);
        interpolateLine<V> (taps[1], lines.piece (1, width), 2 * len, lines.piece (2, width));
        lines.keep (1, 2 * len, width);
        interpolateToPlanar<V> (taps[2], lines.piece (2, width), 4 * len, out);
        lines.keep (2, 4 * len, width);
    });
}

template <typename V>
V19_ALWAYS_INLINE void downGroup (const StageSplats& taps, const GroupLines& lines, double* result,
                                  const double* const* x8, int active, int n, double* const* output, double* discard) noexcept
{
    constexpr int width = widthOf<V>;
    overPieces<V> (n, x8, 8, width, output, 1, active, discard, [&] (int len, const double* const* in, double* const* out) V19_KERNEL {
        channel_transpose::interleave<V> (in, 8 * len, lines.piece (0, width));
        decimateLine<V> (taps[2], lines.piece (0, width), 4 * len, lines.piece (1, width));
        lines.keep (0, 8 * len, width);
        decimateLine<V> (taps[1], lines.piece (1, width), 2 * len, lines.piece (2, width));
        lines.keep (1, 4 * len, width);
        decimateLine<V> (taps[0], lines.piece (2, width), len, result);
        lines.keep (2, 2 * len, width);
        channel_transpose::deinterleave<V> (result, len, out);
    });
}

// Copies the histories of the lanes from `active` on (of a group's lines) out and back, so
// that a call leaves the lanes it does not run as they were.
void copyLaneHistories (const GroupLines& lines, int width, int active, double* saved, bool restore) noexcept
{
    for (int i = 0; i < 3; ++i)
    {
        const int values = lines.history[i] * width;
        for (int v = 0; v < values; ++v)
            if (v % width >= active)
            {
                double& kept = lines.line[i][v];
                if (restore)
                    kept = saved[v];
                else
                    saved[v] = kept;
            }
        saved += values;
    }
}
} // namespace

int ChannelGroupCascade::groupWidth (SimdLevel level) noexcept
{
    return simd::lanesAt (level);
}

int ChannelGroupCascade::groupedChannels (SimdLevel level) const noexcept
{
    return groupedChannels (channels, groupWidth (level));
}

int ChannelGroupCascade::groupedChannels (int channelCount, int width) noexcept
{
    const int whole = channelCount / width * width;
    return width == 8 && channelCount - whole >= 4 ? whole + 4 : whole;
}

void ChannelGroupCascade::prepare (int numChannels, const std::array<int, 3>& tapCounts)
{
    channels = std::max (0, numChannels);
    preparedTaps = tapCounts;
    const auto [n1, n2, n3] = tapCounts;
    geometry = { Geometry { n1 / 2, 1 }, Geometry { n2 / 2, 2 }, Geometry { n3 / 2, 4 },
                 Geometry { std::max (0, n3 - 1), 8 }, Geometry { std::max (0, n2 - 1), 4 }, Geometry { std::max (0, n1 - 1), 2 },
                 Geometry { 0, 1 } };
    int histories = 0;
    for (int line = 0; line < lineCount; ++line)
    {
        // the groups of a level's width, then (at 8) one of 4
        size_t length = 0;
        for (int width : { 2, 4, 8 })
        {
            const int whole = channels / width * width, grouped = groupedChannels (channels, width);
            length = std::max (length, (size_t) (whole * lineSteps (line, width) + (grouped - whole) * lineSteps (line, 4)));
        }
        storage[(size_t) line].assign (length, 0.0);
        histories += geometry[(size_t) line].history;
    }
    savedHistory.assign ((size_t) (maxWidth * histories), 0.0);
    discard.assign ((size_t) longestPiece, 0.0);
}

void ChannelGroupCascade::reset() noexcept
{
    for (auto& line : storage)
        std::fill (line.begin(), line.end(), 0.0);
}

bool ChannelGroupCascade::fits (const StageTaps& taps) const noexcept
{
    for (size_t s = 0; s < 3; ++s)
        if (taps[s].count != preparedTaps[s] || taps[s].count < 1)
            return false;
    return true;
}

int ChannelGroupCascade::lineSteps (int line, int width) const noexcept
{
    const auto& g = geometry[(size_t) line];
    // a whole number of cache lines per group at every width
    return (g.history + g.rate * pieceOf (width) + lineRoom + 7) / 8 * 8;
}

double* ChannelGroupCascade::lineOf (int line, int levelWidth, int first) noexcept
{
    // every group before this one has the level's width
    return storage[(size_t) line].data() + (size_t) first * (size_t) lineSteps (line, levelWidth);
}

template <typename Kernel>
void ChannelGroupCascade::runGroups (SimdLevel level, const StageTaps& taps, int limit, const std::array<int, 3>& ids,
                                     const Kernel& kernel) noexcept
{
    const int width = groupWidth (level);
    const int grouped = groupedChannels (level);
    const StageSplats splats { Splats { taps[0].splats, taps[0].count }, Splats { taps[1].splats, taps[1].count },
                               Splats { taps[2].splats, taps[2].count } };
    for (int first = 0; first < grouped && first < limit; first += width)
    {
        const int lanes = std::min (width, grouped - first); // the last group may have 4 of 8
        const int active = std::min (lanes, limit - first);
        GroupLines lines {};
        for (size_t i = 0; i < 3; ++i)
        {
            lines.line[i] = lineOf (ids[i], width, first);
            lines.history[i] = geometry[(size_t) ids[i]].history;
        }
        if (active < lanes)
            copyLaneHistories (lines, lanes, active, savedHistory.data(), false);
        simd::dispatch (level, [&] (auto w) V19_KERNEL {
            // 4-wide inside the 8-wide path: the same fused multiply-add per lane
            if constexpr (widthOf<VectorOf<decltype (w)>> == 8)
                if (lanes == 4)
                    return kernel (simd::Width<Vec4> {}, splats, lines, first, active);
            kernel (w, splats, lines, first, active);
        });
        if (active < lanes)
            copyLaneHistories (lines, lanes, active, savedHistory.data(), true);
    }
}

void ChannelGroupCascade::processUp (SimdLevel level, const StageTaps& taps, const double* const* input, int fed, int n,
                                     double* const* x8) noexcept
{
    if (n > 0)
        runGroups (level, taps, fed, { up1, up2, up3 }, [&] (auto w, const auto& splats, const auto& lines, int first, int active) V19_KERNEL {
            upGroup<VectorOf<decltype (w)>> (splats, lines, input + first, active, n, x8 + first);
        });
}

void ChannelGroupCascade::processDown (SimdLevel level, const StageTaps& taps, const double* const* x8, int count, int n,
                                       double* const* output) noexcept
{
    const int levelWidth = groupWidth (level);
    if (n > 0)
        runGroups (level, taps, count, { down3, down2, down1 }, [&] (auto w, const auto& splats, const auto& lines, int first, int active) V19_KERNEL {
            downGroup<VectorOf<decltype (w)>> (splats, lines, lineOf (result, levelWidth, first), x8 + first, active, n, output + first,
                                               discard.data());
        });
}
