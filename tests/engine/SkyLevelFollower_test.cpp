#include <gtest/gtest.h>
#include "engine/SkyLevelFollower.h"
#include "tests/support/SimdLevels.h"

#include <cmath>
#include <complex>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;

juce::AudioBuffer<double> constant (int channels, int samples, double value)
{
    juce::AudioBuffer<double> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, samples);
    return b;
}

juce::AudioBuffer<double> sine (int channels, int samples, double rate, double hz, double amplitude)
{
    juce::AudioBuffer<double> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, amplitude * std::sin (twoPi * hz * i / rate));
    return b;
}

ChannelInfo measuring (std::vector<int> measured, int count)
{
    ChannelInfo info = ChannelInfo::forCount (count);
    info.measuredChannels = std::move (measured);
    info.measuredCount = (int) info.measuredChannels.size();
    return info;
}
} // namespace

TEST (SkyLevelFollower, ConstructorValues)
{
    SkyLevelFollower f;
    EXPECT_EQ (f.getSampleRate(), 48000.0);
    EXPECT_EQ (f.getChannelWeight(), 0.5);
    EXPECT_TRUE (f.getChannelList().empty());
    EXPECT_EQ (f.getTau(), 1.0);
    EXPECT_EQ (f.getTauTarget(), 1.0);
    EXPECT_EQ (f.getWindowCoefficient(), 1.0 - std::exp (-1.0 / 48000.0));
    EXPECT_EQ (f.get50msCoefficient(), 1.0 - std::exp (-1.0 / 2400.0));
    EXPECT_EQ (f.getFallRate(), 1.0 - std::exp (-0.01));
    EXPECT_EQ (f.getRiseRate(), 1.0 - std::exp (-0.0025));
    EXPECT_EQ (f.getLoudness(), (float) -140.691);
    EXPECT_EQ (f.getLevelDb(), -140.0f);
    EXPECT_FALSE (f.isGateOpen());
}

TEST (SkyLevelFollower, WeightIsOneOverMeasuredChannels)
{
    struct Case
    {
        const char* name;
        juce::AudioChannelSet set;
        std::vector<int> list;
        double weight;
    };
    for (const auto& c : std::vector<Case> { { "mono", juce::AudioChannelSet::mono(), { 0 }, 1.0 },
                                             { "stereo", juce::AudioChannelSet::stereo(), { 0, 1 }, 0.5 },
                                             { "5.1", juce::AudioChannelSet::create5point1(), { 0, 1, 2, 4, 5 }, 0.2 },
                                             { "none", juce::AudioChannelSet::disabled(), {}, 0.0 } })
    {
        SkyLevelFollower f;
        f.prepare (48000.0, ChannelInfo::forLayout (c.set));
        EXPECT_EQ (f.getChannelList(), c.list) << c.name;
        EXPECT_EQ (f.getChannelWeight(), c.weight) << c.name;
    }
}

// No measured channels: nothing is measured, so the gate stays shut whatever comes in.
TEST (SkyLevelFollower, NoMeasuredChannelsStaysSilent)
{
    SkyLevelFollower f;
    f.prepare (48000.0, ChannelInfo::forCount (0));
    const auto loud = constant (2, 4800, 0.9);
    f.process (loud, 0, loud.getNumSamples());
    EXPECT_EQ (f.getKMean(), 0.0);
    EXPECT_EQ (f.get50msMean(), 0.0);
    EXPECT_EQ (f.getLoudness(), (float) -140.691);
    EXPECT_EQ (f.getLevelDb(), -140.0f);
    EXPECT_FALSE (f.isGateOpen());
}

// The 50 ms mean is unweighted: from silence, n samples of DC x give x^2 w (1 - (1 - c)^n).
TEST (SkyLevelFollower, FiftyMillisecondMeanOfDirectCurrent)
{
    struct Case
    {
        const char* name;
        int channels;
        std::vector<int> list;
        double expectedPower;
    };
    for (const auto& c : std::vector<Case> { { "mono", 1, { 0 }, 0.25 },
                                             { "stereo, both", 2, { 0, 1 }, 0.25 },
                                             { "mono buffer, second listed channel missing", 1, { 0, 3 }, 0.125 } })
    {
        SkyLevelFollower f;
        f.prepare (48000.0, measuring (c.list, c.channels));
        const auto dc = constant (c.channels, 2400, 0.5);
        f.process (dc, 0, 2400);
        const double coefficient = 1.0 - std::exp (-1.0 / 2400.0);
        EXPECT_NEAR (f.get50msMean(), c.expectedPower * (1.0 - std::pow (1.0 - coefficient, 2400)), 1e-12) << c.name;
        // K-weighting blocks DC: the loudness mean only saw the start-up transient.
        EXPECT_LT (f.getKMean(), 0.01 * f.get50msMean()) << c.name;
    }
}

