// The loudness side of LoudnessMeter: lifecycle, the two loudness sets, the reference switch,
// the group records and the reset requests.
#include "engine/LoudnessMeter.h"

#include "engine/LoudnessMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::array<int, 5> foldDownSources { { FoldDownChannel::L, FoldDownChannel::R, FoldDownChannel::C,
                                                 FoldDownChannel::Ls, FoldDownChannel::Rs } };

void store (std::atomic<float>& field, float value) noexcept { field.store (value, std::memory_order_relaxed); }

bool take (std::atomic<bool>& request) noexcept
{
    return request.load (std::memory_order_relaxed) && request.exchange (false, std::memory_order_acq_rel);
}
} // namespace

LoudnessMeter::LoudnessMeter()
{
    truePeakTable = buildTruePeakFir();
}

void LoudnessMeter::prepare (double newSampleRate, double newRate8x, const ChannelInfo& channels, int maximumBlock)
{
    sampleRate = newSampleRate;
    rate8x = newRate8x;
    measuredChannels = channels.measuredChannels;
    measuredCount = channels.measuredCount;
    lfeChannels = channels.lfeChannels;
    lfeChannelCount.store ((int) lfeChannels.size(), std::memory_order_relaxed);

    outputFilters.assign ((size_t) std::max (0, measuredCount), {});
    inputFilters.assign ((size_t) std::max (0, measuredCount), {});
    for (auto* set : { &outputFilters, &inputFilters })
        for (auto& f : *set)
            f.prepare (sampleRate, KWeightingDesign::bs1770);
    for (auto* set : { &foldOutputFilters, &foldInputFilters })
        for (auto& f : *set)
            f.prepare (sampleRate, KWeightingDesign::bs1770);

    foldDownOversampler.prepare (sampleRate, std::max (1, maximumBlock), FoldDownChannel::count);
    estimators.assign ((size_t) std::max (0, channels.channelCount), {});

    blockLength = std::max (1, (int) std::lround (sampleRate * 100.0 / 1000.0));
    powerScratch.assign ((size_t) std::max (1, maximumBlock), 0.0);

    grHold.prepare (sampleRate);
    output.prepare();
    inputGated.prepare();
    correlation.prepare (sampleRate);

    reset();
}

void LoudnessMeter::reset()
{
    resetAllFilters();
    foldDownOversampler.reset();
    outputBlock = {};
    inputBlock = {};
    output.reset();
    inputRing.clear();
    inputGated.clear();
    clearGroupBlock();

    for (auto* readout : { &momentary, &shortTerm, &integrated, &inputIntegrated, &inputShortTerm })
        store (*readout, -140.0f);
    store (loudnessRange, 0.0f);
    outputGatedCount.store (0, std::memory_order_relaxed);
    inputGatedCount.store (0, std::memory_order_relaxed);
    integratedResetRequested.store (false, std::memory_order_relaxed);
    loudnessRangeResetRequested.store (false, std::memory_order_relaxed);

    for (auto* holder : { &foldDownTruePeak, &outputTruePeak, &outputSamplePeak, &lfePeak, &trimPeak,
                          &truePeakMax, &inputPeakLeft, &inputPeakRight })
        holder->reset();
    resetTruePeakRings();
    store (truePeakAfterTrim, 0.0f);
    clip.store (false, std::memory_order_relaxed);
    correlation.clear();
    grHold.clear();
    match.clear();
    matchInvalidated.store (false, std::memory_order_relaxed);
}

void LoudnessMeter::resetAllFilters() noexcept
{
    for (auto* set : { &outputFilters, &inputFilters })
        for (auto& f : *set)
            f.reset();
    for (auto* set : { &foldOutputFilters, &foldInputFilters })
        for (auto& f : *set)
            f.reset();
}

//==================================================================================================

