#include <gtest/gtest.h>
#include "engine/SkyStep.h"

#include "engine/SkyLevelFollower.h"
#include "engine/SkyReferenceSmoother.h"
#include "engine/SkyWander.h"
#include "engine/SlopeDetector.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;

// The four components as the processor prepares them for one rate, and a gained input.
struct SkyFixture : public ::testing::Test
{
    void prepare (double rate, const ChannelInfo& channels)
    {
        fs = rate;
        smoother.prepare (rate, 1000.0);
        smoother.setResponse (0.5f);
        slope.prepare (8.0 * rate);
        follower.prepare (rate, channels);
        follower.setInterval (smoother.stepSamples() / rate);
        wander.setAmount (0.0f);
        wander.reset();
        stepSeconds = 8.0 * smoother.stepSamples() / (8.0 * rate);
    }

    // Steps through the whole input one sky step at a time; returns the last sky GR.
    float runOver (const juce::AudioBuffer<double>& input, float ceilingDb, float foresight, float anchorDb = 0.0f)
    {
        const int step = smoother.stepSamples();
        float gr = 0.0f;
        for (int start = 0; start + step <= input.getNumSamples(); start += step)
            gr = SkyStep::run (follower, slope, wander, smoother,
                               { input, start, step, anchorDb, ceilingDb, foresight, stepSeconds });
        return gr;
    }

    static juce::AudioBuffer<double> sine (int channels, int samples, double rate, double amplitude)
    {
        juce::AudioBuffer<double> b (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                b.setSample (c, i, amplitude * std::sin (twoPi * 997.0 * i / rate));
        return b;
    }

    double fs = 48000.0;
    double stepSeconds = 0.001;
    SkyLevelFollower follower;
    SlopeDetector slope;
    SkyWander wander;
    SkyReferenceSmoother smoother;
};
} // namespace

TEST (SkyStepTarget, LoudnessAboveTheCeilingPlusCappedSlope)
{
    struct Case
    {
        const char* name;
        float loudness, ceiling;
        bool gate;
        float slope;
        float target;
    };
    for (auto c : std::vector<Case> { { "7 dB over", -10.0f, -1.0f, true, 0.0f, 7.0f },
                                      { "plus slope", -10.0f, -1.0f, true, 0.5f, 7.5f },
                                      { "slope capped at 2", -10.0f, -1.0f, true, 5.0f, 9.0f },
                                      { "under the ceiling", -30.0f, -1.0f, true, 1.5f, 1.5f },
                                      { "lower ceiling", -20.0f, -6.0f, true, 0.0f, 2.0f },
                                      { "gate closed", -10.0f, -1.0f, false, 1.0f, 0.0f } })
    {
        SkyWander w;
        w.setAmount (0.0f);
        EXPECT_EQ (SkyStep::target (c.loudness, c.ceiling, c.gate, c.slope, w, 0.001), c.target) << c.name;
    }
}

// The wander runs on gated time only and never drives the target below 0.
TEST (SkyStepTarget, WanderAdvancesOnlyWithTheGateOpen)
{
    SkyWander w;
    w.setAmount (1.0f);
    SkyStep::target (-10.0f, -1.0f, false, 0.0f, w, 0.25);
    EXPECT_EQ (w.getPhaseSeconds(), 0.0);
    const float t = SkyStep::target (-10.0f, -1.0f, true, 0.0f, w, 0.25);
    EXPECT_EQ (w.getPhaseSeconds(), 0.25);
    EXPECT_NEAR (t, 7.0 + 0.131546165671, 1e-6);

    // Around 4.2 s the drift is negative: with nothing over the ceiling the target stays at 0.
    SkyWander v;
    v.setAmount (1.0f);
    ASSERT_LT (SkyWander::offsetDb (twoPi * 4.2, v.getAmount(), v.getDepthFactor()), 0.0);
    EXPECT_EQ (SkyStep::target (-40.0f, -1.0f, true, 0.0f, v, 4.2), 0.0f);
}

TEST_F (SkyFixture, NoMeasuredChannelsKeepTheGateShut)
{
    prepare (48000.0, ChannelInfo::forCount (0));
    wander.setAmount (1.0f);
    const auto loud = sine (2, 48000, fs, 0.9);
    EXPECT_EQ (runOver (loud, -1.0f, 1.0f), 0.0f);
    EXPECT_EQ (wander.getPhaseSeconds(), 0.0);
}

// A steady tone 7 dB over the loudness ceiling settles on 7 dB less the anchor spring's pull.
TEST_F (SkyFixture, SteadyToneSettlesOnItsExcessLoudness)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        prepare (rate, ChannelInfo::forCount (2));
        const auto tone = sine (2, (int) (12.0 * rate), rate, 0.5);
        const float gr = runOver (tone, -1.0f, 0.0f);
        const double excess = follower.getLoudness() + 16.0 + 1.0;
        const double pull = 75.0 * smoother.getTargetWeight();
        EXPECT_NEAR (gr, excess * pull / (pull + smoother.getStiffness()), 0.01) << rate;
        EXPECT_NEAR (wander.getPhaseSeconds(), (double) (tone.getNumSamples() / smoother.stepSamples()) * stepSeconds, 1e-9);
    }
}

// Each step takes the slope average gathered since the last one; with foresight the long rate
// shortens the window.
TEST_F (SkyFixture, StepTakesTheSlopeAndAdaptsTau)
{
    prepare (48000.0, ChannelInfo::forCount (1));
    const auto tone = sine (1, 480, fs, 0.5);
    for (int i = 0; i < 3000; ++i) // 8x samples rising at 200 dB/s
        slope.processSample (std::pow (10.0, (-60.0 + 200.0 * i / (8.0 * fs)) / 20.0));
    ASSERT_GT (slope.getLongRate(), 150.0);

    SkyStep::run (follower, slope, wander, smoother, { tone, 0, 48, 0.0f, -1.0f, 1.0f, stepSeconds });
    EXPECT_EQ (follower.getTauTarget(), (double) 0.3f);
    EXPECT_LT (follower.getTau(), 1.0);
    EXPECT_EQ (slope.takeAverageB (1.0f), 0.0f);
}
