#include "engine/LoudnessMeter.h"
#include "engine/MatchState.h"
#include "tests/engine/MeterTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace metertest;

namespace
{
// A meter that has measured a steady input and output tone at the given levels.
class MatchedMeter : public ::testing::Test
{
protected:
    void measure (double inputDbfs, double outputDbfs)
    {
        prepareMeter (meter, 48000.0, ChannelInfo::forCount (2));
        auto in = stereoSine (48000.0, 1000.0, { { 4.0, inputDbfs } });
        auto out = stereoSine (48000.0, 1000.0, { { 4.0, outputDbfs } });
        feedInput (meter, in);
        feedOutput (meter, out);
    }

    LoudnessMeter meter;
};

const float shapedSix = 18.0f * std::tanh (-6.0f / 18.0f); // about -5.78 dB
} // namespace

TEST_F (MatchedMeter, ALouderOutputLowersTheWetSignal)
{
    measure (-20.0, -14.0);
    EXPECT_NEAR (meter.integratedDelta(), -6.0f, 0.01f);
    ASSERT_TRUE (meter.captureMatch());
    EXPECT_NEAR (meter.getMatchWetGainDb(), shapedSix, 0.01f);
    EXPECT_EQ (meter.getMatchDryGainDb(), 0.0f);
    EXPECT_NEAR (meter.getMatchDriftReference(), -6.0f, 0.01f);
    EXPECT_NEAR (meter.matchDrift(), 0.0f, 1e-4f);
    EXPECT_NEAR (getShapedLoudnessDifference (meter), shapedSix, 0.01f);

    meter.clearMatch();
    EXPECT_EQ (meter.getMatchWetGainDb(), 0.0f);
    EXPECT_EQ (meter.getMatchDriftReference(), 0.0f);
}

TEST_F (MatchedMeter, AQuieterOutputLowersTheDrySignalAndTheShapedDifferenceStaysAtZero)
{
    measure (-14.0, -20.0);
    ASSERT_TRUE (meter.captureMatch());
    EXPECT_EQ (meter.getMatchWetGainDb(), 0.0f);
    EXPECT_NEAR (meter.getMatchDryGainDb(), shapedSix, 0.01f);
    EXPECT_EQ (getShapedLoudnessDifference (meter), 0.0f); // never positive
}

TEST_F (MatchedMeter, NoCaptureBeforeBothSetsHaveGatedBlocks)
{
    prepareMeter (meter, 48000.0, ChannelInfo::forCount (2));
    auto out = stereoSine (48000.0, 1000.0, { { 2.0, -14.0 } });
    feedOutput (meter, out);
    EXPECT_FALSE (meter.hasBothIntegrated());
    EXPECT_TRUE (std::isnan (meter.integratedDelta()));
    EXPECT_TRUE (std::isnan (meter.shortTermDelta()));
    EXPECT_TRUE (std::isnan (meter.matchDrift()));
    EXPECT_TRUE (std::isnan (getShapedLoudnessDifference (meter)));
    EXPECT_FALSE (meter.captureMatch());
    EXPECT_EQ (meter.getMatchWetGainDb(), 0.0f);
    EXPECT_EQ (meter.getMatchDryGainDb(), 0.0f);
}

TEST (MatchState, CaptureShapesAndSplitsTheDifference)
{
    MatchState match;
    MatchState::Loudness now { true, -20.0f, -14.0f, -19.0f, -15.0f };
    ASSERT_TRUE (match.capture (now));
    EXPECT_FLOAT_EQ (match.getWetGainDb(), 18.0f * std::tanh (-1.0f / 3.0f));
    EXPECT_EQ (match.getDryGainDb(), 0.0f);
    EXPECT_EQ (match.getDriftReference(), -4.0f);

    // A huge difference is held to 18 dB.
    now = { true, -80.0f, -10.0f, -140.0f, -10.0f };
    ASSERT_TRUE (match.capture (now));
    EXPECT_GT (match.getWetGainDb(), -18.0f);
    EXPECT_LT (match.getWetGainDb(), -17.9f);
    EXPECT_EQ (match.getDriftReference(), 0.0f); // short-term missing

    // A failed capture zeroes the gains and keeps the drift reference.
    now = { true, -20.0f, -14.0f, -20.0f, -14.0f };
    ASSERT_TRUE (match.capture (now));
    now.outputIntegrated = -140.0f;
    EXPECT_FALSE (match.capture (now));
    EXPECT_EQ (match.getWetGainDb(), 0.0f);
    EXPECT_EQ (match.getDryGainDb(), 0.0f);
    EXPECT_EQ (match.getDriftReference(), -6.0f);
    now = { true, std::numeric_limits<float>::infinity(), -14.0f, -20.0f, -14.0f };
    EXPECT_FALSE (match.capture (now));
}

TEST_F (MatchedMeter, PeakToLoudnessRatioNeedsTruePeakAndIntegrated)
{
    prepareMeter (meter, 48000.0, ChannelInfo::forCount (1));
    EXPECT_EQ (meter.plr(), 0.0f);
    auto out = sineSegments (1, { 0 }, 48000.0, 1000.0, { { 2.0, -14.0 } });
    meter.processOutputTruePeak (out, out.getNumSamples());
    EXPECT_EQ (meter.plr(), 0.0f); // no integrated loudness yet
    feedOutput (meter, out);
    EXPECT_NEAR (meter.plr(), 3.01f, 0.05f); // one sine channel: its peak lies 3 dB above its loudness
}
