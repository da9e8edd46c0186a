#include "engine/SoftKneePeakStage.h"
#include "engine/StaticSoftKneeStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{
double linear (double db) { return std::pow (10.0, db / 20.0); }
double toDb (double x) { return 20.0 * std::log10 (std::abs (x)); }

std::vector<int> firstChannels (int count)
{
    std::vector<int> list ((size_t) count);
    std::iota (list.begin(), list.end(), 0);
    return list;
}

juce::AudioBuffer<double> constant (int channels, int n, double value)
{
    juce::AudioBuffer<double> buffer (channels, n);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, n);
    return buffer;
}

struct KneeCase
{
    const char* name;
    float grip;
    float ceilingDb;
    double levelDb;
    double expectedGrDb;
};

class GripKnee : public ::testing::TestWithParam<KneeCase>
{};
} // namespace

// A steady level settles at the knee curve's GR: the detector sees the input before the gain.
TEST_P (GripKnee, SteadyLevelSettlesOnTheKneeCurve)
{
    const auto& c = GetParam();
    SoftKneePeakStage stage;
    stage.prepare (384000.0, firstChannels (2));
    stage.setGrip (c.grip, c.ceilingDb);
    EXPECT_NEAR (stage.kneeCurve (c.levelDb), c.expectedGrDb, 1e-12);

    const int n = 4096; // 10.7 ms: many attack time constants
    auto block = constant (2, n, -linear (c.levelDb));
    std::vector<float> gr ((size_t) n);
    stage.process (block, n, gr.data());
    EXPECT_NEAR (stage.getEnvelopeDb(), c.expectedGrDb, 1e-9);
    EXPECT_FLOAT_EQ (gr.back(), (float) stage.getEnvelopeDb());
    const double applied = c.expectedGrDb > 0.001 ? c.expectedGrDb : 0.0;
    EXPECT_NEAR (toDb (block.getSample (1, n - 1)), c.levelDb - applied, 1e-9);
    EXPECT_NEAR (stage.getMaxGainReduction(), (float) applied, 1e-6);
}

