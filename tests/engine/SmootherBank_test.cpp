#include "engine/SmootherBank.h"
#include "tests/engine/support/EngineTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
double toDb (double gain) { return 20.0 * std::log10 (gain); }

struct SmootherBankTest : ::testing::Test
{
    ParameterCache cache;
    SmootherBank bank;

    void SetUp() override
    {
        testkit::bindAll (bank, cache);
        bank.prepare (48000.0);
    }

    void set (int lane, float value) { testkit::slotOf (cache, lane).store (value); }

    // Advances in chunks of at most 32 until nothing moves; returns each sample's gain of a lane.
    std::vector<double> runGains (int lane, int limit = 100000)
    {
        std::vector<double> gains;
        while (bank.isAnyLaneMoving() && (int) gains.size() < limit)
        {
            bank.advance (32);
            if (bank.isGainBufferValid (lane))
                gains.insert (gains.end(), bank.getGainBuffer (lane), bank.getGainBuffer (lane) + 32);
        }
        return gains;
    }
};
} // namespace

TEST_F (SmootherBankTest, PreparesOnTheCacheWithoutMoving)
{
    EXPECT_TRUE (bank.isPrepared());
    EXPECT_EQ (bank.getRampLength(), 240);
    EXPECT_FALSE (bank.isAnyLaneMoving());
    EXPECT_FLOAT_EQ (bank.getCurrentValue (SmootherBank::ceilingLane), -1.0f);
    EXPECT_FLOAT_EQ (bank.getCurrentValue (SmootherBank::gripLane), 50.0f);
    EXPECT_DOUBLE_EQ (bank.getCurrentGain (SmootherBank::gainLane), 1.0);

    SmootherBank at441;
    testkit::bindAll (at441, cache);
    at441.prepare (44100.0);
    EXPECT_EQ (at441.getRampLength(), 220);
}

// A normalised jump of 0.5 at 48 kHz: 1/3840 per sample while more than 0.0625 remains,
// then a 240-sample exponential until 0.005 remains, then 1/48000 per sample, landing exactly.
TEST_F (SmootherBankTest, StepSizesFollowTheThreeRegimes)
{
    set (SmootherBank::composureLane, 100.0f); // 0.5 -> 1.0
    bank.updateTargets();
    ASSERT_TRUE (bank.isMoving (SmootherBank::composureLane));

    double previous = bank.getNormalisedCurrent (SmootherBank::composureLane);
    const double target = 1.0;
    int samples = 0, linear = 0, exponential = 0, slow = 0;
    while (bank.getNormalisedCurrent (SmootherBank::composureLane) != target && samples < 100000)
    {
        bank.advance (1);
        ++samples;
        const double now = bank.getNormalisedCurrent (SmootherBank::composureLane);
        const double before = target - previous, step = now - previous;
        if (now == target)
            EXPECT_LE (step, before);
        else if (before > 0.0625)
        {
            EXPECT_NEAR (step, 1.0 / 3840.0, 1e-15) << samples;
            ++linear;
        }
        else if (before >= 0.005)
        {
            EXPECT_NEAR (step, before / 240.0, 1e-15) << samples;
            ++exponential;
        }
        else
        {
            EXPECT_NEAR (step, 1.0 / 48000.0, 1e-15) << samples;
            ++slow;
        }
        previous = now;
    }
    EXPECT_EQ (bank.getNormalisedCurrent (SmootherBank::composureLane), target);
    EXPECT_NEAR (linear, 1680, 1);                                                        // (0.5 - 0.0625) * 3840
    EXPECT_NEAR (exponential, std::log (0.0625 / 0.005) / std::log (240.0 / 239.0), 3.0); // about 605
    EXPECT_NEAR (slow, 0.005 * 48000.0, 2.0);
    EXPECT_FLOAT_EQ (bank.getCurrentValue (SmootherBank::composureLane), 100.0f);
    EXPECT_FALSE (bank.isAnyLaneMoving());
}

TEST_F (SmootherBankTest, AdvanceMovesAtMostThirtyTwoSamples)
{
    set (SmootherBank::gainLane, 6.0f);
    bank.updateTargets();
    EXPECT_EQ (bank.advance (40), 0);
    const double after32 = bank.getNormalisedCurrent (SmootherBank::gainLane);
    EXPECT_NEAR (after32, 0.5 + 32.0 / 3840.0, 1e-12);
    EXPECT_EQ (bank.advance (5), 5);
}

