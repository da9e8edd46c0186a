// Every reset target, the full resets, and the hand-over of resets from other threads: holders
// and readouts change at once, the audio thread's lists at its next process call.
#include "engine/LoudnessMeter.h"
#include "tests/engine/MeterTestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

using namespace metertest;

namespace
{
using Readout = std::function<float (const LoudnessMeter&)>;

const std::map<std::string, Readout>& readouts()
{
    static const std::map<std::string, Readout> all {
        { "M", [] (const LoudnessMeter& m) { return m.getMomentaryLufs(); } },
        { "S", [] (const LoudnessMeter& m) { return m.getShortTermLufs(); } },
        { "I", [] (const LoudnessMeter& m) { return m.getIntegratedLufs(); } },
        { "LRA", [] (const LoudnessMeter& m) { return m.getLoudnessRange(); } },
        { "inS", [] (const LoudnessMeter& m) { return m.getInputShortTermLufs(); } },
        { "inI", [] (const LoudnessMeter& m) { return m.getInputIntegratedLufs(); } },
        { "TPmax", [] (const LoudnessMeter& m) { return m.getTruePeakMaxDb(); } },
        { "TPout", [] (const LoudnessMeter& m) { return m.getOutputTruePeakDb(); } },
        { "clip", [] (const LoudnessMeter& m) { return m.isClipClear() ? 0.0f : 1.0f; } },
        { "peak", [] (const LoudnessMeter& m) { return m.getSamplePeakDb(); } },
        { "lfe", [] (const LoudnessMeter& m) { return m.getLfePeakDb(); } },
        { "trim", [] (const LoudnessMeter& m) { return m.getTrimPeakDb(); } },
        { "inL", [] (const LoudnessMeter& m) { return m.getInputPeakLeftDb(); } },
        { "inR", [] (const LoudnessMeter& m) { return m.getInputPeakRightDb(); } },
        { "foldTP", [] (const LoudnessMeter& m) { return m.getFoldDownTruePeakDb(); } },
        { "corr", [] (const LoudnessMeter& m) { return m.getCorrelation(); } },
        { "GRsus", [] (const LoudnessMeter& m) { return m.getSustainedGainReductionDb(); } },
        { "GRpeak", [] (const LoudnessMeter& m) { return m.getPeakGainReductionDb(); } },
        { "GRmax", [] (const LoudnessMeter& m) { return m.getGainReductionMaxDb(); } },
        { "wet", [] (const LoudnessMeter& m) { return m.getMatchWetGainDb(); } },
    };
    return all;
}

// The value each readout has when nothing has been measured.
float emptyValue (const std::string& name)
{
    static const std::set<std::string> zeroWhenEmpty { "LRA", "clip", "GRsus", "GRpeak", "GRmax", "wet" };
    if (name == "corr")
        return 1.0f;
    return zeroWhenEmpty.count (name) ? 0.0f : -140.0f;
}

class MeterResets : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;

    void SetUp() override
    {
        const auto layout = juce::AudioChannelSet::create5point1();
        prepareMeter (meter, rate, ChannelInfo::forLayout (layout));
        // Louder than full scale on L so that the clip flag sets; R inverted for a correlation
        // below 1; a quieter input for Match; the LFE driven too.
        auto out = sineSegments (6, { 0, 2, 3, 4, 5 }, rate, 1000.0, { { 0.5, -20.0 }, { 3.5, -12.0 } });
        for (int i = 0; i < out.getNumSamples(); ++i)
            out.setSample (1, i, -0.5 * out.getSample (0, i));
        out.applyGain (0, 0, 4800, 24.0);
        auto in = sineSegments (6, { 0, 1, 2, 4, 5 }, rate, 1000.0, { { 4.0, -18.0 } });

        meter.setOutputTrimDb (-1.0f);
        juce::AudioBuffer<double> fold (6, 512);
        const auto map = makeFoldDownMap (layout);
        feedInChunks (
            out, 512,
            [&] (auto& piece, int n, int start) {
                auto inPiece = view (in, start, n);
                meter.processInput (inPiece, n);
                meter.processInputPeaks (inPiece, n);
                meter.processOutputTruePeak (piece, n);
                meter.processSamplePeaks (piece, n);
                meter.processSamplePeakAfterTrim (piece, n);
                meter.processOutput (piece, n, start);
                LoudnessMeter::foldDownTo51 (piece, fold, map, n);
                meter.processFoldDownTruePeak (fold, n);
                meter.processCorrelation (piece, n);
                meter.updateGainReductionHold (1.5f, 4.0f, n);
            },
            [] (int) {});
        ASSERT_TRUE (meter.captureMatch());
        for (const auto& [name, read] : readouts())
            ASSERT_NE (read (meter), emptyValue (name)) << name << " was not measured";
    }

