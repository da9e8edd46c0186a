// Preparation, reset and release of the engine, and the offline transport's resets.
#include "engine/SignalEngine.h"
#include "engine/OversamplerCoefficients.h"
#include "engine/TimelineMath.h"

#include <cmath>

namespace
{
ChannelInfo channelInfoFor (const juce::AudioChannelSet& layout, int totalInputs)
{
    auto info = layout.size() > 0 ? ChannelInfo::forLayout (layout) : ChannelInfo::forCount (totalInputs);
    // A layout of LFE channels only is measured as it is, every channel counting.
    if (info.measuredCount == 0)
        info = ChannelInfo::forCount (info.channelCount);
    return info;
}
} // namespace

void SignalEngine::prepare (double newSampleRate, int maximumBlock, const juce::AudioChannelSet& inputLayout,
                            int totalInputs)
{
    sampleRate = newSampleRate;
    numChannels = std::max (0, totalInputs);
    const int block = std::max (1, maximumBlock);
    const double rate8x = 8.0 * sampleRate;

    transport.clearPlaying();
    grParameter.prepare (sampleRate);
    if (! oversampler.isReady())
        oversampler.setCoefficients (oversamplerCoefficients);

    channelInfo = channelInfoFor (inputLayout, numChannels);
    foldDownMap = makeFoldDownMap (inputLayout);
    layoutCanFold = canFoldDownTo51 (inputLayout);

    oversampler.prepare (sampleRate, maximumBlock, numChannels);
    gripStage.prepare (rate8x, channelInfo.measuredChannels);

    const float energy = juce::jlimit (0.0f, 1.0f, ParameterCache::load (cache.cachedEnergy) / 100.0f);
    sky.prepare (sampleRate, channelInfo, energy);

    linkLag.prepare (std::max (1, oversampler.getNumChannels()), maximumBlock);
    slopeRing.fill (0.0f);
    lagResetRequest.store (false);
    // Publishes the largest block and takes the latency that the processor computed for it.
    keyLink.prepare (block, sky.stepSamples());

    ceilingStage.updateKnee();
    ceilingStage.resetMaxGain();

    meter.prepare (sampleRate, rate8x, channelInfo, maximumBlock);

    if (foldDownInput.getNumChannels() != FoldDownChannel::count || foldDownInput.getNumSamples() != block)
    {
        foldDownInput.setSize (FoldDownChannel::count, block);
        foldDownOutput.setSize (FoldDownChannel::count, block);
    }
    foldDownInput.clear();
    foldDownOutput.clear();
    detector.assign ((size_t) (8 * std::max (0, maximumBlock)), 0.0);
    gainReductionBuffer.assign ((size_t) (8 * std::max (0, maximumBlock)), 0.0f);

    inputLevels.prepare (sampleRate, channelInfo.channelCount);
    readouts.inputLevelLeftDb.store (-140.0f);
    readouts.inputLevelRightDb.store (-140.0f);
    readouts.skyGainReductionDb.store (0.0f);
    readouts.fastGainReductionMaxDb.store (0.0f);

    // The dry path waits for the oversampler and for Key Link's lag.
    const int latency = oversampler.latencySamples();
    dryDelay.prepare (std::max (1, numChannels), linkLag.getCapacity() + latency,
                      keyLink.getAppliedLatency() + latency);

    for (auto* ramp : { &inputGainRamp, &trimRamp, &matchWetRamp, &matchDryRamp })
        ramp->setRate (1.0 / (0.02 * sampleRate));
    crossfadeStep = 1.0 / (0.03 * sampleRate);
    dryBuffer.setSize (std::max (1, numChannels), block);
    dryBuffer.clear();
    firstBlock = true;
    conversionBuffer.setSize (std::max (1, numChannels), block);
    preparedBlockSize = block;

    smoothers.prepare (sampleRate);

    resetRequest.store (0);
    restartDryDelay = true;
    resetEngine();
    engineResetFlag = false;
    startDeclick (false);
    clockValid = false;
    transport.clear();
}

void SignalEngine::resetEngine() noexcept
{
    oversampler.reset();
    gripStage.reset();
    sky.reset();
    ceilingStage.resetMaxGain();
    if (restartDryDelay)
        dryDelay.restartFill();
    linkLag.restart();
    groupReadValid = false;
    dryDelay.restartWrite();
    firstBlock = true;
    if (smoothers.allLanesBound())
    {
        smoothers.prepare (sampleRate);
        engineResetFlag = true;
    }
    sky.resetFade();
    keyLink.reset();
    meter.clearGroupBlock();
    meter.resetTruePeakRings();
}

void SignalEngine::release() noexcept
{
    oversampler.reset();
    gripStage.reset();
    sky.reset();
    ceilingStage.resetMaxGain();
    linkLag.restart();
    groupReadValid = false;
    sky.resetFade();
    keyLink.release();
    meter.reset();
    readouts.skyGainReductionDb.store (0.0f);
    readouts.fastGainReductionMaxDb.store (0.0f);
}

void SignalEngine::handleTransport (int n, const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept
{
    bool hostPlaying = false, hasPosition = false;
    std::int64_t samples = 0;
    if (position)
    {
        hostPlaying = position->getIsPlaying();
        if (const auto time = position->getTimeInSamples())
        {
            samples = *time + chunkStart;
            hasPosition = true;
        }
    }
    if (transport.update (host.isNonRealtime(), hasPosition, samples, hostPlaying, n))
    {
        resetEngine();
        startDeclick (true);
    }
}