// After a snap request a changed gain lane gives exactly L gains on a straight line from the
// old gain to the new one, the last equal to the new gain; unchanged lanes do not ramp.
TEST_F (SmootherBankTest, SnapRampsExactlyRampLengthGains)
{
    set (SmootherBank::gainLane, -6.0f);
    bank.requestSnap();
    EXPECT_TRUE (bank.isSnapPending());
    bank.updateTargets();
    EXPECT_FALSE (bank.isSnapPending());
    EXPECT_EQ (bank.getRampCounter (SmootherBank::trimLane), 240) << "unchanged: no ramp";
    EXPECT_EQ (bank.getRampCounter (SmootherBank::gripLane), 240);
    EXPECT_EQ (bank.getRampCounter (SmootherBank::gainLane), 0);

    const auto gains = runGains (SmootherBank::gainLane);
    ASSERT_EQ (gains.size(), 256u) << "240 ramp samples, cut in chunks of 32";
    const double from = 1.0, to = (double) SmootherBank::gainOf (-6.0f);
    for (int k = 0; k < 239; ++k)
        EXPECT_NEAR (gains[(size_t) k], from + (k + 1) / 240.0 * (to - from), 1e-15) << k;
    EXPECT_EQ (gains[239], to);
    EXPECT_EQ (gains[255], to);
    EXPECT_FALSE (bank.isMoving (SmootherBank::gainLane));
}

TEST_F (SmootherBankTest, SnapRampsAValueLaneInItsPlainUnits)
{
    set (SmootherBank::ceilingLane, -7.0f);
    bank.requestSnap();
    bank.updateTargets();
    bank.advance (24);
    EXPECT_NEAR (bank.getCurrentValue (SmootherBank::ceilingLane), -1.0 + 24.0 / 240.0 * -6.0, 1e-5);
    for (int i = 0; i < 10; ++i)
        bank.advance (32);
    EXPECT_FLOAT_EQ (bank.getCurrentValue (SmootherBank::ceilingLane), -7.0f);
    EXPECT_FALSE (bank.isAnyLaneMoving());
}

TEST_F (SmootherBankTest, GainMappingIsExactlyZeroAtMinusOneHundred)
{
    EXPECT_EQ (SmootherBank::gainOf (-100.0f), 0.0f);
    EXPECT_EQ (SmootherBank::gainOf (-150.0f), 0.0f);
    EXPECT_GT (SmootherBank::gainOf (-99.9f), 0.0f);
    EXPECT_EQ (SmootherBank::gainOf (0.0f), 1.0f);
}

// A NaN written into the cache keeps the lane on its last valid target instead of turning
// its value (and so the audio) into NaN for good.
TEST_F (SmootherBankTest, NaNInTheCacheKeepsTheLastTarget)
{
    set (SmootherBank::gainLane, 3.0f);
    bank.updateTargets();
    bank.advance (32);
    set (SmootherBank::gainLane, std::numeric_limits<float>::quiet_NaN());
    bank.updateTargets();
    runGains (SmootherBank::gainLane);
    EXPECT_FLOAT_EQ (bank.getCurrentValue (SmootherBank::gainLane), 3.0f);
    EXPECT_DOUBLE_EQ (bank.getCurrentGain (SmootherBank::gainLane), (double) SmootherBank::gainOf (3.0f));
}

namespace
{
struct CouplingCase
{
    const char* name;
    float gainFrom, gainTo, trimFrom, trimTo;
    int leader;
};

class GainTrimCoupling : public ::testing::TestWithParam<CouplingCase>
{};
} // namespace

