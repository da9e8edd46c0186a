// The peak side of LoudnessMeter: sample and true peaks, correlation, gain-reduction readouts,
// Match and the resets.
#include "engine/LoudnessMeter.h"

#include "engine/DecibelMath.h"
#include "engine/LoudnessMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
float maxMagnitude (const double* x, int n) noexcept
{
    return (float) largestMagnitude (supportedSimdLevel(), x, n);
}

float maxOverChannels (const juce::AudioBuffer<double>& buffer, int n) noexcept
{
    double peak = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = std::max (peak, largestMagnitude (supportedSimdLevel(), buffer.getReadPointer (c), n));
    return (float) peak;
}

bool isEmpty (const juce::AudioBuffer<double>& buffer, int n) noexcept
{
    return buffer.getNumChannels() < 1 || std::min (n, buffer.getNumSamples()) < 1;
}

constexpr float noValue = std::numeric_limits<float>::quiet_NaN();
} // namespace

void LoudnessMeter::processInputPeaks (const juce::AudioBuffer<double>& buffer, int n) noexcept
{
    if (! isActive() || isEmpty (buffer, n))
        return;
    n = std::min (n, buffer.getNumSamples());
    inputPeakLeft.raise (maxMagnitude (buffer.getReadPointer (0), n));
    inputPeakRight.raise (maxMagnitude (buffer.getReadPointer (buffer.getNumChannels() > 1 ? 1 : 0), n));
}

void LoudnessMeter::processSamplePeaks (const juce::AudioBuffer<double>& buffer, int n) noexcept
{
    if (! isActive() || isEmpty (buffer, n))
        return;
    n = std::min (n, buffer.getNumSamples());
    outputSamplePeak.raise (maxOverChannels (buffer, n));

    if (! lfeChannels.empty())
    {
        float lfe = 0.0f;
        for (const int c : lfeChannels)
            if (c >= 0 && c < buffer.getNumChannels())
                lfe = std::max (lfe, maxMagnitude (buffer.getReadPointer (c), n));
        lfePeak.raise (lfe);
    }
}

void LoudnessMeter::processSamplePeakAfterTrim (const juce::AudioBuffer<double>& buffer, int n) noexcept
{
    if (! isActive() || isEmpty (buffer, n))
        return;
    trimPeak.raise (maxOverChannels (buffer, std::min (n, buffer.getNumSamples())));
}

void LoudnessMeter::processOutputTruePeak (const juce::AudioBuffer<double>& buffer, int n) noexcept
{
    if (isEmpty (buffer, n))
        return;
    if (! isActive())
    {
        resetTruePeakRings();
        return;
    }
    n = std::min (n, buffer.getNumSamples());

    const int channels = std::min ((int) estimators.size(), buffer.getNumChannels());
    const double a = TruePeakEstimator::processChannels (simdLevel, estimators.data(), buffer.getArrayOfReadPointers(),
                                                         channels, n, truePeakTable);
    outputTruePeak.raise ((float) a);

    const float g = gainFromDecibels (outputTrimDb.load (std::memory_order_relaxed));
    const float afterTrim = (float) ((double) g * a);
    truePeakAfterTrim.store (afterTrim, std::memory_order_relaxed);
    if (afterTrim > 1.0f)
        clip.store (true, std::memory_order_relaxed);
    truePeakMax.raise (afterTrim);
}

void LoudnessMeter::processFoldDownTruePeak (const juce::AudioBuffer<double>& foldDown, int n) noexcept
{
    if (isEmpty (foldDown, n))
        return;
    n = std::min (n, foldDown.getNumSamples());

    // The oversampler takes at most its prepared block at a time.
    const int piece = std::max (1, foldDownOversampler.getMaximumBlock());
    const auto& x8 = foldDownOversampler.getX8Buffer();
    const int channels = std::min (x8.getNumChannels(), (int) FoldDownChannel::count);
    float peak = 0.0f;
    for (int start = 0; start < n; start += piece)
    {
        const int count = std::min (piece, n - start);
        const juce::AudioBuffer<double> part (const_cast<double* const*> (foldDown.getArrayOfReadPointers()),
                                              foldDown.getNumChannels(), start, count);
        const int m = foldDownOversampler.processUp (part, count);
        for (int c = 0; c < channels; ++c)
            peak = std::max (peak, maxMagnitude (x8.getReadPointer (c), m));
    }
    if (peak > 0.0f)
        foldDownTruePeak.raise (peak);
}

void LoudnessMeter::resetTruePeakRings() noexcept
{
    for (auto& estimator : estimators)
        estimator.reset();
}

void LoudnessMeter::processCorrelation (const juce::AudioBuffer<double>& buffer, int n) noexcept
{
    if (isActive())
        correlation.process (buffer, n);
}