    std::map<std::string, float> snapshot() const
    {
        std::map<std::string, float> values;
        for (const auto& [name, read] : readouts())
            values[name] = read (meter);
        return values;
    }

    // The audio thread's next calls, with no audio: they take any pending request.
    void nextAudioCall()
    {
        juce::AudioBuffer<double> none (6, 1);
        meter.processInput (none, 0);
        meter.processOutput (none, 0, -1);
    }

    // Only the listed readouts went to their empty values; everything else is as before.
    void expectOnlyEmptied (const std::map<std::string, float>& before, const std::set<std::string>& emptied,
                            const std::string& context)
    {
        for (const auto& [name, read] : readouts())
        {
            if (emptied.count (name))
                EXPECT_EQ (read (meter), emptyValue (name)) << context << ": " << name;
            else
                EXPECT_EQ (read (meter), before.at (name)) << context << ": " << name;
        }
    }

    LoudnessMeter meter;
};

struct TargetCase
{
    int target;
    std::set<std::string> emptied;
};
} // namespace

TEST_F (MeterResets, EachTargetResetsItsOwnStatisticOnly)
{
    const std::vector<TargetCase> cases {
        { MeterResetTarget::truePeakOut, { "TPmax", "TPout", "clip" } },
        { MeterResetTarget::samplePeak, { "peak" } },
        { MeterResetTarget::lfePeak, { "lfe" } },
        { MeterResetTarget::trimPeak, { "trim" } },
        { MeterResetTarget::gainReductionMax, { "GRmax" } },
        { MeterResetTarget::integrated, { "I", "inI", "inS" } },
        { MeterResetTarget::loudnessRange, { "LRA" } },
        { MeterResetTarget::foldDownTruePeak, { "foldTP" } },
    };
    for (const auto& c : cases)
    {
        SetUp();
        const auto before = snapshot();
        EXPECT_TRUE (meter.resetForTarget (c.target));
        expectOnlyEmptied (before, c.emptied, "at once, target " + std::to_string (c.target));
        nextAudioCall();
        expectOnlyEmptied (before, c.emptied, "after the audio call, target " + std::to_string (c.target));
    }

    SetUp();
    const auto before = snapshot();
    EXPECT_FALSE (meter.resetForTarget (MeterResetTarget::all)); // the processor's request
    nextAudioCall();
    expectOnlyEmptied (before, {}, "reset all is not the meter's");
}

TEST_F (MeterResets, IntegratedResetClearsTheGatingBlocksOnTheAudioThread)
{
    // After the reset only the new, much quieter programme counts; had the old gating blocks
    // survived, the relative gate would hold integrated near the old level. (The block ring is
    // not part of the reset, so a short silence first keeps the old level out of the new
    // gating blocks.)
    juce::AudioBuffer<double> silence (6, 4 * 4800);
    silence.clear();
    feedOutput (meter, silence);
    meter.resetIntegrated();
    EXPECT_EQ (meter.getIntegratedLufs(), -140.0f);
    EXPECT_FALSE (meter.hasBothIntegrated());

    meter.setActive (false); // the request is taken even while the meters rest
    nextAudioCall();
    meter.setActive (true);

    auto quiet = sineSegments (6, { 0, 1 }, rate, 1000.0, { { 5.0, -40.0 } });
    feedOutput (meter, quiet);
    EXPECT_NEAR (meter.getIntegratedLufs(), -40.0f, 0.25f); // the first gating blocks still hold the silence
}

