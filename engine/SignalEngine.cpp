#include "engine/SignalEngine.h"
#include "processor/ParameterTable.h"

#include <cmath>

namespace
{
// Largest late arrival (ms) that a real-time block may have before the engine resets.
constexpr double lateBlockMs = 50.0;
// Largest lead (ms) that an early block carries into the next expectation.
constexpr double maximumCarryMs = 250.0;

template <typename Sample>
void scrubBuffer (juce::AudioBuffer<Sample>& buffer) noexcept
{
    const int channels = buffer.getNumChannels();
    const int n = buffer.getNumSamples();
    if (channels == 0)
        return;
    // x * 0 is 0 for every finite x and NaN otherwise, so the sum is finite exactly when
    // every sample is; four partial sums let the compiler use vector registers.
    double sums[4] = {};
    for (int c = 0; c < channels; ++c)
    {
        const Sample* x = buffer.getReadPointer (c);
        int i = 0;
        for (; i + 4 <= n; i += 4)
            for (int u = 0; u < 4; ++u)
                sums[u] += (double) x[i + u] * 0.0;
        for (; i < n; ++i)
            sums[0] += (double) x[i] * 0.0;
    }
    if (std::isfinite (sums[0] + sums[1] + sums[2] + sums[3]))
        return;
    for (int c = 0; c < channels; ++c)
    {
        Sample* x = buffer.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (x[i]))
                x[i] = 0;
    }
}
} // namespace

SignalEngine::SignalEngine (const ParameterCache& parameterCache, const EngineHost& engineHost, MillisecondClock millisecondClock)
    : cache (parameterCache), host (engineHost), clock (std::move (millisecondClock))
{
    if (! clock)
        clock = hiResMilliseconds;
}

float SignalEngine::cachedValueOf (int lane) const noexcept
{
    const auto* row = parameterRowOfLane (lane);
    return row != nullptr ? ParameterCache::load (cache.*row->cacheSlot) : 0.0f;
}

float SignalEngine::smoothedValue (int lane) const noexcept
{
    return smoothers.isPrepared() ? smoothers.getCurrentValue (lane) : cachedValueOf (lane);
}

//==============================================================================
bool SignalEngine::beginBlock (int n) noexcept
{
    if (n <= 0)
        return false;
    hostBlockLength = n;
    heartbeat (n, true);
    if (smoothers.isPrepared() && ! isBypassCrossfading())
        smoothers.updateTargets();
    return preparedBlockSize > 0;
}

void SignalEngine::processBlock (juce::AudioBuffer<double>& block, juce::MidiBuffer& midi) noexcept
{
    const int n = block.getNumSamples();
    if (! beginBlock (n))
        return;
    for (int offset = 0; offset < n; offset += preparedBlockSize)
    {
        const int length = std::min (n - offset, preparedBlockSize);
        juce::AudioBuffer<double> subBlock (block.getArrayOfWritePointers(), block.getNumChannels(), offset, length);
        processWithSmoothing (subBlock, offset, midi);
    }
}

void SignalEngine::processBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi) noexcept
{
    const int n = block.getNumSamples();
    if (! beginBlock (n))
        return;
    const int channels = block.getNumChannels();
    for (int offset = 0; offset < n; offset += preparedBlockSize)
    {
        const int length = std::min (n - offset, preparedBlockSize);
        conversionBuffer.setSize (channels, length, false, false, true);
        convertToDouble (block, offset, length, channels);
        processWithSmoothing (conversionBuffer, offset, midi);
        convertFromDouble (block, offset, length, channels);
    }
}

void SignalEngine::convertToDouble (const juce::AudioBuffer<float>& block, int offset, int length, int channels) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        const float* in = block.getReadPointer (c, offset);
        double* out = conversionBuffer.getWritePointer (c);
        for (int i = 0; i < length; ++i)
            out[i] = (double) in[i];
    }
}

void SignalEngine::convertFromDouble (juce::AudioBuffer<float>& block, int offset, int length, int channels) const noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        const double* in = conversionBuffer.getReadPointer (c);
        float* out = block.getWritePointer (c, offset);
        for (int i = 0; i < length; ++i)
            out[i] = (float) in[i];
    }
}

