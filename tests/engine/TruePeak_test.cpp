// The true-peak interpolator, the output true peak with trim and clip, and the sample peaks.
#include "engine/LoudnessMath.h"
#include "engine/LoudnessMeter.h"
#include "engine/TruePeakEstimator.h"
#include "tests/engine/MeterTestSignals.h"
#include "tests/engine/support/ReferenceTruePeak.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

using namespace metertest;

TEST (TruePeakFir, PhasesHaveUnitDcGainAndMirrorEachOther)
{
    const auto table = buildTruePeakFir();
    for (int p = 0; p < TruePeakTable::phases; ++p)
    {
        double sum = 0.0;
        for (const double tap : table.byPhase[(size_t) p])
            sum += tap;
        EXPECT_NEAR (sum, 1.0, 1e-14);
        for (int k = 0; k < TruePeakTable::taps; ++k)
        {
            EXPECT_NEAR (table.byPhase[(size_t) p][(size_t) k], table.byPhase[(size_t) (6 - p)][(size_t) (31 - k)], 1e-15);
            EXPECT_EQ (table.byTap[k][p], table.byPhase[(size_t) p][(size_t) k]);
        }
    }
    EXPECT_EQ (besselI0 (0.0), 1.0);
    EXPECT_NEAR (besselI0 (6.0), 67.23440697647797, 1e-11);
}

TEST (TruePeakEstimator, GivesTheSampleMagnitudeWhileItsWindowFills)
{
    // A quarter-rate sine at 45 degrees: every sample is 0.707, the peak between them 1.0.
    const auto table = buildTruePeakFir();
    TruePeakEstimator estimator;
    for (int i = 0; i < 31; ++i)
    {
        const double x = std::sin (pi / 2.0 * i + pi / 4.0);
        EXPECT_EQ (estimator.processSample (x, table), std::abs (x)) << i;
    }
    // From the 32nd sample on the interpolator runs (its point lies 15 to 16 samples back; the
    // crest between two equal samples shows within the next two).
    const double a = estimator.processSample (std::sin (pi / 2.0 * 31 + pi / 4.0), table);
    const double b = estimator.processSample (std::sin (pi / 2.0 * 32 + pi / 4.0), table);
    EXPECT_GT (std::max (a, b), 0.99);

    estimator.reset();
    EXPECT_EQ (estimator.processSample (-0.5, table), 0.5);
}

TEST (TruePeakEstimator, QuarterRateSineAt45DegreesReadsItsTruePeak)
{
    const double rate = 48000.0;
    auto signal = stereoSine (rate, rate / 4.0, { { 0.5, 0.0 } }, pi / 4.0);
    LoudnessMeter meter;
    prepareMeter (meter, rate, ChannelInfo::forCount (2));
    meter.processSamplePeaks (signal, signal.getNumSamples());
    meter.processOutputTruePeak (signal, signal.getNumSamples());
    EXPECT_NEAR (meter.getSamplePeakDb(), -3.01f, 0.01f);
    EXPECT_NEAR (meter.getTruePeakMaxDb(), 0.0f, 0.1f);
}

TEST (TruePeakEstimator, FollowsTheOversampledReferenceAcrossTheBand)
{
    // Sines across the band against the 32x reference. The largest difference measured is
    // 0.037 dB (a quarter of 44.1 kHz); the bound keeps a change to the interpolator visible.
    const auto table = buildTruePeakFir();
    for (const double rate : { 44100.0, 48000.0 })
        for (const double hz : { 997.0, 3000.0, 7000.0, 11025.0, 13000.0, 16000.0 })
        {
            auto signal = sineSegments (1, { 0 }, rate, hz, { { 0.1, -1.0 } }, 0.3);
            TruePeakEstimator estimator;
            double peak = 0.0;
            for (int i = 0; i < signal.getNumSamples(); ++i)
            {
                const double v = estimator.processSample (signal.getSample (0, i), table);
                if (i >= 200 && i < signal.getNumSamples() - 200)
                    peak = std::max (peak, v);
            }
            const std::vector<double> x (signal.getReadPointer (0), signal.getReadPointer (0) + signal.getNumSamples());
            const double expected = testref::truePeak32x (x, 200, x.size() - 200);
            EXPECT_NEAR (20.0 * std::log10 (peak), 20.0 * std::log10 (expected), 0.05) << rate << " Hz " << hz;
        }
}

namespace
{
class OutputTruePeak : public ::testing::Test
{
protected:
    void SetUp() override { prepareMeter (meter, 48000.0, ChannelInfo::forCount (2)); }

    // One sample of `value` right after a reset: inside the warm-up the true peak is |value|.
    void feedSingle (double value)
    {
        meter.resetTruePeakRings();
        juce::AudioBuffer<double> one (2, 1);
        one.clear();
        one.setSample (0, 0, value);
        meter.processOutputTruePeak (one, 1);
    }

