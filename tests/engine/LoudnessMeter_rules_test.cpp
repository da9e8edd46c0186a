// The meter's own loudness rules: blocks, gates, the first blocks, the caps, the reference
// switch, surround weighting and the fold-down, and the group records.
#include "engine/LoudnessMath.h"
#include "engine/LoudnessMeter.h"
#include "tests/engine/Ebur128Reference.h"
#include "tests/engine/MeterTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace metertest;

namespace
{
class LoudnessRules : public ::testing::Test
{
protected:
    void SetUp() override { prepareMeter (meter, 48000.0, ChannelInfo::forCount (2)); }

    LoudnessMeter meter;
};

float lufs (double power) { return (float) powerToLufs (power); }

// The largest power whose loudness is exactly -70 LUFS (or, failing that, the last one below).
double powerAtMinus70()
{
    double p = std::pow (10.0, (-70.0 + meterLufsOffset) / 10.0);
    while (powerToLufs (p) > -70.0)
        p = std::nextafter (p, 0.0);
    while (powerToLufs (std::nextafter (p, 1.0)) <= -70.0)
        p = std::nextafter (p, 1.0);
    return p;
}
} // namespace

TEST (LoudnessBlocks, BlockLengthIsOneTenthOfASecond)
{
    for (const auto& [rate, expected] : std::vector<std::pair<double, int>> { { 44100.0, 4410 }, { 48000.0, 4800 }, { 96000.0, 9600 }, { 4.0, 1 } })
    {
        LoudnessMeter meter;
        prepareMeter (meter, rate, ChannelInfo::forCount (2));
        EXPECT_EQ (meter.getBlockLength(), expected) << rate;
    }
}

TEST_F (LoudnessRules, FirstBlocksAverageWhatTheyHaveAndGatingStartsAtTheFourth)
{
    const double p[] = { 1.0e-2, 2.0e-2, 4.0e-2, 8.0e-2 };
    meter.pushBlockOut (p[0]);
    EXPECT_EQ (meter.getMomentaryLufs(), lufs (p[0]));
    EXPECT_EQ (meter.getShortTermLufs(), lufs (p[0]));
    EXPECT_EQ (meter.getIntegratedLufs(), -140.0f);

    meter.pushBlockOut (p[1]);
    meter.pushBlockOut (p[2]);
    EXPECT_FLOAT_EQ (meter.getMomentaryLufs(), lufs ((p[0] + p[1] + p[2]) / 3.0));
    EXPECT_FLOAT_EQ (meter.getShortTermLufs(), lufs ((p[0] + p[1] + p[2]) / 3.0));
    EXPECT_EQ (meter.getIntegratedLufs(), -140.0f);

    meter.pushBlockOut (p[3]);
    const double mean4 = (p[0] + p[1] + p[2] + p[3]) / 4.0;
    EXPECT_FLOAT_EQ (meter.getMomentaryLufs(), lufs (mean4));
    EXPECT_FLOAT_EQ (meter.getIntegratedLufs(), lufs (mean4));
}

TEST_F (LoudnessRules, AFourBlockMeanOfExactlyMinus70IsNotGated)
{
    const double p = powerAtMinus70();
    ASSERT_LE (powerToLufs (p), -70.0);
    for (int i = 0; i < 8; ++i)
        meter.pushBlockOut (p);
    EXPECT_EQ (meter.getIntegratedLufs(), -140.0f);

    const double above = std::nextafter (p, 1.0);
    for (int i = 0; i < 4; ++i)
        meter.pushBlockOut (above);
    EXPECT_GT (meter.getIntegratedLufs(), -70.01f);
}

TEST_F (LoudnessRules, RelativeGateDropsBlocksTenLuBelowTheUngatedMean)
{
    // Seven blocks at a, then twelve at b, 20 dB quieter. The gating blocks are four at a, three
    // mixed ones and nine at b; their mean lies about 4.6 dB under a, so the gate sits 14.6 dB
    // under a: the mixed ones pass, the quiet ones do not.
    const double a = 1.0e-2, b = 1.0e-4;
    for (int i = 0; i < 7; ++i)
        meter.pushBlockOut (a);
    for (int i = 0; i < 12; ++i)
        meter.pushBlockOut (b);
    const double kept = (4.0 * a + (3.0 * a + b) / 4.0 + (2.0 * a + 2.0 * b) / 4.0 + (a + 3.0 * b) / 4.0) / 7.0;
    EXPECT_FLOAT_EQ (meter.getIntegratedLufs(), lufs (kept));
}

