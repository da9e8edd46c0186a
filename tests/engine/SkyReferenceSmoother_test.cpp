#include <gtest/gtest.h>
#include "engine/SkyReferenceSmoother.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;

SkyReferenceSmoother preparedSmoother (float composure)
{
    SkyReferenceSmoother s;
    s.prepare (48000.0, 1000.0);
    s.setResponse (composure);
    return s;
}
} // namespace

TEST (SkyReferenceSmoother, ConstructsAtRestWithDefaultTuning)
{
    SkyReferenceSmoother s;
    EXPECT_EQ (s.getOutput(), 0.0f);
    EXPECT_EQ (s.getVelocity(), 0.0f);
    EXPECT_EQ (s.getTimeStep(), 0.001f);
    EXPECT_EQ (s.stepSamples(), 48);
    EXPECT_EQ (s.getStiffness(), 0.0f);
    EXPECT_EQ (s.getDamping(), 0.0f);
    EXPECT_EQ (s.getTargetGain(), 75.0f);
    EXPECT_EQ (s.getTargetWeight(), 1.0f);
    EXPECT_FALSE (s.getState().resyncing);
}

TEST (SkyReferenceSmoother, StepSamplesFollowTheRate)
{
    struct Case
    {
        double rate;
        int samples;
    };
    for (auto c : std::vector<Case> { { 44100.0, 44 }, { 48000.0, 48 }, { 88200.0, 88 }, { 96000.0, 96 }, { 176400.0, 176 }, { 192000.0, 192 }, { 300.0, 1 }, { 0.0, 1 } })
    {
        SkyReferenceSmoother s;
        s.prepare (c.rate, 1000.0);
        EXPECT_EQ (s.stepSamples(), c.samples) << c.rate;
        EXPECT_EQ (s.getTimeStep(), 0.001f);
    }
}

TEST (SkyReferenceSmoother, PrepareAndResetClearTheStateButKeepTheTuning)
{
    auto s = preparedSmoother (0.5f);
    s.setState ({ 2.0f, 1.0f, true, 1.0f, 5.0f, 7 });
    s.reset();
    const auto state = s.getState();
    EXPECT_EQ (state.output, 0.0f);
    EXPECT_EQ (state.velocity, 0.0f);
    EXPECT_FALSE (state.resyncing);
    EXPECT_EQ (state.resyncStart, 0.0f);
    EXPECT_EQ (state.resyncEnd, 0.0f);
    EXPECT_EQ (state.resyncCount, 0);
    EXPECT_FLOAT_EQ (s.getStiffness(), 3.55305815f);

    s.setState ({ 2.0f, 1.0f, true, 1.0f, 5.0f, 7 });
    s.prepare (96000.0, 1000.0);
    EXPECT_EQ (s.getOutput(), 0.0f);
    EXPECT_FALSE (s.getState().resyncing);
}

// Composure maps onto natural frequency and damping ratio; values outside 0..1 are clamped.
TEST (SkyReferenceSmoother, ResponseSpansHalfHertzToTenthHertz)
{
    struct Case
    {
        float composure;
        double hz;
        double dampingRatio;
        float weight;
    };
    for (auto c : std::vector<Case> { { 0.0f, 0.5, 0.6, 0.5f }, { 0.5f, 0.3, 0.725, 1.0f }, { 1.0f, 0.1, 0.85, 1.5f }, { -3.0f, 0.5, 0.6, 0.5f }, { 7.0f, 0.1, 0.85, 1.5f } })
    {
        SkyReferenceSmoother s;
        s.setResponse (c.composure);
        const double w = std::sqrt ((double) s.getStiffness());
        EXPECT_NEAR (w / twoPi, c.hz, 1e-6) << c.composure;
        EXPECT_NEAR (s.getDamping() / (2.0 * w), c.dampingRatio, 1e-6) << c.composure;
        EXPECT_EQ (s.getTargetWeight(), c.weight) << c.composure;
    }
}

// Semi-implicit Euler in single precision: values worked out by hand in float arithmetic.
TEST (SkyReferenceSmoother, FirstStepsMatchHandComputedFloats)
{
    auto s = preparedSmoother (0.5f);
    EXPECT_EQ (s.process (1.0f, 2.0f), 0.000153553076f);
    EXPECT_EQ (s.getVelocity(), 0.153553069f);
    EXPECT_EQ (s.process (1.0f, 2.0f), 0.000460227428f);
    EXPECT_EQ (s.getVelocity(), 0.306674361f);
}

// At rest the output sits where the anchor spring and the target pull balance.
TEST (SkyReferenceSmoother, SettlesBetweenAnchorAndTarget)
{
    struct Case
    {
        float composure;
        float anchor;
        float target;
    };
    for (auto c : std::vector<Case> { { 0.0f, 0.0f, 2.0f }, { 0.5f, 1.0f, 2.5f }, { 1.0f, 6.0f, 0.5f } })
    {
        auto s = preparedSmoother (c.composure);
        for (int i = 0; i < 30000; ++i)
            s.process (c.anchor, c.target);
        const double k = s.getStiffness(), pull = (double) s.getTargetWeight() * 75.0;
        EXPECT_NEAR (s.getOutput(), (k * c.anchor + pull * c.target) / (k + pull), 1e-4) << c.composure;
        EXPECT_NEAR (s.getVelocity(), 0.0f, 1e-4) << c.composure;
        EXPECT_FALSE (s.getState().resyncing);
    }
}