TEST (SkyLevelFollower, ConsumesOnlyTheGivenRangeOfExistingSamples)
{
    SkyLevelFollower a, b;
    a.prepare (48000.0, ChannelInfo::forCount (2));
    b.prepare (48000.0, ChannelInfo::forCount (2));
    const auto s = sine (2, 1000, 48000.0, 440.0, 0.5);
    a.process (s, 0, 300);
    a.process (s, 300, 0);
    a.process (s, 300, 700);
    b.process (s, 0, 1000);
    EXPECT_EQ (a.getKMean(), b.getKMean());
    EXPECT_EQ (a.get50msMean(), b.get50msMean());

    a.process (s, 900, 500); // runs past the end: only 100 samples exist
    b.process (s, 900, 100);
    EXPECT_EQ (a.getKMean(), b.getKMean());
}

// |H(f)|^2 of the follower's curve, from the filter's own coefficients.
static double curvePowerGain (double rate, double hz)
{
    KWeightingFilter k;
    k.prepare (rate, KWeightingDesign::limiterFollower);
    const std::complex<double> z1 = std::polar (1.0, -twoPi * hz / rate), z2 = z1 * z1;
    auto response = [&] (const BiquadCoefficients& c) { return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2); };
    return std::norm (response (k.shelfCoefficients()) * response (k.highPassCoefficients()));
}

// A steady sine settles on the loudness its weighted mean square gives; the level readout is
// its plain mean square. Both are means over the measured channels, not sums.
TEST (SkyLevelFollower, SteadySineReadsItsLoudnessAndLevel)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (double hz : { 50.0, 997.0, 6000.0 })
        {
            SkyLevelFollower f;
            f.prepare (rate, ChannelInfo::forCount (2));
            const double amplitude = 0.1;
            const auto s = sine (2, (int) (8.0 * rate), rate, hz, amplitude);
            f.process (s, 0, s.getNumSamples());
            const double meanSquare = amplitude * amplitude / 2.0;
            EXPECT_NEAR (f.getLoudness(), 10.0 * std::log10 (meanSquare * curvePowerGain (rate, hz)) - 0.691, 0.01)
                << rate << " Hz " << hz;
            const double ripple = hz < 100.0 ? 0.2 : 0.01; // the 50 ms window ripples at twice a low tone
            EXPECT_NEAR (f.getLevelDb(), 10.0 * std::log10 (meanSquare), ripple) << rate << " Hz " << hz;
            EXPECT_TRUE (f.isGateOpen());
        }
}

struct TauCase
{
    std::string name;
    float longRate, foresight;
    double target;

    friend void PrintTo (const TauCase& c, std::ostream* os) { *os << c.name; }
};

class SkyLevelFollowerTau : public ::testing::TestWithParam<TauCase>
{};

// The target follows 40 dB worth of the rise, blended in by foresight around a fixed 1 s.
TEST_P (SkyLevelFollowerTau, TargetAndFirstMove)
{
    const auto& c = GetParam();
    SkyLevelFollower f;
    f.prepare (48000.0, ChannelInfo::forCount (2));
    f.setInterval (48.0 / 48000.0);
    f.adaptTau (c.longRate, c.foresight);
    EXPECT_DOUBLE_EQ (f.getTauTarget(), c.target);

    const double rate = c.target < 1.0 ? 1.0 - std::exp (-0.01) : 1.0 - std::exp (-0.0025);
    EXPECT_DOUBLE_EQ (f.getTau(), 1.0 + (c.target - 1.0) * rate);
    EXPECT_EQ (f.getWindowCoefficient(), 1.0 - std::exp (-1.0 / (48000.0 * f.getTau())));

    for (int i = 0; i < 20000; ++i)
        f.adaptTau (c.longRate, c.foresight);
    EXPECT_NEAR (f.getTau(), c.target, 1e-9);
}

INSTANTIATE_TEST_SUITE_P (Rules, SkyLevelFollowerTau,
                          ::testing::Values (TauCase { "still", 0.0f, 1.0f, 3.0 },
                                             TauCase { "rise10", 10.0f, 1.0f, 3.0 },
                                             TauCase { "fall10", -10.0f, 1.0f, 3.0 },
                                             TauCase { "rise40", 40.0f, 1.0f, 1.0 },
                                             TauCase { "rise80", 80.0f, 1.0f, 0.5 },
                                             TauCase { "rise80HalfForesight", 80.0f, 0.5f, 0.75 },
                                             TauCase { "rise200", 200.0f, 1.0f, (double) 0.3f },
                                             TauCase { "rise200NoForesight", 200.0f, 0.0f, 1.0 },
                                             TauCase { "still_NoForesight", 0.0f, 0.0f, 1.0 },
                                             TauCase { "foresightAboveOne", 80.0f, 4.0f, 0.5 },
                                             TauCase { "foresightBelowZero", 80.0f, -1.0f, 1.0 }),
                          [] (const auto& testInfo) { return testInfo.param.name; });

