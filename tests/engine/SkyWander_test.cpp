#include <gtest/gtest.h>
#include "engine/SkyWander.h"

#include <vector>

TEST (SkyWander, ConstructsAtHalfEnergy)
{
    SkyWander w;
    EXPECT_EQ (w.getDepthFactor(), 0.275);
    EXPECT_EQ (w.getAmount(), 0.15);
    EXPECT_EQ (w.getPhaseSeconds(), 0.0);
    EXPECT_EQ (w.getLastOffsetDb(), 0.0);
}

// Offsets of the three-sine drift at known phases, worked out by hand in double precision.
TEST (SkyWander, OffsetAtKnownPhases)
{
    struct Case
    {
        float energy;
        double phase;
        double offset;
    };
    for (auto c : std::vector<Case> { { 0.5f, 1.0, 0.114851246176 }, { 0.5f, 2.5, 0.0452690489439 }, { 1.0f, 0.25, 0.131546165671 }, { 1.0f, 1.0, 0.417640895185 }, { 3.0f, 1.0, 0.417640895185 } })
    {
        SkyWander w;
        w.setAmount (c.energy);
        const float out = w.wander (2.0f, c.phase);
        EXPECT_NEAR (w.getLastOffsetDb(), c.offset, 1e-12) << c.energy << " " << c.phase;
        EXPECT_EQ (out, (float) (2.0 + w.getLastOffsetDb()));
    }
}

// The depth is e * (0.05 + 0.45 e) dB, with energy clamped to 0..1.
TEST (SkyWander, DepthScalesWithEnergy)
{
    struct Case
    {
        float energy;
        double depthDb;
    };
    for (auto c : std::vector<Case> { { -1.0f, 0.0 }, { 0.0f, 0.0 }, { 0.5f, 0.1375 }, { 1.0f, 0.5 }, { 4.0f, 0.5 } })
    {
        SkyWander w;
        w.setAmount (c.energy);
        EXPECT_NEAR (w.getAmount() / 0.3 * w.getDepthFactor(), c.depthDb, 1e-15) << c.energy;
    }
}

TEST (SkyWander, EnergyZeroLeavesTheValueUntouched)
{
    SkyWander w;
    w.setAmount (0.0f);
    for (double phase : { 0.3, 1.7, 11.0, 123.456 })
    {
        EXPECT_EQ (w.wander (1.2345678f, phase), 1.2345678f);
        EXPECT_EQ (w.getLastOffsetDb(), 0.0);
    }
}

TEST (SkyWander, PhaseRunsOnlyOnPassedTimeAndResetKeepsTheAmount)
{
    SkyWander w;
    w.setAmount (1.0f);
    w.wander (0.0f, 0.5);
    w.wander (0.0f, -3.0); // negative time does not move the phase
    w.wander (0.0f, 0.5);
    EXPECT_EQ (w.getPhaseSeconds(), 1.0);
    EXPECT_NEAR (w.getLastOffsetDb(), 0.417640895185, 1e-12);

    w.reset();
    EXPECT_EQ (w.getPhaseSeconds(), 0.0);
    EXPECT_EQ (w.getLastOffsetDb(), 0.0);
    EXPECT_EQ (w.getAmount(), 0.3);
}

// A group running the drift on its own clock gets the same numbers from the shared form.
TEST (SkyWander, SharedFormMatchesTheInstance)
{
    SkyWander w;
    w.setAmount (0.7f);
    w.wander (0.0f, 3.25);
    EXPECT_EQ (SkyWander::offsetDb (6.283185307179586 * 3.25, SkyWander::amountFor (0.7f), SkyWander::depthFactorFor (0.7f)),
               w.getLastOffsetDb());
}
