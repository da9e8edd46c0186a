#include "editor/MeteringFeeds.h"
#include "processor/StringIds.h"
#include "tests/support/CaseName.h"
#include "tests/support/LoudProgram.h"
#include "tests/editor/MeteringTestSupport.h"

#include <limits>

namespace
{
using testing_support::ProcessorRig;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

class MeteringFeedsTest : public testing::Test
{
protected:
    MeteringFeedsTest()
    {
        rig.prepare (48000.0, 512);
        rig.set (ids::gain, 9.0f); // drive the limiter hard
    }

    void play (double seconds) { rig.run (testing_support::loudProgram (48000.0, seconds), 512); }

    PluginProcessor& processor() { return *rig.processor; }
    double audioStamp() { return processor().getMeter().getAudioStampMs(); }

    ProcessorRig rig;
    PhosphorTheme theme;
};

TEST_F (MeteringFeedsTest, InputLevelsGoSilentAt250MillisecondsButPeaksStay)
{
    play (0.5);
    const double stamp = processor().getLimiterReadouts().inputLevelStampMs.load();

    auto reading = meteringFeeds::readInputMeter (processor(), stamp + 249.0);
    EXPECT_GT (reading.levelLeftDb, -40.0f);
    EXPECT_GT (reading.levelRightDb, -40.0f);
    EXPECT_GT (reading.peakLeftDb, -6.0f);

    reading = meteringFeeds::readInputMeter (processor(), stamp + 250.0);
    EXPECT_EQ (reading.levelLeftDb, -140.0f);
    EXPECT_EQ (reading.levelRightDb, -140.0f);
    EXPECT_GT (reading.peakLeftDb, -6.0f) << "the held peak stays";

    rig.set (ids::bypass, 1.0f);
    reading = meteringFeeds::readInputMeter (processor(), stamp);
    EXPECT_EQ (reading.levelLeftDb, -140.0f) << "bypassed";
}

TEST_F (MeteringFeedsTest, TheStripSampleTakesTheFastPeakEveryCallAndIsZeroWhenStale)
{
    play (0.5);
    const double stamp = audioStamp();

    const auto first = meteringFeeds::takeGrSample (processor(), stamp);
    EXPECT_LT (first.stabilisedDb, 0.0f) << "limiting";
    EXPECT_LT (first.totalDb, first.stabilisedDb) << "the fast stage caught peaks";

    const auto second = meteringFeeds::takeGrSample (processor(), stamp);
    EXPECT_FLOAT_EQ (second.totalDb, second.stabilisedDb) << "the peak was taken by the first call";

    play (0.1);
    const auto stale = meteringFeeds::takeGrSample (processor(), audioStamp() + 250.0);
    EXPECT_EQ (stale.stabilisedDb, 0.0f);
    EXPECT_EQ (stale.totalDb, 0.0f);
    const auto after = meteringFeeds::takeGrSample (processor(), audioStamp());
    EXPECT_FLOAT_EQ (after.totalDb, after.stabilisedDb) << "a stale call takes the peak all the same";
}

TEST_F (MeteringFeedsTest, ThePanelShowsTheProcessorsReadouts)
{
    play (4.0);
    LoudnessPanel panel (theme);
    meteringFeeds::LoudnessPollState state;
    const auto& meter = processor().getMeter();

    meteringFeeds::refreshLoudnessPanel (processor(), panel, state, false, audioStamp());
    EXPECT_EQ (panel.layoutName, "STEREO");
    EXPECT_TRUE (panel.isStereo);
    EXPECT_FALSE (panel.hasLfe);
    EXPECT_EQ (panel.lufsIntegrated, meter.getIntegratedLufs());
    EXPECT_GT (panel.lufsIntegrated, -20.0f);
    EXPECT_EQ (panel.lufsShortTerm, meter.getShortTermLufs());
    EXPECT_EQ (panel.lufsMomentary, meter.getMomentaryLufs());
    EXPECT_EQ (panel.truePeakMax, meter.getTruePeakMaxDb());
    EXPECT_EQ (panel.samplePeakOut, meter.getSamplePeakDb());
    EXPECT_EQ (panel.trimPeak, meter.getTrimPeakDb());
    EXPECT_FLOAT_EQ (panel.plr, meter.getTruePeakMaxDb() - meter.getIntegratedLufs());
    EXPECT_EQ (panel.correlation, meter.getCorrelation());
    EXPECT_LT (panel.correlation, 1.0f);
    EXPECT_EQ (panel.grSlow, -meter.getSustainedGainReductionDb());
    EXPECT_EQ (panel.grMax, -meter.getGainReductionMaxDb());
    EXPECT_LT (panel.grMax, -1.0f) << "limiting hard";
    EXPECT_FALSE (panel.driftMode);
    EXPECT_EQ (panel.matchValue, meter.integratedDelta());

    // Stale: correlation 1. Bypassed: no short-term or momentary, no gain reduction, no match.
    meteringFeeds::refreshLoudnessPanel (processor(), panel, state, false, audioStamp() + 300.0);
    EXPECT_EQ (panel.correlation, 1.0f);
    rig.set (ids::bypass, 1.0f);
    meteringFeeds::refreshLoudnessPanel (processor(), panel, state, true, audioStamp());
    EXPECT_EQ (panel.lufsShortTerm, -140.0f);
    EXPECT_EQ (panel.lufsMomentary, -140.0f);
    EXPECT_EQ (panel.grSlow, 0.0f);
    EXPECT_TRUE (std::isnan (panel.matchValue));
    EXPECT_TRUE (panel.driftMode);
}

TEST (MeteringFeeds, FreshMeansLessThan250MillisecondsOld)
{
    EXPECT_TRUE (meteringFeeds::isFresh (1000.0, 1249.9));
    EXPECT_FALSE (meteringFeeds::isFresh (1000.0, 1250.0));
    EXPECT_TRUE (meteringFeeds::isFresh (1000.0, 900.0)) << "a stamp ahead of the clock is fresh";
}

struct OfferCase
{
    std::string name;
    std::vector<float> shaped;
    std::vector<bool> offered;
};

void PrintTo (const OfferCase& c, std::ostream* os) { *os << c.name; }

class CommitOffer : public testing::TestWithParam<OfferCase>
{
};

TEST_P (CommitOffer, FollowsTheShapedDifferenceWithHysteresis)
{
    bool offered = false;
    for (size_t i = 0; i < GetParam().shaped.size(); ++i)
    {
        offered = meteringFeeds::nextCommitOffer (offered, GetParam().shaped[i]);
        EXPECT_EQ (offered, GetParam().offered[i]) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Sequences, CommitOffer,
    testing::Values (OfferCase { "onAtMinus01", { -0.05f, -0.09f, -0.1f }, { false, false, true } },
                     OfferCase { "holdsBetweenThresholds", { -0.5f, -0.05f, -0.021f }, { true, true, true } },
                     OfferCase { "offAtMinus002", { -0.5f, -0.02f, -0.05f }, { true, false, false } },
                     OfferCase { "offWithoutAMeasurement", { -3.0f, nan, -0.05f }, { true, false, false } },
                     OfferCase { "offForInfinity", { -3.0f, -std::numeric_limits<float>::infinity() }, { true, false } }),
    CaseName());

struct TrimCase
{
    std::string name;
    float currentTrim, shaped;
    std::optional<float> expected;
};

void PrintTo (const TrimCase& c, std::ostream* os) { *os << c.name; }

class MatchCommit : public testing::TestWithParam<TrimCase>
{
};

TEST_P (MatchCommit, AddsTheShapedDifferenceToTrim)
{
    const auto trim = meteringFeeds::committedTrimDb (GetParam().currentTrim, GetParam().shaped);
    ASSERT_EQ (trim.has_value(), GetParam().expected.has_value());
    if (trim)
    {
        EXPECT_FLOAT_EQ (*trim, *GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Cases, MatchCommit,
    testing::Values (TrimCase { "tooSmall", 0.0f, -0.04f, std::nullopt }, TrimCase { "atTheLimit", 0.0f, -0.05f, std::nullopt },
                     TrimCase { "applies", -1.0f, -2.5f, -3.5f }, TrimCase { "clampsAtMinus12", -10.0f, -3.0f, -12.0f },
                     TrimCase { "noMeasurement", 0.0f, nan, std::nullopt },
                     TrimCase { "infinite", 0.0f, -std::numeric_limits<float>::infinity(), std::nullopt }),
    CaseName());
} // namespace
