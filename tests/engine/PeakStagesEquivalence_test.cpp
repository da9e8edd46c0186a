// The vector peak stages against the plain per-sample form (library log10 and pow): outputs
// within 1e-7, GR readouts within 1e-4 dB; and the same bits at both vector widths and for
// every cut of the signal into calls.
#include "engine/DecibelMath.h"
#include "engine/SoftKneePeakStage.h"
#include "engine/StaticSoftKneeStage.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <random>

namespace
{
// The grip stage as plainly written, one sample at a time.
struct PlainGrip
{
    // Only the first four values are given at construction, so the envelope s and the maximum m
    // start at zero. Both carry on from sample to sample, so one instance must see the whole
    // signal once and in order.
    double threshold, width, attackPole, releasePole, s = 0.0, m = 0.0;

    // Works in place: each sample goes through detection, knee, smoothing and gain before the next
    // is looked at. The gain applied to a sample therefore already contains that sample's own
    // level.
    void process (std::vector<std::vector<double>>& x, std::vector<double>& gr)
    {
        for (size_t i = 0; i < x[0].size(); ++i)
        {
            // The detector takes the largest magnitude over the channels before any of them is
            // scaled, so one gain serves the whole frame and the balance between channels is kept.
            double d = 0.0;
            for (auto& channel : x)
                d = std::max (d, std::abs (channel[i]));
            const double level = decibelsFloor150 (d);
            // Below the knee the target reduction stays 0. With threshold -7 and width 1.2, a
            // level of -7 gives 0.6 * 0.6 / 2.4 = 0.15 dB, and at the knee top, -6.4, both
            // formulas give 0.6 dB, so the curve has no step.
            double g = 0.0;
            if (level >= threshold + width / 2.0)
                g = level - threshold;
            else if (level > threshold - width / 2.0)
                g = (level - threshold + width / 2.0) * (level - threshold + width / 2.0) / (2.0 * width);
            // The pole is the share of the old state that is kept, so a larger pole is slower.
            // From s = 0 toward g = 6 with an attack pole of 0.77, the first sample reaches 6 - 6
            // * 0.77 = 1.38 dB.
            s = std::max (g + (s - g) * (g > s ? attackPole : releasePole), 0.0);
            // The readout holds the envelope even when it is too small to be applied below, so gr
            // can be above zero on a sample that passes unchanged.
            gr[i] = s;
            if (s > 0.001)
            {
                // The maximum is updated only where a gain is applied, so an envelope that stays
                // at or below 0.001 dB leaves m at zero.
                for (auto& channel : x)
                    channel[i] *= gainOfNegativeDb (s);
                m = std::max (m, s);
            }
        }
    }
};

// Limits each sample by its own level, with no memory and no link between channels, and returns
// the largest reduction it applied. It changes x in place.
double plainCeiling (std::vector<std::vector<double>>& x, double threshold)
{
    double m = 0.0;
    for (auto& channel : x)
        for (auto& v : channel)
        {
            const double a = std::abs (v);
            const double level = decibelsFloor150 (a);
            // Samples under 1e-20, and those at or below the knee bottom 0.1 dB under the
            // threshold, keep their exact value.
            if (a < 1e-20 || level <= threshold - 0.1)
                continue;
            // The factor 2.5 is 1 / (2 * 0.2) for the 0.2 dB knee. At the threshold the reduction
            // is 0.1 * 0.1 * 2.5 = 0.025 dB; at the knee top it is 0.2 * 0.2 * 2.5 = 0.1 dB, the
            // same as level minus threshold there.
            const double r = level >= threshold + 0.1 ? level - threshold : (level - (threshold - 0.1)) * (level - (threshold - 0.1)) * 2.5;
            if (r > 0.0)
            {
                v *= gainOfNegativeDb (r);
                m = std::max (m, r);
            }
        }
    return m;
}

// Sines plus noise with bursts from silence to +8 dBFS, the channels at different levels.
std::vector<std::vector<double>> programme (int channels, size_t length, uint32_t seed)
{
    // A fixed seed makes the signal repeatable, so a failing sample index can be found again on
    // the next run.
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<std::vector<double>> x ((size_t) channels, std::vector<double> (length));
    for (int c = 0; c < channels; ++c)
        for (size_t i = 0; i < length; ++i)
        {
            // The exponent is 2, 4 or 6 depending on the channel, so the bursts differ in shape.
            // It has to be a whole number because the sine goes negative, and pow of a negative
            // base with a fractional exponent gives NaN. The peak of 2.5 is about +8 dBFS, and a
            // burst recurs every 3000 samples.
            const double burst = 2.5 * std::pow (std::sin (3.14159 * (double) i / 3000.0), 2.0 * (1 + c % 3));
            x[(size_t) c][i] = burst * (0.6 * std::sin (0.003 * (double) (i * (size_t) (c + 1))) + 0.4 * uniform (random));
        }
    // This overwrites channel 0 only. In the mono case it is the whole detector input, so the
    // floor of the level conversion is reached there.
    for (size_t i = 0; i < 200; ++i)
        x[0][i] = i % 2 == 0 ? 0.0 : 1e-25; // silence and samples below 1e-20
    return x;
}

struct StageRun
{
    std::vector<std::vector<double>> out;
    std::vector<float> gr;
    float gripMaximum = 0.0f, ceilingMaximum = 0.0f;
    double followerState = 0.0;
    // Stays true in runs that do not share the detector, so the caller may check it after either
    // kind of run.
    bool followerMatches = true;
};

// shareDetector: the caller takes the channel maximum and has the grip stage run a follower
// on it in place (as the engine does); the stage must limit exactly as when it detects itself.
StageRun runStages (const std::vector<std::vector<double>>& input, float grip, float ceiling, int cut, SimdLevel level,
                    bool shareDetector = false)
{
    const int channels = (int) input.size();
    const int length = (int) input[0].size();
    std::vector<int> measured ((size_t) channels);
    // Every channel is listed as measured, which matches the plain form, where the detector looks
    // at all of them.
    std::iota (measured.begin(), measured.end(), 0);
    SoftKneePeakStage gripStage;
    gripStage.prepare (384000.0, measured);
    gripStage.setGrip (grip, ceiling);
    gripStage.setSimdLevel (level);
    StaticSoftKneeStage ceilingStage;
    ceilingStage.setThreshold (ceiling);
    ceilingStage.setSimdLevel (level);

    StageRun run;
    // The copy only gives the output its shape; the loop below overwrites every sample of it.
    run.out = input;
    run.gr.resize ((size_t) length);
    juce::AudioBuffer<double> block (channels, cut);
    for (int start = 0; start < length; start += cut)
    {
        // The last piece is shorter when the cut does not divide the length: 12000 samples at 4096
        // give 4096, 4096 and 3808.
        const int n = std::min (cut, length - start);
        for (int c = 0; c < channels; ++c)
            std::memcpy (block.getWritePointer (c), input[(size_t) c].data() + start, sizeof (double) * (size_t) n);
        if (shareDetector)
        {
            // The maximum must be taken before the grip stage runs, because that stage scales the
            // block in place.
            std::vector<double> detector ((size_t) n, 0.0);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    detector[(size_t) i] = std::max (detector[(size_t) i], std::abs (block.getSample (c, i)));
            // The copy is there for its size: the reference follower writes its output into it and
            // reads the untouched detector. This has to happen before the stage runs, since the
            // second follower overwrites the detector with its own result.
            auto expectedFollower = detector;
            DetectorFollower reference { expectedFollower.data(), 0.1, 0.001, run.followerState };
            followDetector (level, reference, detector.data(), n);
            // Both followers start from the same carried state, and this one has the detector
            // itself as its output buffer.
            DetectorFollower follower { detector.data(), 0.1, 0.001, run.followerState };
            gripStage.process (block, n, run.gr.data() + start, detector.data(), &follower);
            // The state is handed to the next piece, so the follower runs on across the cuts as it
            // would over one long call.
            run.followerState = follower.state;
            // One mismatch in any piece keeps the flag false for the rest of the run. The
            // comparison is exact, with no tolerance.
            run.followerMatches = run.followerMatches && detector == expectedFollower && follower.state == reference.state;
        }
        else
        {
            gripStage.process (block, n, run.gr.data() + start);
        }
        // The ceiling stage works on what the grip stage left in the block, the order the plain
        // form uses too.
        ceilingStage.process (block, n);
        for (int c = 0; c < channels; ++c)
            std::memcpy (run.out[(size_t) c].data() + start, block.getReadPointer (c), sizeof (double) * (size_t) n);
    }
    // Both maxima are read once after the last piece, so they cover the whole signal and not just
    // the final call.
    run.gripMaximum = gripStage.getMaxGainReduction();
    run.ceilingMaximum = ceilingStage.getMaxGainReduction();
    return run;
}

struct EquivalenceCase
{
    const char* name;
    int channels;
    float grip, ceilingDb;
};

class PeakStagesEquivalence : public ::testing::TestWithParam<EquivalenceCase>
{};
} // namespace