void LoudnessMeter::updateGainReductionHold (float sustainedDb, float peakDb, int n) noexcept
{
    if (isActive())
        grHold.update (sustainedDb, peakDb, n);
}

float LoudnessMeter::plr() const noexcept
{
    const float truePeak = getTruePeakMaxDb();
    const float loudness = getIntegratedLufs();
    if (truePeak <= -140.0f || loudness <= -140.0f)
        return 0.0f;
    return truePeak - loudness;
}

//==================================================================================================
// Match

bool LoudnessMeter::hasBothIntegrated() const noexcept
{
    return outputGatedCount.load (std::memory_order_relaxed) > 0 && inputGatedCount.load (std::memory_order_relaxed) > 0;
}

bool LoudnessMeter::captureMatch() noexcept
{
    MatchState::Loudness now;
    now.bothIntegrated = hasBothIntegrated();
    now.inputIntegrated = getInputIntegratedLufs();
    now.outputIntegrated = getIntegratedLufs();
    now.inputShortTerm = getInputShortTermLufs();
    now.outputShortTerm = getShortTermLufs();
    return match.capture (now);
}

float LoudnessMeter::shortTermDelta() const noexcept
{
    const float in = getInputShortTermLufs();
    const float out = getShortTermLufs();
    if (in <= -140.0f || out <= -140.0f)
        return noValue;
    return in - out;
}

float LoudnessMeter::matchDrift() const noexcept
{
    const float delta = shortTermDelta();
    if (! std::isfinite (delta))
        return noValue;
    return delta - match.getDriftReference();
}

float LoudnessMeter::integratedDelta() const noexcept
{
    const float in = getInputIntegratedLufs();
    const float out = getIntegratedLufs();
    if (! hasBothIntegrated() || in <= -140.0f || out <= -140.0f)
        return noValue;
    return in - out;
}

float getShapedLoudnessDifference (const LoudnessMeter& meter) noexcept
{
    const float d = meter.integratedDelta();
    if (! std::isfinite (d))
        return noValue;
    return std::min (0.0f, MatchState::shapeDifference (d));
}

//==================================================================================================
// Resets

void LoudnessMeter::resetTruePeak() noexcept
{
    outputTruePeak.reset();
    truePeakMax.reset();
}

bool LoudnessMeter::resetForTarget (int target) noexcept
{
    switch (target)
    {
        case MeterResetTarget::truePeakOut:
            resetTruePeak();
            clearClip();
            return true;
        case MeterResetTarget::samplePeak: resetSamplePeak(); return true;
        case MeterResetTarget::lfePeak: resetLfePeak(); return true;
        case MeterResetTarget::trimPeak: resetTrimPeak(); return true;
        case MeterResetTarget::gainReductionMax: resetGainReductionMax(); return true;
        case MeterResetTarget::integrated: resetIntegrated(); return true;
        case MeterResetTarget::loudnessRange: resetLoudnessRange(); return true;
        case MeterResetTarget::foldDownTruePeak: resetFoldDownTruePeak(); return true;
        default: return false;
    }
}

void LoudnessMeter::storeEmptyReadouts() noexcept
{
    for (auto* readout : { &momentary, &shortTerm, &integrated, &inputShortTerm, &inputIntegrated })
        readout->store (-140.0f, std::memory_order_relaxed);
    loudnessRange.store (0.0f, std::memory_order_relaxed);
    for (auto* holder : { &truePeakMax, &outputSamplePeak, &foldDownTruePeak, &lfePeak, &trimPeak,
                          &inputPeakLeft, &inputPeakRight })
        holder->reset();
    outputGatedCount.store (0, std::memory_order_relaxed);
    inputGatedCount.store (0, std::memory_order_relaxed);
    grHold.resetMaximum();
    clearClip();
}

void LoudnessMeter::resetAll() noexcept
{
    for (auto* holder : { &outputTruePeak, &outputSamplePeak, &foldDownTruePeak, &lfePeak, &trimPeak,
                          &inputPeakLeft, &inputPeakRight, &truePeakMax })
        holder->reset();
    clearClip();
    grHold.resetMaximum();
    resetTruePeakRings();

    outputBlock = {};
    output.clearRing();
    performResetIntegrated();
    performResetLoudnessRange();
    inputBlock = {};
    inputRing.clear();
    momentary.store (-140.0f, std::memory_order_relaxed);
    shortTerm.store (-140.0f, std::memory_order_relaxed);

    // A reset of either list that another thread asked for is covered by this one.
    integratedResetRequested.store (false, std::memory_order_relaxed);
    loudnessRangeResetRequested.store (false, std::memory_order_relaxed);
}
