#include <gtest/gtest.h>
#include "engine/GripKernel.h"
#include "engine/SlopeDetector.h"
#include "tests/support/SimdLevels.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace
{
void feed (SlopeDetector& d, double value, int samples)
{
    for (int i = 0; i < samples; ++i)
        d.processSample (value);
}

// Feeds a level that rises at a constant dB/s from startDb; returns the next level.
double feedRise (SlopeDetector& d, double rate, double dbPerSecond, double startDb, int samples)
{
    double db = startDb;
    for (int i = 0; i < samples; ++i, db += dbPerSecond / rate)
        d.processSample (std::pow (10.0, db / 20.0));
    return db;
}
} // namespace

TEST (SlopeDetector, ConstructorValues)
{
    SlopeDetector d;
    EXPECT_EQ (d.getLag1(), 16);
    EXPECT_EQ (d.getLag2(), 1920);
    EXPECT_EQ (d.getScale1(), 20000.0);
    EXPECT_EQ (d.getScale2(), 200.0);
    EXPECT_EQ (d.getRingLength(), 0);
    EXPECT_EQ (d.getEnvelope(), 0.0);
    EXPECT_EQ (d.combinedRate(), 0.0);
    EXPECT_EQ (d.takeAverageB (1.0f), 0.0f);

    // Unprepared, it still follows the envelope but measures no rise.
    d.processSample (1.0);
    EXPECT_EQ (d.getShortRate(), 0.0);
    EXPECT_EQ (d.getLongRate(), 0.0);
}

struct LagCase
{
    std::string name;
    double hostRate;
    int lag1, lag2, ringLength;

    friend void PrintTo (const LagCase& c, std::ostream* os) { *os << c.name; }
};

class SlopeDetectorLags : public ::testing::TestWithParam<LagCase>
{};

// 0.05 ms and 5 ms at the 8x rate, each rounded to whole samples; a ring just long enough.
TEST_P (SlopeDetectorLags, LagsScalesAndRingAtTheRate)
{
    const auto& c = GetParam();
    const double rate = 8.0 * c.hostRate;
    SlopeDetector d;
    d.prepare (rate);
    EXPECT_EQ (d.getLag1(), c.lag1);
    EXPECT_EQ (d.getLag2(), c.lag2);
    EXPECT_EQ (d.getRingLength(), c.ringLength);
    EXPECT_DOUBLE_EQ (d.getScale1(), rate / c.lag1);
    EXPECT_DOUBLE_EQ (d.getScale2(), rate / c.lag2);
}