TEST_F (LoudnessRules, SteadyToneKeepsMomentaryShortTermAndIntegratedEqualAndNoRange)
{
    auto signal = stereoSine (48000.0, 1000.0, { { 8.0, -18.0 } });
    feedOutput (meter, signal);
    EXPECT_NEAR (meter.getMomentaryLufs(), meter.getShortTermLufs(), 0.001);
    EXPECT_NEAR (meter.getIntegratedLufs(), meter.getShortTermLufs(), 0.001);
    EXPECT_NEAR (meter.getLoudnessRange(), 0.0f, 0.001);
}

TEST_F (LoudnessRules, FirstRangeNeedsThirtyBlocksAndTwoHistoryValues)
{
    // Rising block powers make every short-term value different.
    int block = 0;
    auto push = [&] { meter.pushBlockOut (1.0e-3 * std::pow (1.02, block++)); };
    while (block < 39)
        push();
    EXPECT_EQ (meter.getLoudnessRange(), 0.0f); // one history value (block 30)
    push();                                     // block 40: the second value
    EXPECT_GT (meter.getLoudnessRange(), 0.0f);
}

TEST (GatedBlocks, AFullListIgnoresFurtherBlocks)
{
    GatedBlockList list;
    const double quiet = 1.0e-3;
    for (int i = 0; i < GatedBlockList::capacity; ++i)
        list.offer (quiet);
    const double before = list.integratedLufs();
    list.offer (1.0);
    EXPECT_EQ (list.size(), GatedBlockList::capacity);
    EXPECT_EQ (list.integratedLufs(), before);
    EXPECT_NEAR (before, powerToLufs (quiet), 1.0e-9);
}

TEST_F (LoudnessRules, InactiveMeterMeasuresNothing)
{
    meter.setActive (false);
    auto signal = stereoSine (48000.0, 1000.0, { { 1.0, -10.0 } });
    feedOutput (meter, signal);
    feedInput (meter, signal);
    EXPECT_EQ (meter.getMomentaryLufs(), -140.0f);
    EXPECT_EQ (meter.getInputShortTermLufs(), -140.0f);
}

TEST_F (LoudnessRules, InputSetHasShortTermAndIntegratedOfItsOwn)
{
    auto loud = stereoSine (48000.0, 1000.0, { { 3.0, -14.0 } });
    auto quiet = stereoSine (48000.0, 1000.0, { { 3.0, -20.0 } });
    feedInput (meter, loud);
    feedOutput (meter, quiet);
    EXPECT_NEAR (meter.getInputShortTermLufs(), -14.0f, 0.05f);
    EXPECT_NEAR (meter.getInputIntegratedLufs(), -14.0f, 0.05f);
    EXPECT_NEAR (meter.getShortTermLufs(), -20.0f, 0.05f);
    EXPECT_NEAR (meter.getIntegratedLufs(), -20.0f, 0.05f);
    EXPECT_TRUE (meter.hasBothIntegrated());
}

//==================================================================================================
// Reference switch

