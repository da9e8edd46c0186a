#include "engine/HalfbandStage.h"
#include "engine/FirKernels.h"

#include <algorithm>
#include <cstring>

namespace
{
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

void HalfbandStage::setSimdLevel (SimdLevel wanted) noexcept
{
    simdLevel = usableSimdLevel (wanted);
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
    // the kernels read whole vectors past the piece
    const auto workLength = (size_t) (historyLength() + pieceLength + fir::readBeyond);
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
    const int count = std::min (numChannels, channels);
    for (int c = 0; c < count; ++c)
        processUpChannel (c, input[c], n, output[c]);
}

void HalfbandStage::processUpChannel (int channel, const double* input, int n, double* output) noexcept
{
    if (channel < 0 || channel >= channels)
        return;
    const int history = historyLength();
    double* work = upWork[(size_t) channel].data();
    double* x = work + history;
    for (int start = 0; start < n; start += pieceLength)
    {
        const int len = std::min (pieceLength, n - start);
        std::memcpy (x, input + start, sizeof (double) * (size_t) len);
        fir::interpolate (simdLevel, evenTaps.data(), (int) evenTaps.size(), oddTaps.data(), (int) oddTaps.size(),
                          x, len, output + 2 * start);
        keepHistory (work, history, len);
    }
}

void HalfbandStage::processDown (const double* const* input, int inputCount, double* const* output, int numChannels) noexcept
{
    const int count = std::min (numChannels, channels);
    for (int c = 0; c < count; ++c)
        processDownChannel (c, input[c], inputCount, output[c]);
}

void HalfbandStage::processDownChannel (int channel, const double* input, int inputCount, double* output) noexcept
{
    if (channel < 0 || channel >= channels)
        return;
    const int history = historyLength();
    const int n = std::max (0, inputCount) / 2;
    double* olderWork = downEvenWork[(size_t) channel].data();
    double* newerWork = downOddWork[(size_t) channel].data();
    double* older = olderWork + history;
    double* newer = newerWork + history;
    for (int start = 0; start < n; start += pieceLength)
    {
        const int len = std::min (pieceLength, n - start);
        fir::splitPhases (simdLevel, input + 2 * start, len, older, newer);
        fir::decimate (simdLevel, taps.data(), tapCount, newer, older, len, output + start);
        keepHistory (olderWork, history, len);
        keepHistory (newerWork, history, len);
    }
}