TEST (SkyLevelFollower, SetTauClampsAndTakesEffectAtOnce)
{
    struct Case
    {
        float seconds;
        double tau;
    };
    for (auto c : std::vector<Case> { { 5.0f, 3.0 }, { 0.1f, (double) 0.3f }, { 2.0f, 2.0 }, { 1.0f, 1.0 } })
    {
        SkyLevelFollower f;
        f.prepare (48000.0, ChannelInfo::forCount (2));
        f.setTau (c.seconds);
        f.takeTauRequest();
        EXPECT_EQ (f.getTau(), c.tau) << c.seconds;
        EXPECT_EQ (f.getTauTarget(), c.tau) << c.seconds;
        EXPECT_EQ (f.getWindowCoefficient(), 1.0 - std::exp (-1.0 / (48000.0 * c.tau))) << c.seconds;
    }
}

// The set value is where the next step starts; the rule then moves it toward its own target.
TEST (SkyLevelFollower, SetTauThenAdaptMovesFromTheSetValue)
{
    SkyLevelFollower f;
    f.prepare (48000.0, ChannelInfo::forCount (2));
    f.setTau (3.0f);
    f.adaptTau (0.0f, 0.0f); // takes the request first, then target 1 s
    EXPECT_EQ (f.getTauTarget(), 1.0);
    EXPECT_DOUBLE_EQ (f.getTau(), 3.0 - 2.0 * (1.0 - std::exp (-0.01)));

    // Setting the same value again applies it again: tau has moved away from it.
    f.setTau (3.0f);
    f.takeTauRequest();
    EXPECT_EQ (f.getTau(), 3.0);
    EXPECT_EQ (f.getTauTarget(), 3.0);

    // With tau already there, a repeat changes nothing.
    const double coefficient = f.getWindowCoefficient();
    f.setTau (3.0f);
    f.setTau (3.0f);
    f.takeTauRequest();
    EXPECT_EQ (f.getTau(), 3.0);
    EXPECT_EQ (f.getWindowCoefficient(), coefficient);
}

TEST (SkyLevelFollower, ResetBringsTauBackAndDropsARequest)
{
    SkyLevelFollower f;
    f.prepare (48000.0, ChannelInfo::forCount (2));
    f.setTau (2.5f);
    f.takeTauRequest();
    const auto s = sine (2, 4800, 48000.0, 997.0, 0.5);
    f.process (s, 0, 4800);
    f.setTau (0.5f);
    f.reset();
    f.takeTauRequest();
    EXPECT_EQ (f.getTau(), 1.0);
    EXPECT_EQ (f.getTauTarget(), 1.0);
    EXPECT_EQ (f.getWindowCoefficient(), 1.0 - std::exp (-1.0 / 48000.0));
    EXPECT_EQ (f.getKMean(), 0.0);
    EXPECT_EQ (f.get50msMean(), 0.0);

    // The filters forgot the sine too: silence in gives exactly nothing.
    const auto silence = constant (2, 480, 0.0);
    f.process (silence, 0, 480);
    EXPECT_EQ (f.getKMean(), 0.0);
    EXPECT_EQ (f.getLoudness(), (float) -140.691);
}

TEST (SkyLevelFollower, IntervalSetsTheTauRates)
{
    SkyLevelFollower f;
    f.prepare (44100.0, ChannelInfo::forCount (2));
    f.setInterval (44.0 / 44100.0);
    EXPECT_EQ (f.getFallRate(), 1.0 - std::exp (-(44.0 / 44100.0) / 0.1));
    EXPECT_EQ (f.getRiseRate(), 1.0 - std::exp (-(44.0 / 44100.0) / 0.4));
    for (double ignored : { 0.0, -1.0, std::nan ("") })
    {
        f.setInterval (ignored);
        EXPECT_EQ (f.getFallRate(), 1.0 - std::exp (-(44.0 / 44100.0) / 0.1));
    }
}