TEST (SkyReferenceSmoother, JumpOverThreeDecibelsResyncsInAStraightLine)
{
    auto s = preparedSmoother (0.5f);
    s.process (0.0f, 3.5f);
    const auto start = s.getState();
    ASSERT_TRUE (start.resyncing);
    EXPECT_EQ (start.resyncEnd, 3.5f);
    EXPECT_EQ (start.resyncCount, 1);
    EXPECT_EQ (s.getVelocity(), 0.0f);

    const float origin = start.resyncStart;
    EXPECT_GT (origin, 0.0f); // the spring's first move, taken before the jump was detected
    for (int step = 2; step <= 50; ++step)
    {
        const float y = s.process (0.0f, 3.5f);
        EXPECT_NEAR (y, origin + (3.5f - origin) * (float) step / 50.0f, 1e-6f) << step;
        EXPECT_EQ (s.getVelocity(), 0.0f) << step;
        EXPECT_EQ (s.getState().resyncing, step < 50) << step;
        if (step < 50)
        {
            EXPECT_LT (y, 3.5f) << step;
        }
    }
    EXPECT_FLOAT_EQ (s.getOutput(), 3.5f);

    // Once done, the spring takes over again from rest.
    s.process (0.0f, 3.5f);
    EXPECT_FALSE (s.getState().resyncing);
    EXPECT_NE (s.getVelocity(), 0.0f);
}

TEST (SkyReferenceSmoother, ThresholdIsExclusiveAndBothWays)
{
    struct Case
    {
        const char* name;
        float from;
        float target;
        bool resyncs;
    };
    for (auto c : std::vector<Case> { { "3.0 up from rest", 0.0f, 3.0f, false },
                                      { "3.5 up from rest", 0.0f, 3.5f, true },
                                      { "10 down to 0", 10.0f, 0.0f, true },
                                      { "2.9 down", 8.0f, 5.1f, false } })
    {
        auto s = preparedSmoother (0.5f);
        s.setState ({ c.from, 0.0f, false, 0.0f, 0.0f, 0 });
        s.process (c.from, c.target);
        EXPECT_EQ (s.getState().resyncing, c.resyncs) << c.name;
    }

    // Down to 0 ends exactly at 0 after 50 steps.
    auto s = preparedSmoother (0.0f);
    s.setState ({ 10.0f, 0.0f, false, 0.0f, 0.0f, 0 });
    for (int i = 0; i < 50; ++i)
        s.process (10.0f, 0.0f);
    EXPECT_EQ (s.getOutput(), 0.0f);
    EXPECT_FALSE (s.getState().resyncing);
}

// A running resync ignores further jumps of the target until it ends.
TEST (SkyReferenceSmoother, ResyncKeepsItsEndWhileRunning)
{
    auto s = preparedSmoother (0.5f);
    s.process (0.0f, 4.0f);
    for (int i = 0; i < 10; ++i)
        s.process (0.0f, 12.0f);
    EXPECT_EQ (s.getState().resyncEnd, 4.0f);
    EXPECT_EQ (s.getState().resyncCount, 11);
}

TEST (SkyReferenceSmoother, NeverGoesBelowZero)
{
    struct Case
    {
        const char* name;
        float y;
        float v;
        float anchor;
        float target;
    };
    for (auto c : std::vector<Case> { { "at zero, falling fast", 0.0f, -50.0f, 0.0f, 0.0f },
                                      { "just above zero, falling", 0.001f, -30.0f, 0.0f, 0.0f },
                                      { "negative target", 0.5f, 0.0f, 0.0f, -2.0f } })
    {
        auto s = preparedSmoother (0.0f);
        s.setState ({ c.y, c.v, false, 0.0f, 0.0f, 0 });
        for (int i = 0; i < 200; ++i)
        {
            ASSERT_GE (s.process (c.anchor, c.target), 0.0f) << c.name;
            if (s.getOutput() == 0.0f)
            {
                EXPECT_GE (s.getVelocity(), 0.0f) << c.name;
            }
        }
    }
}

// A smoother given another's state continues bit for bit: linked instances rely on it.
TEST (SkyReferenceSmoother, StateHandOverContinuesIdentically)
{
    auto a = preparedSmoother (0.3f);
    std::vector<float> targets;
    for (int i = 0; i < 400; ++i)
        targets.push_back (i < 100 ? 1.0f : (i < 120 ? 6.0f : 2.0f + 0.01f * (float) (i % 7)));

    for (int i = 0; i < 110; ++i)
        a.process (0.5f, targets[(size_t) i]);
    ASSERT_TRUE (a.getState().resyncing);

    auto b = preparedSmoother (0.3f);
    b.setState (a.getState());
    for (size_t i = 110; i < targets.size(); ++i)
        ASSERT_EQ (a.process (0.5f, targets[i]), b.process (0.5f, targets[i])) << i;
}
