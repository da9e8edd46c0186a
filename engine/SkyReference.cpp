#include "engine/SkyReference.h"
#include "engine/SkyStep.h"

#include <cmath>

namespace
{
constexpr double stepRateHz = 1000.0;
}

void SkyReference::prepare (double sampleRate, const ChannelInfo& channels, float energy)
{
    own.prepare (sampleRate, stepRateHz);
    group.prepare (sampleRate, stepRateHz);
    slope.prepare (8.0 * sampleRate);
    follower.prepare (sampleRate, channels);
    if (sampleRate > 0.0)
        follower.setInterval (own.stepSamples() / sampleRate);
    wander.reset();
    wander.setAmount (energy);
    stepLength = 8 * own.stepSamples();
    resetStep();
    resetFade();
}

void SkyReference::reset() noexcept
{
    own.reset();
    slope.reset();
    follower.reset();
    wander.reset();
    resetStep();
}

void SkyReference::resetStep() noexcept
{
    stepCounter = 0;
    stepMaxFastGr = 0.0f;
    previousGr = nextGr = publishedGr = 0.0f;
}

void SkyReference::runStep (const juce::AudioBuffer<double>& gainedInput, int firstSample, int numSamples,
                            float ceilingDb, float foresight, double stepSeconds) noexcept
{
    stepCounter = 0;
    const SkyStep::Input in { gainedInput, firstSample, numSamples, stepMaxFastGr, ceilingDb, foresight, stepSeconds };
    stepMaxFastGr = 0.0f;
    previousGr = nextGr;
    nextGr = SkyStep::run (follower, slope, wander, own, in);
}