// Without a usable rate every coefficient is 1: the means follow the input at once.
TEST (SkyLevelFollower, ZeroRateMakesEveryCoefficientOne)
{
    SkyLevelFollower f;
    f.prepare (0.0, ChannelInfo::forCount (1));
    EXPECT_EQ (f.getWindowCoefficient(), 1.0);
    EXPECT_EQ (f.get50msCoefficient(), 1.0);
    EXPECT_EQ (f.getFallRate(), 1.0);
    EXPECT_EQ (f.getRiseRate(), 1.0);
    f.adaptTau (80.0f, 1.0f);
    EXPECT_EQ (f.getTau(), 0.5);
    EXPECT_EQ (f.getWindowCoefficient(), 1.0);
}

TEST (SkyLevelFollower, ANonFiniteTauRequestMeansTheDefaultWindow)
{
    SkyLevelFollower f;
    f.setTau (2.0f);
    f.takeTauRequest();
    ASSERT_EQ (f.getTau(), 2.0);

    f.setTau (std::numeric_limits<float>::quiet_NaN());
    f.takeTauRequest();
    EXPECT_EQ (f.getTau(), 1.0);

    f.setTau (std::numeric_limits<float>::infinity());
    f.takeTauRequest();
    EXPECT_EQ (f.getTau(), 1.0);
    EXPECT_TRUE (std::isfinite (f.getWindowCoefficient()));
}

struct FollowerLanesCase
{
    std::string name;
    int channels; // in the buffer
    std::vector<int> measured;

    friend void PrintTo (const FollowerLanesCase& c, std::ostream* os) { *os << c.name; }
};

class SkyLevelFollowerLanes : public ::testing::TestWithParam<FollowerLanesCase>
{};

// The filters run across the channels in vectors, at every width and for any cut into calls,
// with the bits of one K-weighting filter per channel summed in channel order; a listed
// channel the buffer lacks (the scalar form) is left out.
TEST_P (SkyLevelFollowerLanes, GivesTheBitsOfOneFilterPerChannel)
{
    const auto& c = GetParam();
    const double rate = 48000.0;
    const int samples = 2000;
    juce::AudioBuffer<double> s (c.channels, samples);
    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < samples; ++i)
            s.setSample (ch, i, 0.4 * std::sin (0.013 * (ch + 1) * i) + 0.1 * std::sin (0.7 * i + ch));

    SkyLevelFollower shape;
    shape.prepare (rate, measuring (c.measured, c.channels));
    std::vector<KWeightingFilter> filters (c.measured.size());
    for (auto& f : filters)
        f.prepare (rate, KWeightingDesign::limiterFollower);
    double kMean = 0.0, mean50ms = 0.0;
    std::vector<double> kMeans, means50ms;
    for (int i = 0; i < samples; ++i)
    {
        double sumK = 0.0, sumRaw = 0.0;
        for (size_t j = 0; j < c.measured.size(); ++j)
        {
            if (c.measured[j] >= c.channels)
                continue;
            const double x = s.getSample (c.measured[j], i);
            const double y = filters[j].processSample (x);
            sumK += y * y;
            sumRaw += x * x;
        }
        kMean += (shape.getChannelWeight() * sumK - kMean) * shape.getWindowCoefficient();
        mean50ms += (shape.getChannelWeight() * sumRaw - mean50ms) * shape.get50msCoefficient();
        kMeans.push_back (kMean);
        means50ms.push_back (mean50ms);
    }

    for (auto level : testing_support::runnableSimdLevels())
        for (int cut : { 1, 31, 33, 500 })
        {
            SkyLevelFollower f;
            f.prepare (rate, measuring (c.measured, c.channels));
            f.setSimdLevel (level);
            for (int start = 0; start < samples; start += cut)
            {
                const int n = std::min (cut, samples - start);
                f.process (s, start, n);
                ASSERT_EQ (f.getKMean(), kMeans[(size_t) (start + n - 1)]) << cut << " at " << start;
                ASSERT_EQ (f.get50msMean(), means50ms[(size_t) (start + n - 1)]) << cut << " at " << start;
            }
        }
}

static std::vector<int> firstChannels (int n)
{
    std::vector<int> list;
    for (int c = 0; c < n; ++c)
        list.push_back (c);
    return list;
}

INSTANTIATE_TEST_SUITE_P (Layouts, SkyLevelFollowerLanes,
                          ::testing::Values (FollowerLanesCase { "mono", 1, { 0 } },
                                             FollowerLanesCase { "stereo", 2, { 0, 1 } },
                                             FollowerLanesCase { "fiveOfSix", 6, { 0, 1, 2, 4, 5 } },
                                             FollowerLanesCase { "twelve", 12, firstChannels (12) },
                                             FollowerLanesCase { "thirtyThree", 33, firstChannels (33) },
                                             FollowerLanesCase { "missingChannel", 3, { 0, 1, 2, 3 } }),
                          [] (const auto& testInfo) { return testInfo.param.name; });