INSTANTIATE_TEST_SUITE_P (Cases, GripKnee,
                          ::testing::Values (
                              // grip 0: T = ceiling, 4.8 dB knee; the ceiling sits mid-knee
                              KneeCase { "grip0_midKnee", 0.0f, -1.0f, -1.0, 2.4 * 2.4 / 9.6 },
                              KneeCase { "grip0_kneeTop", 0.0f, -1.0f, 1.4, 2.4 },
                              KneeCase { "grip0_kneeBottom", 0.0f, -1.0f, -3.4, 0.0 },
                              KneeCase { "grip0_below", 0.0f, -1.0f, -10.0, 0.0 },
                              // grip 1: T = ceiling - 6 dB, 1.2 dB knee
                              KneeCase { "grip1_ceiling", 1.0f, -1.0f, -1.0, 6.0 },
                              KneeCase { "grip1_midKnee", 1.0f, -1.0f, -7.0, 0.6 * 0.6 / 2.4 },
                              // grip 0.5: T = ceiling - 3 dB, 3 dB knee
                              KneeCase { "grip50_threshold", 0.5f, -3.0f, -6.0, 1.5 * 1.5 / 6.0 },
                              KneeCase { "grip50_over", 0.5f, -3.0f, 0.0, 6.0 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (SoftKneePeakStage, GripSetsThresholdKneeAndTimes)
{
    SoftKneePeakStage stage;
    EXPECT_DOUBLE_EQ (stage.getThresholdDb(), -1.0);
    EXPECT_DOUBLE_EQ (stage.getKneeFactor(), 0.5);
    stage.prepare (384000.0, firstChannels (1));
    EXPECT_DOUBLE_EQ (stage.getAttackPole(), std::exp (-1.0 / 3.84));
    stage.setGrip (0.0f, -1.0f);
    EXPECT_DOUBLE_EQ (stage.getThresholdDb(), -1.0);
    EXPECT_NEAR (6.0 * stage.getKneeFactor(), 4.8, 1e-12);
    EXPECT_DOUBLE_EQ (stage.getReleasePole(), std::exp (-1.0 / (50.0 * 384.0)));
    stage.setGrip (1.0f, -1.0f);
    EXPECT_DOUBLE_EQ (stage.getThresholdDb(), -7.0);
    EXPECT_NEAR (6.0 * stage.getKneeFactor(), 1.2, 1e-12);
    EXPECT_DOUBLE_EQ (stage.getReleasePole(), std::exp (-1.0 / (5.0 * 384.0)));
}

// Below the knee the envelope falls with the release pole, and once it is at or below
// 0.001 dB the signal passes untouched.
TEST (SoftKneePeakStage, ReleasesWithItsPoleThenPassesUnchanged)
{
    SoftKneePeakStage stage;
    stage.prepare (384000.0, firstChannels (1));
    stage.setGrip (1.0f, -1.0f);
    auto loud = constant (1, 4096, linear (-1.0));
    stage.process (loud, 4096, nullptr);
    const double start = stage.getEnvelopeDb();
    ASSERT_NEAR (start, 6.0, 1e-9);

    const double quiet = linear (-20.0);
    auto block = constant (1, 100, quiet);
    stage.process (block, 100, nullptr);
    double expected = start;
    for (int i = 0; i < 100; ++i)
        expected *= stage.getReleasePole();
    EXPECT_NEAR (stage.getEnvelopeDb(), expected, 1e-12);
    EXPECT_NEAR (toDb (block.getSample (0, 99)), -20.0 - expected, 1e-9);

    // decay far enough: the envelope is tiny and the samples come out bit-identical
    for (int round = 0; round < 40; ++round)
    {
        auto filler = constant (1, 4096, quiet);
        stage.process (filler, 4096, nullptr);
    }
    ASSERT_LE (stage.getEnvelopeDb(), 0.001);
    auto last = constant (1, 64, quiet);
    stage.process (last, 64, nullptr);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (last.getSample (0, i), quiet);
}

// All detected channels get the same gain; channels beyond the first 16 listed, and
// channels not listed (the LFE), are neither detected nor limited.
TEST (SoftKneePeakStage, LimitsOnlyTheFirstSixteenListedChannels)
{
    SoftKneePeakStage stage;
    const int channels = 19;
    auto list = firstChannels (18);     // channel 18 plays the LFE
    list.insert (list.begin() + 3, 40); // an index the signal does not have is skipped
    stage.prepare (384000.0, list);
    stage.setGrip (1.0f, -1.0f);

    juce::AudioBuffer<double> block (channels, 2048);
    block.clear();
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.01, 2048);
    juce::FloatVectorOperations::fill (block.getWritePointer (0), linear (-1.0), 2048); // the only loud one
    juce::FloatVectorOperations::fill (block.getWritePointer (16), 4.0, 2048);          // listed 18th: not detected
    juce::FloatVectorOperations::fill (block.getWritePointer (18), 4.0, 2048);          // not listed

    stage.process (block, 2048, nullptr);
    const double gain = block.getSample (0, 2047) / linear (-1.0);
    EXPECT_NEAR (toDb (gain), -6.0, 1e-6);
    for (int c = 1; c <= 14; ++c)
        EXPECT_DOUBLE_EQ (block.getSample (c, 2047), 0.01 * gain) << c;
    EXPECT_EQ (block.getSample (15, 2047), 0.01) << "listed 17th (after the skipped index)";
    EXPECT_EQ (block.getSample (16, 2047), 4.0);
    EXPECT_EQ (block.getSample (18, 2047), 4.0);
}

TEST (SoftKneePeakStage, WithoutChannelsReportsNoReduction)
{
    SoftKneePeakStage stage;
    stage.prepare (384000.0, {});
    auto block = constant (2, 16, 2.0);
    std::vector<float> gr (16, 5.0f);
    stage.process (block, 16, gr.data());
    for (float v : gr)
        EXPECT_EQ (v, 0.0f);
    EXPECT_EQ (block.getSample (0, 15), 2.0);
}

TEST (SoftKneePeakStage, ResetClearsEnvelopeAndMaximum)
{
    SoftKneePeakStage stage;
    stage.prepare (384000.0, firstChannels (1));
    stage.setGrip (0.5f, -1.0f);
    auto block = constant (1, 512, 1.0);
    stage.process (block, 512, nullptr);
    EXPECT_GT (stage.getMaxGainReduction(), 0.0f);
    stage.reset();
    EXPECT_EQ (stage.getEnvelopeDb(), 0.0);
    EXPECT_EQ (stage.getMaxGainReduction(), 0.0f);
}

struct CeilingCase
{
    const char* name;
    double levelDb;
    double expectedOutDb;
};

class CeilingKnee : public ::testing::TestWithParam<CeilingCase>
{};

// The 0.2 dB knee around a -1 dB ceiling, on every channel including the LFE.
TEST_P (CeilingKnee, ReducesEachSampleByTheKnee)
{
    StaticSoftKneeStage stage;
    stage.setThreshold (-1.0f);
    juce::AudioBuffer<double> block (3, 2);
    for (int c = 0; c < 3; ++c)
    {
        block.setSample (c, 0, linear (GetParam().levelDb));
        block.setSample (c, 1, -linear (GetParam().levelDb));
    }
    stage.process (block, 2);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR (toDb (block.getSample (c, i)), GetParam().expectedOutDb, 1e-9) << c;
    EXPECT_NEAR (stage.getMaxGainReduction(), GetParam().levelDb - GetParam().expectedOutDb, 1e-6);
}

INSTANTIATE_TEST_SUITE_P (Cases, CeilingKnee,
                          ::testing::Values (CeilingCase { "over", -0.8, -1.0 },
                                             CeilingCase { "kneeTop", -0.9, -1.0 },
                                             CeilingCase { "atThreshold", -1.0, -1.025 },
                                             CeilingCase { "kneeBottom", -1.1, -1.1 },
                                             CeilingCase { "under", -1.2, -1.2 },
                                             CeilingCase { "far over", 6.0, -1.0 }),
                          [] (const auto& testInfo) {
                              auto name = std::string (testInfo.param.name);
                              std::replace (name.begin(), name.end(), ' ', '_');
                              return name;
                          });

TEST (StaticSoftKneeStage, KeepsItsLargestReductionUntilReset)
{
    StaticSoftKneeStage stage;
    EXPECT_DOUBLE_EQ (stage.getKneeLowDb(), -1.1);
    EXPECT_DOUBLE_EQ (stage.getKneeHighDb(), -0.9);
    stage.setThreshold (-3.0f);
    juce::AudioBuffer<double> block (1, 3);
    block.setSample (0, 0, linear (0.0));
    block.setSample (0, 1, 1e-30); // below 1e-20: skipped
    block.setSample (0, 2, linear (-6.0));
    stage.process (block, 3);
    EXPECT_NEAR (stage.getMaxGainReduction(), 3.0f, 1e-5);
    EXPECT_EQ (block.getSample (0, 1), 1e-30);

    block.setSample (0, 0, linear (-2.0));
    stage.process (block, 1);
    EXPECT_NEAR (stage.getMaxGainReduction(), 3.0f, 1e-5) << "a smaller reduction leaves the maximum";
    stage.resetMaxGain();
    EXPECT_EQ (stage.getMaxGainReduction(), 0.0f);
}