// A level rising at a steady dB/s reads that rate over both lags once the ring holds the rise,
// whatever the rate: the scales must match the lags.
TEST_P (SlopeDetectorLags, SteadyRiseReadsItsRate)
{
    const auto& c = GetParam();
    const double rate = 8.0 * c.hostRate;
    SlopeDetector d;
    d.prepare (rate);
    feedRise (d, rate, 4000.0, -120.0, (int) (0.02 * rate));
    EXPECT_NEAR (d.getShortRate(), 4000.0, 0.5);
    EXPECT_NEAR (d.getLongRate(), 4000.0, 0.5);
    EXPECT_NEAR (d.combinedRate(), 0.8 * 4.0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P (Rates, SlopeDetectorLags,
                          ::testing::Values (LagCase { "44k1", 44100.0, 18, 1764, 2048 },
                                             LagCase { "48k", 48000.0, 19, 1920, 2048 },
                                             LagCase { "88k2", 88200.0, 35, 3528, 4096 },
                                             LagCase { "96k", 96000.0, 38, 3840, 4096 },
                                             LagCase { "176k4", 176400.0, 71, 7056, 8192 },
                                             LagCase { "192k", 192000.0, 77, 7680, 8192 }),
                          [] (const auto& testInfo) { return testInfo.param.name; });

TEST (SlopeDetector, TinyRatesKeepLagsApart)
{
    struct Case
    {
        double rate;
        int lag1, lag2, ringLength;
    };
    for (auto c : std::vector<Case> { { 1000.0, 1, 5, 8 }, { 100.0, 1, 2, 4 }, { 0.0, 1, 2, 4 } })
    {
        SlopeDetector d;
        d.prepare (c.rate);
        EXPECT_EQ (d.getLag1(), c.lag1) << c.rate;
        EXPECT_EQ (d.getLag2(), c.lag2) << c.rate;
        EXPECT_EQ (d.getRingLength(), c.ringLength) << c.rate;
    }
}

// At 1 kHz the time constants are 0.1 and 5 samples: attack 1 - e^-10, release 1 - e^-0.2.
TEST (SlopeDetector, EnvelopeAttacksAndReleases)
{
    SlopeDetector d;
    d.prepare (1000.0);
    const double attack = 1.0 - std::exp (-10.0), release = 1.0 - std::exp (-0.2);
    d.processSample (0.5);
    EXPECT_DOUBLE_EQ (d.getEnvelope(), 0.5 * attack);
    d.processSample (0.0);
    EXPECT_DOUBLE_EQ (d.getEnvelope(), 0.5 * attack * (1.0 - release));
    d.processSample (0.0);
    EXPECT_DOUBLE_EQ (d.getEnvelope(), 0.5 * attack * (1.0 - release) * (1.0 - release));
}

TEST (SlopeDetector, SteadyAndSilentInputsReadNoRise)
{
    for (double value : { 0.0, 1e-13, 0.25, 1.0 })
    {
        SlopeDetector d;
        d.prepare (384000.0);
        feed (d, value, 40000);
        EXPECT_EQ (d.getShortRate(), 0.0) << value;
        EXPECT_EQ (d.getLongRate(), 0.0) << value;
        EXPECT_EQ (d.combinedRate(), 0.0) << value;
    }
}

// The ring starts at 0 dB, so the first samples after a reset read a fall, never a rise.
TEST (SlopeDetector, FreshRingReadsAsFallAndCombinedRateStaysAtZero)
{
    SlopeDetector d;
    d.prepare (384000.0);
    d.processSample (0.001); // -60 dB
    EXPECT_LT (d.getShortRate(), 0.0);
    EXPECT_LT (d.getLongRate(), 0.0);
    EXPECT_EQ (d.combinedRate(), 0.0);
}

TEST (SlopeDetector, CombinedRateIsCappedAtSix)
{
    SlopeDetector d;
    d.prepare (384000.0);
    feed (d, 0.0, 4096); // ring at -140 dB
    feed (d, 1.0, 40);
    EXPECT_GT (d.getShortRate(), 20000.0);
    EXPECT_EQ (d.combinedRate(), 6.0);
}

TEST (SlopeDetector, AveragesAreIndependentScaledAndClearedOnTake)
{
    const double rate = 384000.0;
    SlopeDetector d;
    d.prepare (rate);
    double db = feedRise (d, rate, 5000.0, -120.0, 8000); // settled on 5000 dB/s: combined 4.0
    d.takeAverageA (1.0f);
    d.takeAverageB (1.0f);
    db = feedRise (d, rate, 5000.0, db, 384);

    EXPECT_NEAR (d.takeAverageB (0.5f), 2.0f, 1e-3f);
    EXPECT_EQ (d.takeAverageB (0.5f), 0.0f);          // taken: empty
    EXPECT_NEAR (d.takeAverageA (3.0f), 4.0f, 1e-3f); // amount capped at 1

    db = feedRise (d, rate, 5000.0, db, 100);
    EXPECT_EQ (d.takeAverageA (0.0f), 0.0f);
    EXPECT_EQ (d.takeAverageA (1.0f), 0.0f); // a zero amount still empties it
    EXPECT_NEAR (d.takeAverageB (1.0f), 4.0f, 1e-2f);

    feedRise (d, rate, 5000.0, db, 100);
    d.clearAverageA();
    EXPECT_EQ (d.takeAverageA (1.0f), 0.0f);
    EXPECT_GT (d.takeAverageB (1.0f), 3.9f);
}

TEST (SlopeDetector, ResetClearsEverythingButTheSizes)
{
    SlopeDetector d;
    d.prepare (384000.0);
    feedRise (d, 384000.0, 5000.0, -120.0, 8000);
    d.reset();
    EXPECT_EQ (d.getEnvelope(), 0.0);
    EXPECT_EQ (d.getShortRate(), 0.0);
    EXPECT_EQ (d.getLongRate(), 0.0);
    EXPECT_EQ (d.takeAverageA (1.0f), 0.0f);
    EXPECT_EQ (d.takeAverageB (1.0f), 0.0f);
    EXPECT_EQ (d.getRingLength(), 2048);

    // The ring is back at 0 dB: a -60 dB sample reads as a fall over both lags.
    d.processSample (0.001);
    EXPECT_LT (d.getLongRate(), 0.0);
}

// The block form against the sample form, for any cut of the signal into calls and at every
// vector width: the same envelope (its bits on the plain path) and the same rates and averages
// but for the rounding of the logarithm; the averages are taken at the same samples in both.
TEST (SlopeDetector, BlockFormFollowsTheSampleForm)
{
    for (double rate : { 8.0 * 48000.0, 8.0 * 44100.0, 100.0 })
        for (auto level : testing_support::runnableSimdLevels())
            for (int cut : { 1, 7, 256, 300, 5000 })
            {
                SlopeDetector plain, block;
                plain.prepare (rate);
                block.prepare (rate);
                block.setSimdLevel (level);
                // bursts that rise and fall at several speeds, silence between them
                std::vector<double> x (20000);
                for (size_t i = 0; i < x.size(); ++i)
                {
                    const double t = (double) (i % 5000) / 5000.0;
                    x[i] = t < 0.6 ? std::pow (10.0, (-90.0 + 150.0 * t) / 20.0) * (1.0 + 0.5 * std::sin (0.01 * (double) i))
                                   : 0.0;
                }
                for (int start = 0; start < (int) x.size(); start += cut)
                {
                    const int n = std::min (cut, (int) x.size() - start);
                    for (int i = start; i < start + n; ++i)
                        plain.processSample (x[(size_t) i]);
                    block.processBlock (x.data() + start, n);
                    // The wider paths fuse the follower's multiply-add: they may round differently.
                    if (level == SimdLevel::plain)
                        ASSERT_EQ (block.getEnvelope(), plain.getEnvelope());
                    else
                        ASSERT_NEAR (block.getEnvelope(), plain.getEnvelope(), 1e-12 * std::abs (plain.getEnvelope()));
                    ASSERT_NEAR (block.getShortRate(), plain.getShortRate(), 1e-6) << rate << " " << cut << " " << start;
                    ASSERT_NEAR (block.getLongRate(), plain.getLongRate(), 1e-6) << rate << " " << cut << " " << start;
                    if ((start / cut) % 3 == 0)
                    {
                        ASSERT_NEAR (block.takeAverageA (1.0f), plain.takeAverageA (1.0f), 1e-6f);
                        ASSERT_NEAR (block.takeAverageB (0.5f), plain.takeAverageB (0.5f), 1e-6f);
                    }
                    else if ((start / cut) % 5 == 0)
                    {
                        // A starts again; B goes on with what both gathered
                        block.clearAverageA();
                        plain.clearAverageA();
                    }
                }
            }
}

// A caller that runs the envelope itself (the grip stage does, alongside its own envelope)
// gets exactly what processBlock gives, also for an unprepared detector.
TEST (SlopeDetector, EnvelopesRunOutsideGiveTheBlockForm)
{
    for (bool prepared : { true, false })
    {
        SlopeDetector inside, outside;
        if (prepared)
        {
            inside.prepare (384000.0);
            outside.prepare (384000.0);
        }
        std::vector<double> x (3000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (i / 700) % 2 == 0 ? 0.3 + 0.2 * std::sin (0.05 * (double) i) : 0.001;

        std::vector<double> envelopes (x.size());
        DetectorFollower follower { envelopes.data(), outside.getAttack(), outside.getRelease(), outside.getEnvelope() };
        // An unprepared detector follows sample by sample, in the plain arithmetic.
        followDetector (prepared ? supportedSimdLevel() : SimdLevel::plain, follower, x.data(), (int) x.size());

        for (int start = 0; start < (int) x.size(); start += 1000)
        {
            inside.processBlock (x.data() + start, 1000);
            outside.processEnvelopes (envelopes.data() + start, 1000);
            EXPECT_EQ (outside.getEnvelope(), inside.getEnvelope());
            EXPECT_EQ (outside.getShortRate(), inside.getShortRate());
            EXPECT_EQ (outside.getLongRate(), inside.getLongRate());
            EXPECT_EQ (outside.takeAverageA (1.0f), inside.takeAverageA (1.0f));
            EXPECT_EQ (outside.takeAverageB (1.0f), inside.takeAverageB (1.0f));
        }
    }
}

// At each vector width, the block form gives the same bits for any cut of the signal into
// calls, also across the history's moves to its front (the signal is many histories long);
// both accumulators, taken and cleared at their own samples.
TEST (SlopeDetector, BlockFormGivesTheSameBitsForAnyCut)
{
    std::vector<double> x (40000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (i / 3000) % 2 == 0 ? 0.4 + 0.3 * std::sin (0.003 * (double) i) : 1e-6 * (double) (i % 7);
    // A is taken every 6000 samples and cleared at every 14000th; B is taken every 4000.
    const auto takeOrClearA = [] (SlopeDetector& d, int at, std::vector<double>& taken) {
        if (at % 14000 == 0)
            d.clearAverageA();
        else if (at % 6000 == 0)
            taken.push_back (d.takeAverageA (1.0f));
    };
    for (double rate : { 8.0 * 48000.0, 100.0 })
        for (auto level : testing_support::runnableSimdLevels())
        {
            SlopeDetector whole;
            whole.prepare (rate);
            whole.setSimdLevel (level);
            std::vector<double> sums, sumsA;
            for (int start = 0; start < (int) x.size(); start += 2000)
            {
                whole.processBlock (x.data() + start, 2000);
                takeOrClearA (whole, start + 2000, sumsA);
                if ((start + 2000) % 4000 == 0)
                    sums.push_back (whole.takeAverageB (1.0f));
            }
            for (int cut : { 1, 3, 255, 257, 1001 })
            {
                SlopeDetector cutUp;
                cutUp.prepare (rate);
                cutUp.setSimdLevel (level);
                size_t taken = 0;
                std::vector<double> cutSumsA;
                for (int start = 0; start < (int) x.size();)
                {
                    const int end = std::min ({ start + cut, (int) x.size(), (start / 2000 + 1) * 2000 });
                    cutUp.processBlock (x.data() + start, end - start);
                    start = end;
                    if (start % 2000 == 0)
                        takeOrClearA (cutUp, start, cutSumsA);
                    if (start % 4000 == 0)
                    {
                        ASSERT_EQ (cutUp.takeAverageB (1.0f), sums[taken++]) << rate << " " << cut << " " << start;
                    }
                }
                EXPECT_EQ (cutSumsA, sumsA) << rate << " " << cut;
                EXPECT_EQ (cutUp.getShortRate(), whole.getShortRate());
                EXPECT_EQ (cutUp.getLongRate(), whole.getLongRate());
            }
        }
}