bool SignalEngine::beginBypassedBlock (int n) noexcept
{
    noteBypassedBlockForLink();
    if (meterResetRequest.exchange (false))
    {
        meter.resetAll();
        resetGroupMeter();
    }
    if (resetAllRequest.exchange (false))
        meter.resetAll();
    if (n <= 0)
        return false;
    outputTruePeakRan = false;
    heartbeat (n, false);
    return true;
}

void SignalEngine::processBlockBypassed (juce::AudioBuffer<double>& block, juce::MidiBuffer&) noexcept
{
    const int n = block.getNumSamples();
    if (! beginBypassedBlock (n))
        return;
    scrubNonFinite (block);
    if (const int lag = pollLinkLag(); lag > 0)
    {
        linkLag.holdWet (lag);
        runDryDelay (block, n, block.getNumChannels(), true);
    }
    updateGainReductionParameter (n);
}

void SignalEngine::processBlockBypassed (juce::AudioBuffer<float>& block, juce::MidiBuffer&) noexcept
{
    const int n = block.getNumSamples();
    if (! beginBypassedBlock (n))
        return;
    scrubNonFinite (block);
    delayBypassedBlock (block);
    updateGainReductionParameter (n);
}

void SignalEngine::delayBypassedBlock (juce::AudioBuffer<float>& block) noexcept
{
    const int lag = pollLinkLag();
    if (lag <= 0)
        return;
    linkLag.holdWet (lag);
    const int n = block.getNumSamples();
    const int piece = std::max (1, conversionBuffer.getNumSamples());
    const int channels = std::min (conversionBuffer.getNumChannels(), block.getNumChannels());
    for (int offset = 0; offset < n; offset += piece)
    {
        const int length = std::min (piece, n - offset);
        convertToDouble (block, offset, length, channels);
        runDryDelay (conversionBuffer, length, channels, true);
        convertFromDouble (block, offset, length, channels);
    }
}

bool SignalEngine::isBypassCrossfading() const noexcept
{
    return smoothers.isSnapPending() && ParameterCache::load (cache.cachedBypass) > 0.5f && ! firstBlock && wetFraction > 0.0;
}

void SignalEngine::processWithSmoothing (juce::AudioBuffer<double>& subBlock, int subBlockStart, juce::MidiBuffer& midi) noexcept
{
    const int n = subBlock.getNumSamples();
    const int channels = subBlock.getNumChannels();

    const auto finishChunk = [this] (int length) {
        if (engineResetFlag)
        {
            // a reset inside the chunk restarts the grid at the chunk's length
            engineResetFlag = false;
            smoothers.invalidateGainBuffers();
            smoothers.setGridPhase (smoothers.getGridPhase() + length);
        }
    };

    if (smoothers.isPrepared() && smoothers.isAnyLaneMoving())
    {
        for (int offset = 0; offset < n;)
        {
            int length = n - offset;
            if (smoothers.isAnyLaneMoving())
            {
                length = std::min (length, SmootherBank::maxAdvance - smoothers.getGridPhase());
                smoothers.advance (length);
            }
            else
            {
                smoothers.invalidateGainBuffers();
                smoothers.setGridPhase (smoothers.getGridPhase() + length);
            }
            juce::AudioBuffer<double> chunk (subBlock.getArrayOfWritePointers(), channels, offset, length);
            chunkStart = subBlockStart + offset;
            if (chunkObserver)
                chunkObserver (chunkStart, length);
            processChunk (chunk, midi);
            finishChunk (length);
            offset += length;
        }
        return;
    }

    if (smoothers.isPrepared())
    {
        smoothers.invalidateGainBuffers();
        smoothers.setGridPhase (smoothers.getGridPhase() + n);
    }
    chunkStart = subBlockStart;
    if (chunkObserver)
        chunkObserver (chunkStart, n);
    processChunk (subBlock, midi);
    finishChunk (n);
}

