#include "engine/HalfbandStage.h"
#include "engine/FirKernels.h"

#include <algorithm>

namespace
{
constexpr int lineSamples = fir::alignmentBytes / (int) sizeof (double);

// Keeps the last `history` samples before x + n as the history before x.
void keepHistory (SimdLevel level, double* x, int history, int n) noexcept
{
    fir::copyForward (level, x - history + n, history, x - history);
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
    for (auto* table : { &tapSplats, &evenSplats, &oddSplats })
        table->clear();
    for (int k = 0; k < tapCount; ++k)
        for (auto* table : { &tapSplats, (k & 1) == 0 ? &evenSplats : &oddSplats })
            table->insert (table->end(), (size_t) fir::splatLanes, taps[(size_t) k]);
}

void HalfbandStage::prepare (int numChannels)
{
    channels = std::max (0, numChannels);
    upFill.assign ((size_t) channels, 0);
    downFill.assign ((size_t) channels, 0);
    for (auto* work : { &upWork, &downEvenWork, &downOddWork })
    {
        work->resize ((size_t) channels);
        const int length = work == &upWork ? workLength() : copyOffset() + workLength();
        for (auto& channel : *work)
            channel.assign ((size_t) length, 0.0);
    }
}

void HalfbandStage::reset() noexcept
{
    for (auto* work : { &upWork, &downEvenWork, &downOddWork })
        for (auto& channel : *work)
            std::fill (channel.begin(), channel.end(), 0.0);
    std::fill (upFill.begin(), upFill.end(), 0);
    std::fill (downFill.begin(), downFill.end(), 0);
}

int HalfbandStage::pieceStart() const noexcept
{
    return (historyLength() + lineSamples - 1) / lineSamples * lineSamples;
}

int HalfbandStage::workLength() const noexcept
{
    // the kernels read whole vectors past the piece
    return pieceStart() + windowLength + fir::readBeyond;
}

int HalfbandStage::copyOffset() const noexcept
{
    return (workLength() + lineSamples - 1) / lineSamples * lineSamples + lineSamples / 2;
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
    double* window = upWork[(size_t) channel].data() + pieceStart();
    int& fill = upFill[(size_t) channel];
    for (int start = 0; start < n; start += pieceLength)
    {
        const int len = std::min (pieceLength, n - start);
        // the kernel is fastest with its input on a cache line
        if (fill + len > windowLength || fill % lineSamples != 0)
        {
            keepHistory (simdLevel, window, history, fill);
            fill = 0;
        }
        double* x = window + fill;
        fir::copyForward (simdLevel, input + start, len, x);
        fir::interpolate (simdLevel, evenSplats.data(), (tapCount + 1) / 2, oddSplats.data(), tapCount / 2,
                          x, len, output + 2 * start);
        fill += len;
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
    const int copy = copyOffset();
    double* olderWindow = downEvenWork[(size_t) channel].data() + pieceStart();
    double* newerWindow = downOddWork[(size_t) channel].data() + pieceStart();
    int& fill = downFill[(size_t) channel];
    for (int start = 0; start < n; start += pieceLength)
    {
        const int len = std::min (pieceLength, n - start);
        if (fill + len > windowLength)
        {
            for (double* window : { olderWindow, newerWindow, olderWindow + copy, newerWindow + copy })
                keepHistory (simdLevel, window, history, fill);
            fill = 0;
        }
        double* older = olderWindow + fill;
        double* newer = newerWindow + fill;
        fir::splitPhases (simdLevel, input + 2 * start, len, older, newer, copy);
        fir::decimate (simdLevel, tapSplats.data(), tapCount, newer, older, copy, len, output + start);
        fill += len;
    }
}