void LoudnessMeter::measurePower (const juce::AudioBuffer<double>& buffer, int start, int count,
                                  std::vector<KWeightingFilter>& layoutFilters,
                                  std::array<KWeightingFilter, foldDownMeasuredChannels>& foldFilters) noexcept
{
    double* power = powerScratch.data();
    std::fill (power, power + count, 0.0);

    // The measured channels that exist in this buffer, each with its own filter, in order.
    constexpr int bankSize = 24;
    const double* inputs[bankSize];
    KWeightingFilter* filters[bankSize];
    int grouped = 0;

    auto flush = [&] {
        KWeightingFilter::addPowers (simdLevel, inputs, filters, grouped, count, power);
        grouped = 0;
    };

    auto add = [&] (int channel, KWeightingFilter& filter) {
        if (channel < 0 || channel >= buffer.getNumChannels())
            return;
        inputs[grouped] = buffer.getReadPointer (channel, start);
        filters[grouped] = &filter;
        if (++grouped == bankSize)
            flush();
    };

    if (activeReference.load (std::memory_order_relaxed) == 0)
    {
        const int channels = std::min (measuredCount, (int) layoutFilters.size());
        for (int j = 0; j < channels; ++j)
            add (measuredChannels[(size_t) j], layoutFilters[(size_t) j]);
    }
    else
    {
        for (size_t j = 0; j < foldDownSources.size(); ++j)
            add (foldDownSources[j], foldFilters[j]);
    }
    flush();
}

void LoudnessMeter::processOutput (const juce::AudioBuffer<double>& buffer, int n, int64_t timelinePosition) noexcept
{
    pendingCount = 0;
    takeResetRequests();
    if (! isActive())
        return;
    applyReferenceChange();
    measureSet (buffer, n, true, timelinePosition);
}

void LoudnessMeter::processInput (const juce::AudioBuffer<double>& buffer, int n) noexcept
{
    takeResetRequests();
    if (! isActive())
        return;
    applyReferenceChange();
    measureSet (buffer, n, false, -1);
}

void LoudnessMeter::measureSet (const juce::AudioBuffer<double>& buffer, int n, bool isOutput, int64_t timelinePosition) noexcept
{
    n = std::min (n, buffer.getNumSamples());
    if (buffer.getNumChannels() < 1 || n < 1 || blockLength < 1)
        return;

    auto& block = isOutput ? outputBlock : inputBlock;
    const int piece = (int) powerScratch.size();
    for (int start = 0; start < n; start += piece)
    {
        const int count = std::min (piece, n - start);
        if (isOutput)
            measurePower (buffer, start, count, outputFilters, foldOutputFilters);
        else
            measurePower (buffer, start, count, inputFilters, foldInputFilters);

        // Spans inside one 100 ms block and one group block: per sample the same adds in the same
        // order as one at a time, with the sums in registers.
        const double* p = powerScratch.data();
        for (int i = 0; i < count;)
        {
            int span = std::min (count - i, blockLength - block.count);
            double sum = block.sum;
            if (timelinePosition >= 0)
            {
                const int64_t position = timelinePosition + start + i;
                enterGroupBlock (position / blockLength); // position >= 0
                span = (int) std::min<int64_t> (span, (groupBlockIndex + 1) * blockLength - position);
                double group = groupSum;
                for (int j = i; j < i + span; ++j)
                {
                    sum += p[j];
                    group += p[j];
                }
                groupSum = group;
                groupCount += span;
            }
            else
                for (int j = i; j < i + span; ++j)
                    sum += p[j];
            block.sum = sum;
            block.count += span;
            i += span;

            if (block.count == blockLength)
            {
                const double power = block.sum / (double) block.count;
                block = {};
                if (isOutput)
                    pushBlockOut (power);
                else
                    pushBlockIn (power);
            }
        }
    }
}

void LoudnessMeter::enterGroupBlock (int64_t index) noexcept
{
    if (index == groupBlockIndex)
        return;
    if (groupBlockIndex >= 0 && groupCount > 0 && pendingCount < maxPendingRecords)
        pendingRecords[(size_t) pendingCount++] = { groupBlockIndex, groupSum / (double) groupCount };
    groupBlockIndex = index;
    groupSum = 0.0;
    groupCount = 0;
}