TEST_P (PeakStagesEquivalence, VectorFormStaysWithinBoundsOfThePlainForm)
{
    // The plain result is worked out once and serves as the yardstick for every path.
    const auto& c = GetParam();
    const auto input = programme (c.channels, 12000, 3);

    auto expected = input;
    std::vector<double> expectedGr (input[0].size());
    const double rate = 384000.0;
    // Threshold, knee width and the two poles are derived from the grip here, apart from the
    // stage's own arithmetic. Grip 0.5 under a -1 dB ceiling gives a -4 dB threshold, a 3 dB knee
    // and a 27.5 ms release; the attack is 0.01 ms, or 3.84 samples at 384 kHz.
    PlainGrip plain { (double) c.ceilingDb - 6.0 * (double) c.grip, 6.0 * (0.8 - 0.6000000000000001 * (double) c.grip),
                      std::exp (-1.0 / (rate * 0.01 * 0.001)), std::exp (-1.0 / ((50.0 - 45.0 * (double) c.grip) * rate * 0.001)) };
    plain.process (expected, expectedGr);
    const double ceilingMaximum = plainCeiling (expected, (double) c.ceilingDb);

    // Without a clear reduction both forms could agree simply by passing the input through.
    EXPECT_GT (plain.m, 1.0) << "the signal drives the grip stage";

    // Each path may round differently from the plain form (the wider ones fuse multiplies and
    // adds) but stays within the bounds; within a path, every cut gives the same bits.
    for (auto level : testing_support::runnableSimdLevels())
    {
        // The reference of each path is made with that same path, so the bit comparison below does
        // not mix roundings of different paths.
        const auto reference = runStages (input, c.grip, c.ceilingDb, 4096, level);
        for (size_t ch = 0; ch < input.size(); ++ch)
            for (size_t i = 0; i < input[0].size(); ++i)
                ASSERT_NEAR (reference.out[ch][i], expected[ch][i], 1e-7) << "channel " << ch << ", sample " << i;
        for (size_t i = 0; i < expectedGr.size(); ++i)
            ASSERT_NEAR (reference.gr[i], expectedGr[i], 1e-4) << i;
        EXPECT_NEAR (reference.gripMaximum, plain.m, 1e-4);
        EXPECT_NEAR (reference.ceilingMaximum, ceilingMaximum, 1e-4);

        // Pieces of 1 and 3 samples are shorter than a vector of four doubles, and 255, 256 and
        // 257 sit on both sides of a power of two. A cut of 4096 without sharing repeats the
        // reference run and shows that the result is repeatable.
        for (int cut : { 1, 3, 255, 256, 257, 4096 })
            for (bool share : { false, true })
            {
                const auto run = runStages (input, c.grip, c.ceilingDb, cut, level, share);
                EXPECT_TRUE (run.followerMatches) << cut;
                for (size_t ch = 0; ch < input.size(); ++ch)
                    ASSERT_EQ (std::memcmp (run.out[ch].data(), reference.out[ch].data(), sizeof (double) * input[0].size()), 0)
                        << "channel " << ch << ", cut " << cut << ", level " << simdLevelName (level);
                // Comparing bytes is stricter than comparing values: it also tells +0 from -0.
                ASSERT_EQ (std::memcmp (run.gr.data(), reference.gr.data(), sizeof (float) * run.gr.size()), 0) << cut;
                EXPECT_EQ (run.gripMaximum, reference.gripMaximum);
                EXPECT_EQ (run.ceilingMaximum, reference.ceilingMaximum);
            }
    }
}