//==============================================================================
void SignalEngine::heartbeat (int numSamples, bool allowDeclick) noexcept
{
    const bool resetPending = resetRequest.exchange (0) != 0;
    if (resetPending)
        clockValid = false;

    const double blockMs = sampleRate > 0.0 ? numSamples * 1000.0 / sampleRate : 0.0;
    const double now = clock();

    bool late = false;
    double carry = 0.0;
    if (clockValid)
    {
        const double diff = now - expectedTime;
        late = ! host.isNonRealtime() && diff > lateBlockMs;
        if (diff <= 0.0)
            carry = std::min (maximumCarryMs, -diff);
    }
    clockValid = true;
    expectedTime = now + blockMs + carry;

    if (resetPending || late)
        resync (allowDeclick, allowDeclick);
}

void SignalEngine::resync (bool startDeclickAfter, bool restartDry) noexcept
{
    restartDryDelay = restartDry;
    resetEngine();
    restartDryDelay = true;
    if (startDeclickAfter)
        startDeclick (false);
}

void SignalEngine::scrubNonFinite (juce::AudioBuffer<double>& buffer) noexcept { scrubBuffer (buffer); }
void SignalEngine::scrubNonFinite (juce::AudioBuffer<float>& buffer) noexcept { scrubBuffer (buffer); }

void SignalEngine::runDryDelay (juce::AudioBuffer<double>& buffer, int numSamples, int channels, bool replace) noexcept
{
    dryDelay.run (buffer, numSamples, channels, replace);
}

void SignalEngine::delayIntoDryBuffer (const juce::AudioBuffer<double>& input, int numSamples, int channels) noexcept
{
    dryDelay.delayInto (input, dryBuffer, numSamples, channels);
}

void SignalEngine::startDeclick (bool mute) noexcept
{
    declick.start (mute, sampleRate, host.getReportedLatencySamples());
}

void SignalEngine::advanceDeclick (int numSamples) noexcept
{
    declick.advance (numSamples);
}

bool SignalEngine::applySmoothedGain (juce::AudioBuffer<double>& buffer, int channels, int n, int lane, LinearGainRamp& ramp) noexcept
{
    if (! smoothers.isPrepared() || ! smoothers.isGainBufferValid (lane) || n > SmootherBank::maxAdvance)
        return false;
    const double* gains = smoothers.getGainBuffer (lane);
    channels = std::min (channels, buffer.getNumChannels());
    n = std::min (n, buffer.getNumSamples());
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), gains, n);
    // Continue from the lane's own last gain: the cache may have moved on since the block
    // began, and syncing to it would step once now and ramp back later.
    ramp.snapTo (smoothers.getCurrentGain (lane));
    return true;
}

void SignalEngine::mixDryWet (juce::AudioBuffer<double>& chunk, int n, double wetTarget, int hold, bool declickWasActive) noexcept
{
    const int channels = std::min ({ dryBuffer.getNumChannels(), numChannels, chunk.getNumChannels() });
    n = std::min ({ n, chunk.getNumSamples(), dryBuffer.getNumSamples() });
    double* wet[64];
    const double* dry[64];
    const int count = std::min (channels, 64);
    for (int c = 0; c < count; ++c)
    {
        wet[c] = chunk.getWritePointer (c);
        dry[c] = dryBuffer.getReadPointer (c);
    }
    // Rounding in the summed steps would leave a last step of about 1e-15 one sample after the
    // crossfade's length; land when the rest is within a hair of one step.
    const double landing = crossfadeStep * (1.0 + 1e-9);
    for (int j = 0; j < n; ++j)
    {
        if (j >= hold)
        {
            const double rest = wetTarget - wetFraction;
            wetFraction = std::abs (rest) <= landing ? wetTarget : wetFraction + (rest > 0.0 ? crossfadeStep : -crossfadeStep);
        }
        const double d = declick.gainAt (j);
        for (int c = 0; c < count; ++c)
        {
            if (! declick.mute)
            {
                const double a = d * wetFraction;
                wet[c][j] = (1.0 - a) * dry[c][j] + a * wet[c][j];
            }
            else
            {
                wet[c][j] = d * ((1.0 - wetFraction) * dry[c][j] + wetFraction * wet[c][j]);
            }
        }
    }
    if (declickWasActive && declick.active)
        advanceDeclick (n);
}