TEST (LoudnessReference, SwitchingClearsEveryLoudnessValueAndInvalidatesMatch)
{
    LoudnessMeter meter;
    prepareMeter (meter, 48000.0, ChannelInfo::forLayout (juce::AudioChannelSet::create7point1()));
    auto signal = sineSegments (8, { 0, 1, 2, 4, 5, 6, 7 }, 48000.0, 1000.0, { { 5.0, -20.0 } });
    feedInput (meter, signal);
    feedOutput (meter, signal);
    juce::AudioBuffer<double> folded (6, signal.getNumSamples());
    foldDownTo51 (signal, folded, makeFoldDownMap (juce::AudioChannelSet::create7point1()), signal.getNumSamples());
    meter.processFoldDownTruePeak (folded, folded.getNumSamples());
    ASSERT_GT (meter.getFoldDownTruePeakDb(), -140.0f);
    ASSERT_TRUE (meter.captureMatch());
    ASSERT_GT (meter.getLoudnessRange(), -1.0f);
    ASSERT_GT (meter.getIntegratedLufs(), -140.0f);

    // The same reference again changes nothing.
    meter.setFoldDownActive (0);
    meter.processOutput (signal, 0, -1);
    meter.applyReferenceChange();
    EXPECT_FALSE (meter.isMatchInvalidated());
    EXPECT_GT (meter.getIntegratedLufs(), -140.0f);

    meter.setFoldDownActive (1);
    EXPECT_EQ (meter.getActiveReference(), 0); // not before the next process call
    juce::AudioBuffer<double> fold (6, 1);
    fold.clear();
    meter.processInput (fold, 1);
    EXPECT_EQ (meter.getActiveReference(), 1);
    EXPECT_TRUE (meter.isMatchInvalidated());
    for (const float v : { meter.getMomentaryLufs(), meter.getShortTermLufs(), meter.getIntegratedLufs(),
                           meter.getInputShortTermLufs(), meter.getInputIntegratedLufs() })
        EXPECT_EQ (v, -140.0f);
    EXPECT_EQ (meter.getLoudnessRange(), 0.0f);
    EXPECT_EQ (meter.getFoldDownTruePeakDb(), -140.0f);
    EXPECT_EQ (meter.getMatchWetGainDb(), 0.0f);
    EXPECT_EQ (meter.getMatchDryGainDb(), 0.0f);
    EXPECT_EQ (meter.getMatchDriftReference(), 0.0f);
    EXPECT_FALSE (meter.hasBothIntegrated());
    EXPECT_EQ (meter.meanOfLastBlocksOut (30), 0.0);
    EXPECT_EQ (meter.meanOfLastBlocksIn (30), 0.0);
}

//==================================================================================================
// Surround weighting and the fold-down: one channel driven at a time

namespace
{
using CS = juce::AudioChannelSet;
constexpr double lfe = 999.0;    // this channel is not measured
constexpr double half = -3.0103; // half the power: a -3 dB gain into one destination, or 0.5 into two

// The fold-down reading of one driven channel relative to a single measured channel.
struct ChannelExpectation
{
    CS::ChannelType type;
    double foldOffsetDb;
};

struct LayoutCase
{
    std::string name;
    CS layout;
    std::vector<ChannelExpectation> channels; // every channel of the layout
};

std::ostream& operator<< (std::ostream& os, const LayoutCase& c) { return os << c.name; }

class SurroundReadings : public ::testing::TestWithParam<LayoutCase>
{
protected:
    static constexpr double rate = 48000.0;

    // Momentary loudness after one second with `channel` of the layout driven at -20 dBFS.
    static float reading (const CS& layout, int channel, bool foldDown)
    {
        LoudnessMeter meter;
        prepareMeter (meter, rate, ChannelInfo::forLayout (layout));
        meter.setFoldDownActive (foldDown ? 1 : 0);
        auto signal = sineSegments (layout.size(), { channel }, rate, 1000.0, { { 1.0, -20.0 } });
        if (! foldDown)
        {
            feedOutput (meter, signal);
            return meter.getMomentaryLufs();
        }
        juce::AudioBuffer<double> fold (6, signal.getNumSamples());
        LoudnessMeter::foldDownTo51 (signal, fold, makeFoldDownMap (layout), signal.getNumSamples());
        feedOutput (meter, fold);
        return meter.getMomentaryLufs();
    }
};
} // namespace