// Gain and trim changed in the same block arrive in the same sample: the follower's dB value
// moves in proportion to the leader's dB progress.
TEST_P (GainTrimCoupling, BothArriveTogether)
{
    const auto& c = GetParam();
    ParameterCache cache;
    cache.cachedGain = c.gainFrom;
    cache.cachedTrim = c.trimFrom;
    SmootherBank bank;
    testkit::bindAll (bank, cache);
    bank.prepare (48000.0);

    cache.cachedGain = c.gainTo;
    cache.cachedTrim = c.trimTo;
    bank.updateTargets();
    ASSERT_EQ (bank.getLeaderLane(), c.leader);
    const int follower = c.leader == SmootherBank::gainLane ? SmootherBank::trimLane : SmootherBank::gainLane;
    EXPECT_TRUE (bank.isFollowing (follower));

    const float leaderFrom = c.leader == SmootherBank::gainLane ? c.gainFrom : c.trimFrom;
    const float leaderTo = c.leader == SmootherBank::gainLane ? c.gainTo : c.trimTo;
    const float followerFrom = c.leader == SmootherBank::gainLane ? c.trimFrom : c.gainFrom;
    const float followerTo = c.leader == SmootherBank::gainLane ? c.trimTo : c.gainTo;

    int leaderArrival = -1, followerArrival = -1, sample = 0;
    while (bank.isAnyLaneMoving() && sample < 100000)
    {
        bank.advance (32);
        ASSERT_TRUE (bank.isGainBufferValid (c.leader));
        ASSERT_TRUE (bank.isGainBufferValid (follower));
        for (int k = 0; k < 32; ++k, ++sample)
        {
            const double leaderDb = toDb (bank.getGainBuffer (c.leader)[k]);
            const double followerDb = toDb (bank.getGainBuffer (follower)[k]);
            const double progress = (leaderDb - leaderFrom) / (leaderTo - leaderFrom);
            EXPECT_NEAR (followerDb, followerFrom + progress * (followerTo - followerFrom), 2e-4) << sample;
            if (leaderArrival < 0 && bank.getGainBuffer (c.leader)[k] == (double) SmootherBank::gainOf (leaderTo))
                leaderArrival = sample;
            if (followerArrival < 0 && bank.getGainBuffer (follower)[k] == (double) SmootherBank::gainOf (followerTo))
                followerArrival = sample;
        }
    }
    EXPECT_GT (leaderArrival, 0);
    EXPECT_EQ (followerArrival, leaderArrival);
    EXPECT_EQ (bank.getLeaderLane(), -1);
    EXPECT_FALSE (bank.isFollowing (follower));
    EXPECT_FLOAT_EQ (bank.getCurrentValue (follower), followerTo);
}

INSTANTIATE_TEST_SUITE_P (Cases, GainTrimCoupling,
                          ::testing::Values (
                              // trim 9 of 18 dB (0.5) against gain 3 of 24 dB (0.125): trim leads
                              CouplingCase { "trimLonger", 0.0f, 3.0f, 0.0f, -9.0f, SmootherBank::trimLane },
                              CouplingCase { "gainLonger", 0.0f, 12.0f, 0.0f, -3.0f, SmootherBank::gainLane },
                              // 0.25 each, exactly: gain leads
                              CouplingCase { "tie", 0.0f, -6.0f, -3.0f, -7.5f, SmootherBank::gainLane }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A second change of both during a coupling ends the old one at the follower's current value
// and starts a new one from there.
TEST_F (SmootherBankTest, ASecondChangeRestartsTheCouplingWhereTheFollowerIs)
{
    set (SmootherBank::gainLane, 3.0f);
    set (SmootherBank::trimLane, -9.0f);
    bank.updateTargets();
    ASSERT_EQ (bank.getLeaderLane(), SmootherBank::trimLane);
    for (int i = 0; i < 10; ++i)
        bank.advance (32);
    const float gainNow = bank.getCurrentValue (SmootherBank::gainLane);
    const float trimNow = bank.getCurrentValue (SmootherBank::trimLane);
    ASSERT_GT (gainNow, 0.1f);
    ASSERT_LT (gainNow, 2.9f);

    set (SmootherBank::gainLane, 12.0f);
    set (SmootherBank::trimLane, -6.0f);
    bank.updateTargets();
    EXPECT_EQ (bank.getLeaderLane(), SmootherBank::gainLane) << "gain now has the longer way";
    EXPECT_EQ (bank.getCurrentValue (SmootherBank::trimLane), trimNow) << "the new follower starts where trim is";
    // no jump: the old follower (gain) continues from where it was
    EXPECT_NEAR (toDb (bank.getCurrentGain (SmootherBank::gainLane)), gainNow, 1e-4);
    bank.advance (1);
    EXPECT_NEAR (toDb (bank.getGainBuffer (SmootherBank::gainLane)[0]), gainNow, 0.01);
    runGains (SmootherBank::gainLane);
    EXPECT_FLOAT_EQ (bank.getCurrentValue (SmootherBank::gainLane), 12.0f);
    EXPECT_FLOAT_EQ (bank.getCurrentValue (SmootherBank::trimLane), -6.0f);
}
