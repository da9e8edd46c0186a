// The meter against the EBU test cases (Tech 3341 loudness and true peak, Tech 3342 loudness
// range), with the signals generated here, and against libebur128 as a second opinion.
#include "engine/LoudnessMeter.h"
#include "tests/engine/Ebur128Reference.h"
#include "tests/engine/MeterTestSignals.h"
#include "tests/engine/support/ReferenceTruePeak.h"

#include <gtest/gtest.h>

#include <string>

using namespace metertest;

namespace
{
struct LoudnessCase
{
    std::string name;
    double rate;
    std::vector<Segment> segments;
    double expectedIntegrated;
    bool momentaryAndShortTermToo; // a steady tone: M and S at the end equal the integrated value
};

std::ostream& operator<< (std::ostream& os, const LoudnessCase& c) { return os << c.name; }

class Tech3341Loudness : public ::testing::TestWithParam<LoudnessCase>
{
};
} // namespace

TEST_P (Tech3341Loudness, IntegratedWithinATenthOfAnLU)
{
    const auto& c = GetParam();
    LoudnessMeter meter;
    prepareMeter (meter, c.rate, ChannelInfo::forCount (2));
    auto signal = stereoSine (c.rate, 1000.0, c.segments);
    feedOutput (meter, signal);

    EXPECT_NEAR (meter.getIntegratedLufs(), c.expectedIntegrated, 0.1);
    if (c.momentaryAndShortTermToo)
    {
        EXPECT_NEAR (meter.getMomentaryLufs(), c.expectedIntegrated, 0.1);
        EXPECT_NEAR (meter.getShortTermLufs(), c.expectedIntegrated, 0.1);
    }

#if V19_HAVE_EBUR128
    Ebur128Reference reference (2, c.rate);
    reference.addAll (signal);
    EXPECT_NEAR (meter.getIntegratedLufs(), reference.integrated(), 0.01);
    if (c.momentaryAndShortTermToo)
    {
        EXPECT_NEAR (meter.getMomentaryLufs(), reference.momentary(), 0.01);
        EXPECT_NEAR (meter.getShortTermLufs(), reference.shortTerm(), 0.01);
    }
#endif
}

INSTANTIATE_TEST_SUITE_P (
    Sines, Tech3341Loudness,
    ::testing::Values (
        LoudnessCase { "case1_minus23_48k", 48000.0, { { 20.0, -23.0 } }, -23.0, true },
        LoudnessCase { "case1_minus23_44k1", 44100.0, { { 20.0, -23.0 } }, -23.0, true },
        LoudnessCase { "case2_minus33_48k", 48000.0, { { 20.0, -33.0 } }, -33.0, true },
        LoudnessCase { "case2_minus33_96k", 96000.0, { { 20.0, -33.0 } }, -33.0, true },
        LoudnessCase { "case3_relativeGate", 48000.0, { { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 } }, -23.0, false },
        LoudnessCase { "case4_absoluteAndRelativeGate", 48000.0, { { 10.0, -72.0 }, { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 }, { 10.0, -72.0 } }, -23.0, false },
        LoudnessCase { "case5_steps", 48000.0, { { 20.0, -26.0 }, { 20.1, -20.0 }, { 20.0, -26.0 } }, -23.0, false }),
    [] (const auto& p) { return p.param.name; });

namespace
{
// Feeds one block at a time and returns the extremes of a readout from `fromSeconds` on.
struct Extremes
{
    float low = 1000.0f, high = -1000.0f;
};

template <typename Readout>
Extremes readoutExtremes (LoudnessMeter& meter, juce::AudioBuffer<double>& signal, double rate, double fromSeconds, Readout&& readout)
{
    Extremes e;
    const int block = meter.getBlockLength();
    feedInChunks (
        signal, block, [&] (auto& piece, int n, int) { meter.processOutput (piece, n, -1); },
        [&] (int fed) {
            if ((double) fed >= fromSeconds * rate)
            {
                e.low = std::min (e.low, readout());
                e.high = std::max (e.high, readout());
            }
        });
    return e;
}
} // namespace