void LoudnessMeter::clearGroupBlock() noexcept
{
    groupBlockIndex = -1;
    groupSum = 0.0;
    groupCount = 0;
    pendingCount = 0;
}

//==================================================================================================

void LoudnessMeter::pushBlockOut (double power) noexcept
{
    output.pushBlockPower (power);
    store (momentary, (float) powerToLufs (output.meanOfLastBlocks (4)));
    store (shortTerm, (float) powerToLufs (output.meanOfLastBlocks (BlockPowerRing::capacity)));
    publishOutputLoudness();
}

void LoudnessMeter::pushBlockIn (double power) noexcept
{
    inputRing.push (power);
    store (inputShortTerm, (float) powerToLufs (inputRing.meanOfLast (BlockPowerRing::capacity)));
    if (inputRing.size() >= 4)
    {
        inputGated.offer (inputRing.meanOfLast (4));
        store (inputIntegrated, (float) inputGated.integratedLufs());
        inputGatedCount.store (inputGated.size(), std::memory_order_relaxed);
    }
}

void LoudnessMeter::updateLoudnessRange() noexcept
{
    output.updateLoudnessRange();
    store (loudnessRange, output.getLoudnessRange());
}

void LoudnessMeter::publishOutputLoudness() noexcept
{
    store (integrated, output.getIntegratedLufs());
    store (loudnessRange, output.getLoudnessRange());
    outputGatedCount.store (output.gatedBlockCount(), std::memory_order_relaxed);
}

void LoudnessMeter::applyReferenceChange() noexcept
{
    const int requested = requestedReference.load (std::memory_order_relaxed);
    if (requested == activeReference.load (std::memory_order_relaxed))
        return;

    activeReference.store (requested, std::memory_order_relaxed);
    resetAllFilters();

    outputBlock = {};
    inputBlock = {};
    output.clearRing();
    output.resetIntegrated();
    output.clearHistory();
    inputRing.clear();
    inputGated.clear();
    outputGatedCount.store (0, std::memory_order_relaxed);
    inputGatedCount.store (0, std::memory_order_relaxed);

    for (auto* readout : { &momentary, &shortTerm, &integrated, &inputShortTerm, &inputIntegrated })
        store (*readout, -140.0f);
    store (loudnessRange, 0.0f);

    match.clear();
    invalidateMatch();
    foldDownOversampler.reset();
    foldDownTruePeak.reset();
}

//==================================================================================================
// Reset requests: other threads store the readouts and raise a flag; the lists are cleared here.

void LoudnessMeter::resetIntegrated() noexcept
{
    for (auto* readout : { &integrated, &inputIntegrated, &inputShortTerm })
        store (*readout, -140.0f);
    outputGatedCount.store (0, std::memory_order_relaxed);
    inputGatedCount.store (0, std::memory_order_relaxed);
    integratedResetRequested.store (true, std::memory_order_release);
}

void LoudnessMeter::resetLoudnessRange() noexcept
{
    store (loudnessRange, 0.0f);
    loudnessRangeResetRequested.store (true, std::memory_order_release);
}

void LoudnessMeter::takeResetRequests() noexcept
{
    if (take (integratedResetRequested))
        performResetIntegrated();
    if (take (loudnessRangeResetRequested))
        performResetLoudnessRange();
}

void LoudnessMeter::performResetIntegrated() noexcept
{
    output.resetIntegrated();
    inputGated.clear();
    for (auto* readout : { &integrated, &inputIntegrated, &inputShortTerm })
        store (*readout, -140.0f);
    outputGatedCount.store (0, std::memory_order_relaxed);
    inputGatedCount.store (0, std::memory_order_relaxed);
}

void LoudnessMeter::performResetLoudnessRange() noexcept
{
    output.resetLoudnessRange();
    store (loudnessRange, 0.0f);
}