TEST_P (SurroundReadings, EveryChannelCountsWithUnitWeightAndFoldsByTheTable)
{
    const auto& c = GetParam();
    ASSERT_EQ ((int) c.channels.size(), c.layout.size());
    const float reference = reading (CS::mono(), 0, false);

    for (const auto& e : c.channels)
    {
        const int ch = c.layout.getChannelIndexForType (e.type);
        const auto name = CS::getAbbreviatedChannelTypeName (e.type);
        ASSERT_GE (ch, 0) << name;
        if (e.foldOffsetDb == lfe)
        {
            EXPECT_EQ (reading (c.layout, ch, false), -140.0f) << name;
            EXPECT_EQ (reading (c.layout, ch, true), -140.0f) << name;
            continue;
        }
        EXPECT_NEAR (reading (c.layout, ch, false), reference, 0.001) << name; // weight 1.0, surrounds too
        EXPECT_NEAR (reading (c.layout, ch, true), reference + e.foldOffsetDb, 0.001) << name;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Layouts, SurroundReadings,
    ::testing::Values (
        LayoutCase { "stereo", CS::stereo(), { { CS::left, 0 }, { CS::right, 0 } } },
        LayoutCase { "lcr", CS::createLCR(), { { CS::left, 0 }, { CS::right, 0 }, { CS::centre, 0 } } },
        LayoutCase { "quad", CS::quadraphonic(), { { CS::left, 0 }, { CS::right, 0 }, { CS::leftSurround, 0 }, { CS::rightSurround, 0 } } },
        // folds to itself
        LayoutCase { "s5_1", CS::create5point1(), { { CS::left, 0 }, { CS::right, 0 }, { CS::centre, 0 }, { CS::LFE, lfe }, { CS::leftSurround, 0 }, { CS::rightSurround, 0 } } },
        // sides and rears into Ls/Rs at unity
        LayoutCase { "s7_1", CS::create7point1(), { { CS::left, 0 }, { CS::right, 0 }, { CS::centre, 0 }, { CS::LFE, lfe }, { CS::leftSurroundSide, 0 }, { CS::rightSurroundSide, 0 }, { CS::leftSurroundRear, 0 }, { CS::rightSurroundRear, 0 } } },
        // top sides 0.5 into front and 0.5 into surround
        LayoutCase { "s5_1_2", CS::create5point1point2(), { { CS::left, 0 }, { CS::right, 0 }, { CS::centre, 0 }, { CS::LFE, lfe }, { CS::leftSurround, 0 }, { CS::rightSurround, 0 }, { CS::topSideLeft, half }, { CS::topSideRight, half } } },
        // top fronts into L/R, top rears into Ls/Rs, at -3 dB
        LayoutCase { "s5_1_4", CS::create5point1point4(), { { CS::left, 0 }, { CS::right, 0 }, { CS::centre, 0 }, { CS::LFE, lfe }, { CS::leftSurround, 0 }, { CS::rightSurround, 0 }, { CS::topFrontLeft, half }, { CS::topFrontRight, half }, { CS::topRearLeft, half }, { CS::topRearRight, half } } },
        LayoutCase { "s7_1_2", CS::create7point1point2(), { { CS::left, 0 }, { CS::right, 0 }, { CS::centre, 0 }, { CS::LFE, lfe }, { CS::leftSurroundSide, 0 }, { CS::rightSurroundSide, 0 }, { CS::leftSurroundRear, 0 }, { CS::rightSurroundRear, 0 }, { CS::topSideLeft, half }, { CS::topSideRight, half } } },
        LayoutCase { "s7_1_4", CS::create7point1point4(), { { CS::left, 0 }, { CS::right, 0 }, { CS::centre, 0 }, { CS::LFE, lfe }, { CS::leftSurroundSide, 0 }, { CS::rightSurroundSide, 0 }, { CS::leftSurroundRear, 0 }, { CS::rightSurroundRear, 0 }, { CS::topFrontLeft, half }, { CS::topFrontRight, half }, { CS::topRearLeft, half }, { CS::topRearRight, half } } },
        // wides into L/R at -3 dB
        LayoutCase { "s9_1_6", CS::create9point1point6(), { { CS::left, 0 }, { CS::right, 0 }, { CS::centre, 0 }, { CS::LFE, lfe }, { CS::leftSurroundSide, 0 }, { CS::rightSurroundSide, 0 }, { CS::leftSurroundRear, 0 }, { CS::rightSurroundRear, 0 }, { CS::wideLeft, half }, { CS::wideRight, half }, { CS::topFrontLeft, half }, { CS::topFrontRight, half }, { CS::topSideLeft, half }, { CS::topSideRight, half }, { CS::topRearLeft, half }, { CS::topRearRight, half } } }),
    [] (const auto& p) { return p.param.name; });

TEST (FoldDown, SidesAndRearsAddBeforeTheyAreMeasured)
{
    // Lss and Lrs of 7.1 land in the same destination channel and add as amplitudes: two equal
    // sines in phase read 6 dB above one.
    const auto layout = juce::AudioChannelSet::create7point1();
    const int lss = layout.getChannelIndexForType (juce::AudioChannelSet::leftSurroundSide);
    const int lrs = layout.getChannelIndexForType (juce::AudioChannelSet::leftSurroundRear);
    auto signal = sineSegments (8, { lss, lrs }, 48000.0, 1000.0, { { 1.0, -20.0 } });
    juce::AudioBuffer<double> fold (6, signal.getNumSamples());
    foldDownTo51 (signal, fold, makeFoldDownMap (layout), signal.getNumSamples());
    for (int i = 0; i < signal.getNumSamples(); ++i)
        ASSERT_EQ (fold.getSample (FoldDownChannel::Ls, i), 2.0 * signal.getSample (lss, i));
}

#if V19_HAVE_EBUR128
TEST (SurroundReadingsLibebur128, SevenOneFourWithEveryChannelAtItsOwnLevel)
{
    // libebur128 with every channel at weight 1 and the LFE unused is the meter's rule exactly.
    const auto layout = juce::AudioChannelSet::create7point1point4();
    const double rate = 48000.0;
    juce::AudioBuffer<double> signal (layout.size(), (int) (4 * rate));
    for (int ch = 0; ch < layout.size(); ++ch)
    {
        auto one = sineSegments (1, { 0 }, rate, 300.0 + 450.0 * ch, { { 4.0, -30.0 + 1.5 * ch } });
        signal.copyFrom (ch, 0, one, 0, 0, signal.getNumSamples());
    }
    LoudnessMeter meter;
    prepareMeter (meter, rate, ChannelInfo::forLayout (layout));
    feedOutput (meter, signal);

    Ebur128Reference reference (layout.size(), rate, { layout.getChannelIndexForType (juce::AudioChannelSet::LFE) });
    reference.addAll (signal);
    EXPECT_NEAR (meter.getShortTermLufs(), reference.shortTerm(), 0.01);
    EXPECT_NEAR (meter.getIntegratedLufs(), reference.integrated(), 0.01);
}
#endif

//==================================================================================================
// Group records

TEST_F (LoudnessRules, AChunkAcrossAGroupBlockBoundaryYieldsOneRecordForTheCompletedBlock)
{
    auto signal = stereoSine (48000.0, 1000.0, { { 1.0, -20.0 } });
    auto first = view (signal, 0, 4700);
    meter.processOutput (first, 4700, 0);
    EXPECT_EQ (meter.pendingGroupRecordCount(), 0);

    auto second = view (signal, 4700, 200);
    meter.processOutput (second, 200, 4700);
    ASSERT_EQ (meter.pendingGroupRecordCount(), 1);
    EXPECT_EQ (meter.pendingGroupRecord (0).blockIndex, 0);
    // The group block is aligned with the meter's own first block here.
    EXPECT_DOUBLE_EQ (meter.pendingGroupRecord (0).meanPower, meter.meanOfLastBlocksOut (1));

    // Records are for one call only.
    auto third = view (signal, 4900, 100);
    meter.processOutput (third, 100, 4900);
    EXPECT_EQ (meter.pendingGroupRecordCount(), 0);
}

TEST_F (LoudnessRules, AtMostFourGroupRecordsPerCallAndNoneWithoutATimeline)
{
    auto signal = stereoSine (48000.0, 1000.0, { { 1.0, -20.0 } });
    auto sixBlocks = view (signal, 0, 6 * 4800 + 10);
    meter.processOutput (sixBlocks, sixBlocks.getNumSamples(), 0);
    ASSERT_EQ (meter.pendingGroupRecordCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (meter.pendingGroupRecord (i).blockIndex, i);

    LoudnessMeter untimed;
    prepareMeter (untimed, 48000.0, ChannelInfo::forCount (2));
    untimed.processOutput (sixBlocks, sixBlocks.getNumSamples(), -1);
    EXPECT_EQ (untimed.pendingGroupRecordCount(), 0);

    meter.clearGroupBlock();
    EXPECT_EQ (meter.pendingGroupRecordCount(), 0);
}