// The thresholds come out at -1, -4, -6.3 and -13.2 dB and the knees at 4.8, 3, 1.2 and 4.08 dB,
// so both ends of the grip range and two points between are covered.
INSTANTIATE_TEST_SUITE_P (Cases, PeakStagesEquivalence,
                          ::testing::Values (EquivalenceCase { "mono_grip0", 1, 0.0f, -1.0f },
                                             EquivalenceCase { "stereo_grip50", 2, 0.5f, -1.0f },
                                             EquivalenceCase { "twelve_grip100", 12, 1.0f, -0.3f },
                                             EquivalenceCase { "five_grip20_lowCeiling", 5, 0.2f, -12.0f }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The grip kernel's envelope with an attack slower than its release (which the stage itself
// never configures) steps with the other choice of candidate; it still follows the plain
// one-pole within the bounds on every path.
TEST (PeakStagesEquivalence, SlowAttackEnvelopeStaysWithinBoundsOfThePlainForm)
{
    const auto input = programme (2, 6000, 5);
    auto expected = input;
    std::vector<double> expectedGr (input[0].size());
    // An attack pole of 0.9995 has a time constant of about 2000 samples, the release pole of 0.99
    // about 100, so the envelope climbs slowly and drops fast.
    PlainGrip plain { -6.0, 3.0, 0.9995, 0.99 };
    plain.process (expected, expectedGr);
    EXPECT_GT (plain.m, 1.0);

    for (auto level : testing_support::runnableSimdLevels())
    {
        auto out = input;
        // The pointers lead into the copy, which the kernel limits in place; the input stays
        // intact for the next path.
        double* channels[] = { out[0].data(), out[1].data() };
        GripRun run { channels, 2, -6.0, 3.0, 0.9995, 0.99, 0.0, 0.0 };
        std::vector<float> gr (input[0].size());
        // One run object goes through all chunks and its maximum is read after the last. The
        // channel pointers stay at the signal's beginning because start is passed separately,
        // while the readout pointer is advanced by hand.
        for (int start = 0; start < (int) gr.size(); start += GripRun::chunkLength)
            limitGripChunk (level, run, start, std::min (GripRun::chunkLength, (int) gr.size() - start), gr.data() + start);
        for (size_t i = 0; i < gr.size(); ++i)
        {
            ASSERT_NEAR (gr[i], expectedGr[i], 1e-4) << i;
            for (size_t c = 0; c < 2; ++c)
                ASSERT_NEAR (out[c][i], expected[c][i], 1e-7) << c << " " << i;
        }
        EXPECT_NEAR (run.maximum, plain.m, 1e-4);
    }
}

namespace
{
struct FollowerCase
{
    const char* name;
    // These are weights of the input, the reverse of the poles in PlainGrip: 1 takes the input at
    // once and 0 holds the state. With a state of 0.3, an input of 0.9 and a weight of 0.5 the
    // next state is 0.6.
    double attack, release;
};

class DetectorFollowerPaths : public ::testing::TestWithParam<FollowerCase>
{};
} // namespace

// The detector follower on each path: on the plain one the plain recursion's bits; on the wider
// ones a weighted mean of the state and the input, so each value lies between the two (poles 1
// and 0 take and hold exactly), within 1e-12 of the plain recursion.
TEST_P (DetectorFollowerPaths, WeighsStateAndInputAsThePlainRecursionDoes)
{
    const auto& c = GetParam();
    std::vector<double> x (6000);
    for (size_t i = 0; i < x.size(); ++i)
    {
        // Each section lasts 500 samples, so the four of them come round three times and the
        // follower meets every change of level more than once.
        const size_t phase = (i / 500) % 4; // a loud burst, a quiet one, silence, a steady level
        x[i] = phase == 0 ? 0.9 + 0.5 * std::sin (0.07 * (double) i) : phase == 1 ? 1e-6 * (double) (i % 13)
                                                                   : phase == 2   ? 0.0
                                                                                  : 0.25;
    }
    std::vector<double> plain (x.size());
    double state = 0.3;
    for (size_t i = 0; i < x.size(); ++i)
    {
        state += (x[i] - state) * (x[i] > state ? c.attack : c.release);
        plain[i] = state;
    }

    for (auto level : testing_support::runnableSimdLevels())
    {
        std::vector<double> out (x.size());
        DetectorFollower follower { out.data(), c.attack, c.release, 0.3 };
        followDetector (level, follower, x.data(), (int) x.size());
        // The returned state must equal the last output, or a following call would not resume
        // where this one ended.
        EXPECT_EQ (follower.state, out.back());
        // The bounds use the path's own preceding output, beginning with the initial state,
        // because the weighted mean was formed from that value and not from the plain one.
        double previous = 0.3;
        for (size_t i = 0; i < x.size(); ++i)
        {
            if (level == SimdLevel::plain)
                ASSERT_EQ (out[i], plain[i]) << i;
            else
            {
                ASSERT_GE (out[i], std::min (previous, x[i])) << simdLevelName (level) << " " << i;
                ASSERT_LE (out[i], std::max (previous, x[i])) << simdLevelName (level) << " " << i;
                // The tolerance is relative, so it still means something after a silence has taken
                // the state down by many decades; at 0.25 it is 2.5e-13.
                ASSERT_NEAR (out[i], plain[i], 1e-12 * plain[i]) << simdLevelName (level) << " " << i;
            }
            previous = out[i];
        }
    }
}

// With weights 1 and 0 the follower becomes a running maximum. The slowAttack case falls faster
// than it rises, which is the reverse of the first case.
INSTANTIATE_TEST_SUITE_P (Poles, DetectorFollowerPaths,
                          ::testing::Values (FollowerCase { "slopeDetectorAt384k", 0.026, 0.00052 },
                                             FollowerCase { "takeAndHold", 1.0, 0.0 },
                                             FollowerCase { "evenPoles", 0.5, 0.5 },
                                             FollowerCase { "slowAttack", 0.002, 0.9 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