    LoudnessMeter meter;
};
} // namespace

TEST_F (OutputTruePeak, ClipsOnlyAboveFullScaleAfterTrim)
{
    feedSingle (1.0);
    EXPECT_EQ (meter.getTruePeakAfterTrim(), 1.0f);
    EXPECT_TRUE (meter.isClipClear()); // exactly 1.0 is not a clip

    feedSingle (std::nextafter (1.0f, 2.0f));
    EXPECT_FALSE (meter.isClipClear());

    meter.resetForTarget (MeterResetTarget::truePeakOut);
    EXPECT_TRUE (meter.isClipClear());
    EXPECT_EQ (meter.getTruePeakMaxDb(), -140.0f);
}

TEST_F (OutputTruePeak, TrimScalesTheMaximumButNotTheOutputTruePeak)
{
    meter.setOutputTrimDb (-6.0f);
    feedSingle (0.8);
    EXPECT_NEAR (meter.getOutputTruePeakDb(), 20.0f * std::log10 (0.8f), 1e-5f);
    EXPECT_NEAR (meter.getTruePeakMaxDb(), 20.0f * std::log10 (0.8f) - 6.0f, 1e-4f);

    // Trim at or below -100 dB: nothing after trim, so no clip even for a loud signal.
    meter.setOutputTrimDb (-100.0f);
    feedSingle (4.0);
    EXPECT_EQ (meter.getTruePeakAfterTrim(), 0.0f);
    EXPECT_TRUE (meter.isClipClear());
}

TEST_F (OutputTruePeak, HoldersOnlyRiseAndAnInactiveMeterRestartsTheInterpolators)
{
    feedSingle (0.5);
    feedSingle (0.25);
    EXPECT_NEAR (meter.getTruePeakMaxDb(), -6.02f, 0.01f);

    // While inactive nothing is measured and the windows start over.
    auto sine = stereoSine (48000.0, 12000.0, { { 0.01, 0.0 } }, pi / 4.0);
    meter.setActive (false);
    meter.processOutputTruePeak (sine, sine.getNumSamples());
    EXPECT_NEAR (meter.getTruePeakMaxDb(), -6.02f, 0.01f);
    meter.setActive (true);
    auto first31 = view (sine, 0, 31);
    meter.processOutputTruePeak (first31, 31);
    EXPECT_NEAR (meter.getOutputTruePeakDb(), -3.01f, 0.01f); // warm-up: sample magnitudes only

    EXPECT_EQ (peakToDecibels (1.0e-21f), -140.0f);
    EXPECT_EQ (peakToDecibels (0.0f), -140.0f);
}

TEST (SamplePeaks, EachHolderWatchesItsOwnChannels)
{
    const auto layout = juce::AudioChannelSet::create5point1();
    const int lfe = layout.getChannelIndexForType (juce::AudioChannelSet::LFE);
    LoudnessMeter meter;
    prepareMeter (meter, 48000.0, ChannelInfo::forLayout (layout));

    juce::AudioBuffer<double> buffer (6, 64);
    buffer.clear();
    buffer.setSample (0, 10, -0.5); // L
    buffer.setSample (1, 20, 0.25); // R
    buffer.setSample (lfe, 30, 0.125);
    meter.processInputPeaks (buffer, 64);
    meter.processSamplePeaks (buffer, 64);
    buffer.applyGain (0.5);
    meter.processSamplePeakAfterTrim (buffer, 64);

    EXPECT_NEAR (meter.getInputPeakLeftDb(), -6.0206f, 1e-3f);
    EXPECT_NEAR (meter.getInputPeakRightDb(), -12.0412f, 1e-3f);
    EXPECT_NEAR (meter.getSamplePeakDb(), -6.0206f, 1e-3f);
    EXPECT_NEAR (meter.getLfePeakDb(), -18.0618f, 1e-3f);
    EXPECT_NEAR (meter.getTrimPeakDb(), -12.0412f, 1e-3f);

    // Mono: the right input holder follows channel 0.
    LoudnessMeter mono;
    prepareMeter (mono, 48000.0, ChannelInfo::forCount (1));
    juce::AudioBuffer<double> one (1, 4);
    one.clear();
    one.setSample (0, 2, 0.5);
    mono.processInputPeaks (one, 4);
    EXPECT_EQ (mono.getInputPeakRightDb(), mono.getInputPeakLeftDb());
}