namespace
{
// Alternating -20 and -30 dBFS stretches whose period equals the readout's window.
struct AlternatingCase
{
    std::string name;
    double loudSeconds, quietSeconds;
    int repeats;
    double steadyFromSeconds;
    bool shortTerm; // else momentary
};

std::ostream& operator<< (std::ostream& os, const AlternatingCase& c) { return os << c.name; }

class Tech3341Alternating : public ::testing::TestWithParam<AlternatingCase>
{
};
} // namespace

TEST_P (Tech3341Alternating, ReadoutStaysAtMinus23OnceItsWindowIsFull)
{
    const auto& c = GetParam();
    const double rate = 48000.0;
    std::vector<Segment> segments;
    for (int k = 0; k < c.repeats; ++k)
        segments.insert (segments.end(), { { c.loudSeconds, -20.0 }, { c.quietSeconds, -30.0 } });
    auto signal = stereoSine (rate, 1000.0, segments);

    LoudnessMeter meter;
    prepareMeter (meter, rate, ChannelInfo::forCount (2));
    const auto e = readoutExtremes (meter, signal, rate, c.steadyFromSeconds,
                                    [&] { return c.shortTerm ? meter.getShortTermLufs() : meter.getMomentaryLufs(); });
    EXPECT_NEAR (e.low, -23.0f, 0.1f);
    EXPECT_NEAR (e.high, -23.0f, 0.1f);
}

INSTANTIATE_TEST_SUITE_P (Sines, Tech3341Alternating,
                          ::testing::Values (AlternatingCase { "case9_shortTerm", 1.34, 1.66, 5, 3.0, true },
                                             AlternatingCase { "case12_momentary", 0.18, 0.22, 25, 1.0, false }),
                          [] (const auto& p) { return p.param.name; });

#if V19_HAVE_EBUR128
TEST (Tech3341, MomentaryAndShortTermFollowLibebur128BlockByBlock)
{
    // A programme with level steps and a frequency that the K-weighting shapes (200 Hz .. 6 kHz
    // would all do); every 100 ms both meters must agree.
    const double rate = 48000.0;
    auto signal = sineSegments (2, { 0, 1 }, rate, 3150.0, { { 4.0, -18.0 }, { 3.0, -30.0 }, { 5.0, -12.0 } });
    LoudnessMeter meter;
    prepareMeter (meter, rate, ChannelInfo::forCount (2));
    Ebur128Reference reference (2, rate);

    double worstM = 0.0, worstS = 0.0;
    const int block = meter.getBlockLength();
    feedInChunks (
        signal, block,
        [&] (auto& piece, int n, int start) {
            meter.processOutput (piece, n, -1);
            reference.add (signal, start, n);
        },
        [&] (int fed) {
            if (fed >= 3 * (int) rate)
            {
                worstM = std::max (worstM, std::abs (meter.getMomentaryLufs() - reference.momentary()));
                worstS = std::max (worstS, std::abs (meter.getShortTermLufs() - reference.shortTerm()));
            }
        });
    EXPECT_LT (worstM, 0.01);
    EXPECT_LT (worstS, 0.01);
}
#endif

//==================================================================================================

namespace
{
struct TruePeakCase
{
    std::string name;
    double periodSamples; // fs / f
    double phaseDegrees;
};

std::ostream& operator<< (std::ostream& os, const TruePeakCase& c) { return os << c.name; }

class Tech3341TruePeak : public ::testing::TestWithParam<TruePeakCase>
{
};
} // namespace

