#include "engine/HalfbandStage.h"

#include <algorithm>
#include <cstring>

namespace
{
// Output samples computed together; their accumulators stay in registers while the taps
// stream past (the unrolled inner loops let the compiler keep them there and pair them in
// vector registers). Each accumulator still sums its own products in ascending tap order.
constexpr int outputBlock = 8;

// Up: evenOut[i] = sum_j even[j] * x[i - j], oddOut[i] = sum_j odd[j] * x[i - j].
// x[-historyLength ..] must be readable; evenCount is oddCount or oddCount + 1.
void interpolate (const double* even, int evenCount, const double* odd, int oddCount,
                  const double* x, int n, double* out) noexcept
{
    int i = 0;
    for (; i + outputBlock <= n; i += outputBlock)
    {
        double e[outputBlock] = {};
        double o[outputBlock] = {};
        for (int j = 0; j < oddCount; ++j)
        {
            const double te = even[j], to = odd[j];
            const double* p = x + i - j;
#pragma GCC unroll 8
            for (int u = 0; u < outputBlock; ++u)
            {
                e[u] += te * p[u];
                o[u] += to * p[u];
            }
        }
        if (evenCount > oddCount)
        {
            const double te = even[oddCount];
            const double* p = x + i - oddCount;
#pragma GCC unroll 8
            for (int u = 0; u < outputBlock; ++u)
                e[u] += te * p[u];
        }
#pragma GCC unroll 8
        for (int u = 0; u < outputBlock; ++u)
        {
            out[2 * (i + u)] = 2.0 * e[u];
            out[2 * (i + u) + 1] = 2.0 * o[u];
        }
    }
    for (; i < n; ++i)
    {
        double e = 0.0, o = 0.0;
        for (int j = 0; j < oddCount; ++j)
        {
            e += even[j] * x[i - j];
            o += odd[j] * x[i - j];
        }
        if (evenCount > oddCount)
            e += even[oddCount] * x[i - oddCount];
        out[2 * i] = 2.0 * e;
        out[2 * i + 1] = 2.0 * o;
    }
}

// Down: out[i] = sum_k taps[k] * (k even ? newer[i - k/2] : older[i - k/2]), where newer holds
// input samples 2i + 1 and older input samples 2i: the ascending-k sum of taps[k] * x[2i + 1 - k].
void decimate (const double* taps, int tapCount, const double* newer, const double* older,
               int n, double* out) noexcept
{
    const int pairs = tapCount / 2;
    int i = 0;
    for (; i + outputBlock <= n; i += outputBlock)
    {
        double a[outputBlock] = {};
        for (int j = 0; j < pairs; ++j)
        {
            const double t0 = taps[2 * j], t1 = taps[2 * j + 1];
            const double* pn = newer + i - j;
            const double* po = older + i - j;
#pragma GCC unroll 8
            for (int u = 0; u < outputBlock; ++u)
            {
                a[u] += t0 * pn[u];
                a[u] += t1 * po[u];
            }
        }
        if ((tapCount & 1) != 0)
        {
            const double t = taps[tapCount - 1];
            const double* pn = newer + i - pairs;
#pragma GCC unroll 8
            for (int u = 0; u < outputBlock; ++u)
                a[u] += t * pn[u];
        }
#pragma GCC unroll 8
        for (int u = 0; u < outputBlock; ++u)
            out[i + u] = a[u];
    }
    for (; i < n; ++i)
    {
        double a = 0.0;
        for (int j = 0; j < pairs; ++j)
        {
            a += taps[2 * j] * newer[i - j];
            a += taps[2 * j + 1] * older[i - j];
        }
        if ((tapCount & 1) != 0)
            a += taps[tapCount - 1] * newer[i - pairs];
        out[i] = a;
    }
}

// Keeps the last `history` samples of [history | piece of length n] at the front.
void keepHistory (double* work, int history, int n) noexcept
{
    std::memmove (work, work + n, sizeof (double) * (size_t) history);
}
} // namespace

HalfbandStage::HalfbandStage (int count)
{
    taps.assign ((size_t) std::max (0, count), 0.0);
    tapCount = (int) taps.size();
    splitTaps();
}

void HalfbandStage::splitTaps()
{
    evenTaps.clear();
    oddTaps.clear();
    for (int k = 0; k < tapCount; ++k)
        ((k & 1) == 0 ? evenTaps : oddTaps).push_back (taps[(size_t) k]);
}

void HalfbandStage::prepare (int numChannels)
{
    channels = std::max (0, numChannels);
    const auto workLength = (size_t) (historyLength() + pieceLength);
    for (auto* work : { &upWork, &downEvenWork, &downOddWork })
    {
        work->resize ((size_t) channels);
        for (auto& channel : *work)
            channel.assign (workLength, 0.0);
    }
}

void HalfbandStage::reset() noexcept
{
    for (auto* work : { &upWork, &downEvenWork, &downOddWork })
        for (auto& channel : *work)
            std::fill (channel.begin(), channel.end(), 0.0);
}

void HalfbandStage::setTaps (const double* newTaps, int count)
{
    const bool resized = count != tapCount;
    taps.assign (newTaps, newTaps + std::max (0, count));
    tapCount = (int) taps.size();
    splitTaps();
    if (resized)
        prepare (channels);
}

void HalfbandStage::processUp (const double* const* input, int n, double* const* output, int numChannels) noexcept
{
    const int history = historyLength();
    const int count = std::min (numChannels, channels);
    for (int c = 0; c < count; ++c)
    {
        double* work = upWork[(size_t) c].data();
        double* x = work + history;
        for (int start = 0; start < n; start += pieceLength)
        {
            const int len = std::min (pieceLength, n - start);
            std::memcpy (x, input[c] + start, sizeof (double) * (size_t) len);
            interpolate (evenTaps.data(), (int) evenTaps.size(), oddTaps.data(), (int) oddTaps.size(),
                         x, len, output[c] + 2 * start);
            keepHistory (work, history, len);
        }
    }
}

void HalfbandStage::processDown (const double* const* input, int inputCount, double* const* output, int numChannels) noexcept
{
    const int history = historyLength();
    const int n = std::max (0, inputCount) / 2;
    const int count = std::min (numChannels, channels);
    for (int c = 0; c < count; ++c)
    {
        double* olderWork = downEvenWork[(size_t) c].data();
        double* newerWork = downOddWork[(size_t) c].data();
        double* older = olderWork + history;
        double* newer = newerWork + history;
        for (int start = 0; start < n; start += pieceLength)
        {
            const int len = std::min (pieceLength, n - start);
            const double* in = input[c] + 2 * start;
            for (int i = 0; i < len; ++i)
            {
                older[i] = in[2 * i];
                newer[i] = in[2 * i + 1];
            }
            decimate (taps.data(), tapCount, newer, older, len, output[c] + start);
            keepHistory (olderWork, history, len);
            keepHistory (newerWork, history, len);
        }
    }
}
