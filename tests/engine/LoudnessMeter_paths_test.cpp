// The meters on each vector path: within the readout bound of the plain path, and on one path
// the same bits for any cut of the signal into chunks.
#include "engine/LoudnessMeter.h"
#include "tests/engine/MeterTestSignals.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <random>

using namespace metertest;

namespace
{
struct MeterRun
{
    std::vector<float> readouts; // loudness in LUFS / LU, peaks in dB, then the correlation
    std::vector<GroupLoudnessRecord> records;
};

// Noise whose level steps every 0.3 s, a different stream per channel, with a loud burst.
juce::AudioBuffer<double> steppedNoise (int channels, int samples)
{
    std::mt19937 rng (11u);
    std::normal_distribution<double> g (0.0, 1.0);
    juce::AudioBuffer<double> b (channels, samples);
    for (int i = 0; i < samples; ++i)
    {
        const double level = 0.02 + 0.3 * ((i / 14400) % 4) + (i >= 50000 && i < 50100 ? 1.5 : 0.0);
        for (int c = 0; c < channels; ++c)
            b.setSample (c, i, level * g (rng) * (1.0 - 0.05 * c));
    }
    return b;
}

// The chunk calls of the limiter on `signal`, in chunks of `cut`, at `level`.
MeterRun runMeter (juce::AudioBuffer<double>& signal, const juce::AudioChannelSet& layout, int cut, SimdLevel level)
{
    LoudnessMeter meter;
    prepareMeter (meter, 48000.0, ChannelInfo::forLayout (layout), 512);
    meter.setSimdLevel (level);
    MeterRun run;
    feedInChunks (
        signal, cut, [&] (auto& piece, int n, int start) {
        meter.processInput (piece, n);
        meter.processInputPeaks (piece, n);
        meter.processOutputTruePeak (piece, n);
        meter.processSamplePeaks (piece, n);
        meter.processOutput (piece, n, 1000 + start);
        meter.processCorrelation (piece, n);
        for (int r = 0; r < meter.pendingGroupRecordCount(); ++r)
            run.records.push_back (meter.pendingGroupRecord (r)); }, [] (int) {});
    run.readouts = { meter.getMomentaryLufs(), meter.getShortTermLufs(), meter.getIntegratedLufs(),
                     meter.getLoudnessRange(), meter.getInputShortTermLufs(), meter.getInputIntegratedLufs(),
                     meter.getOutputTruePeakDb(), meter.getTruePeakMaxDb(), meter.getSamplePeakDb(),
                     meter.getInputPeakLeftDb(), meter.getCorrelation() };
    return run;
}

class MeterPaths : public ::testing::TestWithParam<const char*>
{};
} // namespace

TEST_P (MeterPaths, EachPathStaysWithinTheReadoutBoundAndGivesTheSameBitsAtEveryCut)
{
    const auto layout = std::string (GetParam()) == "stereo" ? juce::AudioChannelSet::stereo()
                                                             : juce::AudioChannelSet::create7point1point4();
    auto signal = steppedNoise (layout.size(), 96000);
    const auto plain = runMeter (signal, layout, 512, SimdLevel::plain);
    ASSERT_GT (plain.records.size(), 15u);

    for (auto level : testing_support::runnableSimdLevels())
    {
        const auto reference = runMeter (signal, layout, 512, level);
        for (size_t i = 0; i < plain.readouts.size(); ++i)
            EXPECT_NEAR (reference.readouts[i], plain.readouts[i], 1e-4) << "readout " << i;
        ASSERT_EQ (reference.records.size(), plain.records.size());
        for (size_t i = 0; i < plain.records.size(); ++i)
        {
            EXPECT_EQ (reference.records[i].blockIndex, plain.records[i].blockIndex);
            EXPECT_NEAR (reference.records[i].meanPower, plain.records[i].meanPower, 1e-10 * plain.records[i].meanPower);
        }

        for (const int cut : { 1, 7, 4800, 5000 })
        {
            const auto run = runMeter (signal, layout, cut, level);
            EXPECT_EQ (run.readouts, reference.readouts) << "cut " << cut << ", level " << simdLevelName (level);
            ASSERT_EQ (run.records.size(), reference.records.size()) << cut;
            for (size_t i = 0; i < run.records.size(); ++i)
            {
                EXPECT_EQ (run.records[i].blockIndex, reference.records[i].blockIndex);
                EXPECT_EQ (run.records[i].meanPower, reference.records[i].meanPower) << "cut " << cut << ", record " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, MeterPaths, ::testing::Values ("stereo", "surround_7_1_4"),
                          [] (const auto& testInfo) { return std::string (testInfo.param); });