TEST_F (MeterResets, LoudnessRangeResetEmptiesTheHistory)
{
    // One second after the reset the history holds one new value, so the range is 0; had the
    // old values survived, the update at that second would bring their spread back.
    meter.resetLoudnessRange();
    EXPECT_EQ (meter.getLoudnessRange(), 0.0f);
    auto steady = sineSegments (6, { 0, 1 }, rate, 1000.0, { { 1.5, -30.0 } });
    feedOutput (meter, steady);
    EXPECT_EQ (meter.getLoudnessRange(), 0.0f);
}

TEST_F (MeterResets, ResetAllKeepsCorrelationGainReductionHoldAndMatch)
{
    const auto before = snapshot();
    meter.resetAll();
    expectOnlyEmptied (before,
                       { "M", "S", "I", "LRA", "inS", "inI", "TPmax", "TPout", "clip", "peak", "lfe", "trim", "inL", "inR",
                         "foldTP", "GRmax" },
                       "reset all");
    EXPECT_EQ (meter.meanOfLastBlocksOut (30), 0.0);
    EXPECT_EQ (meter.meanOfLastBlocksIn (30), 0.0);
}

TEST_F (MeterResets, FullResetEmptiesEverything)
{
    meter.invalidateMatch();
    meter.reset();
    expectOnlyEmptied (
        {}, [] { std::set<std::string> all; for (const auto& r : readouts()) all.insert (r.first); return all; }(), "reset");
    EXPECT_FALSE (meter.isMatchInvalidated());
    EXPECT_EQ (meter.getMatchDriftReference(), 0.0f);
    EXPECT_EQ (meter.pendingGroupRecordCount(), 0);
}

TEST_F (MeterResets, StoringEmptyReadoutsLeavesTheAudioStateForTheNextResetAll)
{
    meter.storeEmptyReadouts();
    for (const auto& name : { "M", "S", "I", "LRA", "inS", "inI", "TPmax", "peak", "lfe", "trim", "inL", "inR", "foldTP", "GRmax", "clip" })
        EXPECT_EQ (readouts().at (name) (meter), emptyValue (name)) << name;
    EXPECT_GT (meter.meanOfLastBlocksOut (30), 0.0); // the ring is the audio thread's
}

TEST_F (MeterResets, ResetsFromAnotherThreadWhileAudioRuns)
{
    // The editor's resets race the audio thread. Nothing but atomics is shared, so this must
    // stay sound (and clean under the sanitizers), and once both stop the readouts are valid.
    auto signal = sineSegments (6, { 0, 1, 2, 4, 5 }, rate, 1000.0, { { 2.0, -18.0 } });
    std::atomic<bool> running { true };
    std::thread editor ([&] {
        int target = 0;
        while (running.load())
        {
            meter.resetForTarget (target);
            target = (target + 1) % 8;
            meter.captureMatch();
            (void) meter.getIntegratedLufs();
        }
    });
    for (int pass = 0; pass < 3; ++pass)
        feedInChunks (
            signal, 256,
            [&] (auto& piece, int n, int start) {
                meter.processInput (piece, n);
                meter.processOutput (piece, n, start);
                meter.processOutputTruePeak (piece, n);
                meter.processSamplePeaks (piece, n);
            },
            [] (int) {});
    running = false;
    editor.join();

    nextAudioCall();
    feedOutput (meter, signal);
    EXPECT_NEAR (meter.getShortTermLufs(), -18.0f + 10.0f * std::log10 (5.0f / 2.0f), 0.05f); // five channels
    EXPECT_GE (meter.getLoudnessRange(), 0.0f);
}