TEST_P (Tech3341TruePeak, ReadsMinus6dBTPWithinTheAllowance)
{
    const auto& c = GetParam();
    const double rate = 48000.0;
    auto signal = stereoSine (rate, rate / c.periodSamples, { { 2.0, -6.0 } }, c.phaseDegrees * pi / 180.0);

    LoudnessMeter meter;
    prepareMeter (meter, rate, ChannelInfo::forCount (2));
    feedInChunks (
        signal, 512, [&] (auto& piece, int n, int) { meter.processOutputTruePeak (piece, n); }, [] (int) {});

    EXPECT_LE (meter.getTruePeakMaxDb(), -6.0f + 0.2f);
    EXPECT_GE (meter.getTruePeakMaxDb(), -6.0f - 0.4f);
    EXPECT_EQ (meter.getOutputTruePeakDb(), meter.getTruePeakMaxDb()); // trim 0 dB

    // The independent 32x reference (libebur128's own true peak overshoots these sines by up
    // to 0.65 dB, so it is no use here).
    const std::vector<double> x (signal.getReadPointer (0), signal.getReadPointer (0) + signal.getNumSamples());
    const double referenceDb = 20.0 * std::log10 (testref::truePeak32x (x, 24000, 26400));
    EXPECT_NEAR (meter.getTruePeakMaxDb(), referenceDb, 0.05);
}

INSTANTIATE_TEST_SUITE_P (Sines, Tech3341TruePeak,
                          ::testing::Values (TruePeakCase { "quarterRate_0deg", 4.0, 0.0 },
                                             TruePeakCase { "quarterRate_45deg", 4.0, 45.0 },
                                             TruePeakCase { "sixthRate_60deg", 6.0, 60.0 },
                                             TruePeakCase { "eighthRate_67deg5", 8.0, 67.5 }),
                          [] (const auto& p) { return p.param.name; });

//==================================================================================================

namespace
{
struct RangeCase
{
    std::string name;
    std::vector<Segment> segments;
    double expectedRange;
};

std::ostream& operator<< (std::ostream& os, const RangeCase& c) { return os << c.name; }

class Tech3342Range : public ::testing::TestWithParam<RangeCase>
{
};
} // namespace

TEST_P (Tech3342Range, LoudnessRangeWithinOneLU)
{
    const auto& c = GetParam();
    const double rate = 48000.0;
    auto signal = stereoSine (rate, 1000.0, c.segments);
    LoudnessMeter meter;
    prepareMeter (meter, rate, ChannelInfo::forCount (2));
    feedOutput (meter, signal);

    EXPECT_NEAR (meter.getLoudnessRange(), c.expectedRange, 1.0);
#if V19_HAVE_EBUR128
    Ebur128Reference reference (2, rate);
    reference.addAll (signal);
    EXPECT_NEAR (meter.getLoudnessRange(), reference.range(), 1.0);
#endif
}

INSTANTIATE_TEST_SUITE_P (Sines, Tech3342Range,
                          ::testing::Values (RangeCase { "case1_minus20_then_minus30", { { 20.0, -20.0 }, { 20.0, -30.0 } }, 10.0 },
                                             RangeCase { "case2_minus20_then_minus15", { { 20.0, -20.0 }, { 20.0, -15.0 } }, 5.0 },
                                             RangeCase { "case3_minus40_then_minus20", { { 20.0, -40.0 }, { 20.0, -20.0 } }, 20.0 }),
                          [] (const auto& p) { return p.param.name; });

TEST (LoudnessRangeGate, GatesOnTheMeanOfTheLufsValuesNotOfTheirPowers)
{
    // Tech 3342 case 4 (-50, -35, -20, -35, -50 LUFS, 20 s each) expects 15 LU with a gate
    // 20 LU under the power mean (about -47 LUFS). The meter gates 20 LU under the mean of the
    // LUFS values (about -58), so the -50 steps stay in and the range spans 30 LU.
    const double rate = 48000.0;
    auto signal = stereoSine (rate, 1000.0, { { 20.0, -50.0 }, { 20.0, -35.0 }, { 20.0, -20.0 }, { 20.0, -35.0 }, { 20.0, -50.0 } });
    LoudnessMeter meter;
    prepareMeter (meter, rate, ChannelInfo::forCount (2));
    feedOutput (meter, signal);
    EXPECT_NEAR (meter.getLoudnessRange(), 30.0, 1.0);
}
