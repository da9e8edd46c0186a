#include "engine/HalfbandStage.h"
#include "engine/FirKernels.h"

#include <algorithm>
#include <cstring>

namespace
{
// Keeps the last `history` samples before x + n as the history before x.
void keepHistory (double* x, int history, int n) noexcept
{
    std::memmove (x - history, x - history + n, sizeof (double) * (size_t) history);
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
}

int HalfbandStage::pieceStart() const noexcept
{
    constexpr int lineSamples = fir::alignmentBytes / (int) sizeof (double);
    return (historyLength() + lineSamples - 1) / lineSamples * lineSamples;
}

int HalfbandStage::workLength() const noexcept
{
    // the kernels read whole vectors past the piece
    return pieceStart() + pieceLength + fir::readBeyond;
}

int HalfbandStage::copyOffset() const noexcept
{
    constexpr int lineSamples = fir::alignmentBytes / (int) sizeof (double);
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
    double* x = upWork[(size_t) channel].data() + pieceStart();
    for (int start = 0; start < n; start += pieceLength)
    {
        const int len = std::min (pieceLength, n - start);
        std::memcpy (x, input + start, sizeof (double) * (size_t) len);
        fir::interpolate (simdLevel, evenSplats.data(), (tapCount + 1) / 2, oddSplats.data(), tapCount / 2,
                          x, len, output + 2 * start);
        keepHistory (x, history, len);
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
    double* older = downEvenWork[(size_t) channel].data() + pieceStart();
    double* newer = downOddWork[(size_t) channel].data() + pieceStart();
    for (int start = 0; start < n; start += pieceLength)
    {
        const int len = std::min (pieceLength, n - start);
        fir::splitPhases (simdLevel, input + 2 * start, len, older, newer);
        const int copy = copyOffset();
        for (double* phase : { older, newer })
            std::memcpy (phase - history + copy, phase - history, sizeof (double) * (size_t) (history + len));
        fir::decimate (simdLevel, tapSplats.data(), tapCount, newer, older, copy, len, output + start);
        keepHistory (older, history, len);
        keepHistory (newer, history, len);
    }
}