TEST (TruePeakEstimator, BlockFormMatchesThePerSampleFormAtEveryCut)
{
    // Each level's per-sample values (blocks of one) stay within 1e-13 of processSample (the
    // plain level gives its bits exactly; the wider ones fold mirrored phases); any cut of the signal into blocks, straight after a
    // reset or mid-stream, then gives the maximum of those values bit for bit.
    const auto table = buildTruePeakFir();
    std::vector<double> x;
    for (int i = 0; i < 3000; ++i)
        x.push_back (std::sin (0.9 * i) * std::cos (0.013 * i) + (i % 97 == 0 ? 0.7 : 0.0));

    for (auto level : testing_support::runnableSimdLevels())
    {
        TruePeakEstimator perSample, single;
        std::vector<double> values;
        for (const double v : x)
        {
            const double expected = perSample.processSample (v, table);
            values.push_back (single.processBlock (level, &v, 1, table));
            if (level == SimdLevel::plain)
                ASSERT_EQ (values.back(), expected) << values.size();
            else
                ASSERT_NEAR (values.back(), expected, 1e-13) << values.size();
        }

        for (const int block : { 5, 31, 32, 33, 64, 65, 100, 512, 3000 })
        {
            TruePeakEstimator perBlock;
            for (int start = 0; start < (int) x.size(); start += block)
            {
                const int n = std::min (block, (int) x.size() - start);
                const double expected = *std::max_element (values.begin() + start, values.begin() + start + n);
                ASSERT_EQ (perBlock.processBlock (level, x.data() + start, n, table), expected)
                    << "level " << simdLevelName (level) << ", block " << block << " at " << start;
            }
        }
    }
}

TEST (FoldDownTruePeak, ReadsTheFoldDownAtEightTimesTheRate)
{
    // Quarter-rate sines at 45 degrees (samples 3 dB under the crest) on the top front
    // channels of 7.1.4: they fold into L and R at -3 dB, so the fold-down's true peak is
    // -6 - 3 dBTP. Its own oversampler is ready without any set-up, a chunk longer than the
    // prepared block is taken in pieces, and it runs whether or not the meters are active.
    const double rate = 48000.0;
    const auto layout = juce::AudioChannelSet::create7point1point4();
    const int ltf = layout.getChannelIndexForType (juce::AudioChannelSet::topFrontLeft);
    auto signal = sineSegments (layout.size(), { ltf }, rate, rate / 4.0, { { 0.5, -6.0 } }, pi / 4.0);
    juce::AudioBuffer<double> fold (6, signal.getNumSamples());
    foldDownTo51 (signal, fold, makeFoldDownMap (layout), signal.getNumSamples());

    LoudnessMeter meter;
    prepareMeter (meter, rate, ChannelInfo::forLayout (layout), 256);
    meter.setActive (false);
    auto onset = view (fold, 0, 4800);
    meter.processFoldDownTruePeak (onset, 4800); // the abrupt start rings; measure the steady tone
    meter.resetFoldDownTruePeak();
    auto steady = view (fold, 4800, fold.getNumSamples() - 4800);
    meter.processFoldDownTruePeak (steady, steady.getNumSamples());

    const std::vector<double> left (fold.getReadPointer (FoldDownChannel::L), fold.getReadPointer (FoldDownChannel::L) + fold.getNumSamples());
    const double referenceDb = 20.0 * std::log10 (testref::truePeak32x (left, 4800, 7200));
    EXPECT_NEAR (meter.getFoldDownTruePeakDb(), -9.01f, 0.1f);
    EXPECT_NEAR (meter.getFoldDownTruePeakDb(), referenceDb, 0.1);

    // The LFE counts too.
    LoudnessMeter lfeOnly;
    prepareMeter (lfeOnly, rate, ChannelInfo::forLayout (layout), 256);
    fold.clear();
    fold.setSample (FoldDownChannel::LFE, 100, 0.25);
    lfeOnly.processFoldDownTruePeak (fold, 512);
    EXPECT_GT (lfeOnly.getFoldDownTruePeakDb(), -14.0f);

    lfeOnly.resetFoldDownTruePeak();
    EXPECT_EQ (lfeOnly.getFoldDownTruePeakDb(), -140.0f);
}

TEST (SamplePeaks, LargestMagnitudeFindsThePeakAtEveryPositionAndLength)
{
    // Lengths around the vector widths, the peak (negative or positive) at every position.
    for (auto level : testing_support::runnableSimdLevels())
    {
        EXPECT_EQ (largestMagnitude (level, nullptr, 0), 0.0);
        for (int n = 1; n <= 19; ++n)
            for (int at = 0; at < n; ++at)
            {
                std::vector<double> x ((size_t) n);
                for (int i = 0; i < n; ++i)
                    x[(size_t) i] = 0.01 * ((i % 3) - 1);
                x[(size_t) at] = (at % 2 == 0) ? -0.75 : 0.75;
                ASSERT_EQ (largestMagnitude (level, x.data(), n), 0.75) << "length " << n << ", at " << at;
            }
    }
}
