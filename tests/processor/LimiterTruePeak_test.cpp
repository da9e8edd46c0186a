// The output's true peak against the ceiling, measured by the independent 32x linear-phase
// meter of the test support, over everything after the first latency + 2 ms (the declick of
// the offline start). The plug-in runs as an offline host drives it, at +12 dB gain.
#include "processor/StringIds.h"
#include "tests/engine/support/ReferenceTruePeak.h"
#include "tests/support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using testing_support::ProcessorRig;
using testing_support::Signal;

constexpr float gainDb = 12.0f;

size_t settledFrom (const ProcessorRig& rig, double sampleRate)
{
    return (size_t) rig.processor->getLatencySamples() + (size_t) std::ceil (0.002 * sampleRate);
}

// dB of the output's true peak above the ceiling.
double overshootDb (const Signal& output, size_t from, float ceilingDb)
{
    double peak = 0.0;
    for (const auto& channel : output)
        peak = std::max (peak, testref::truePeak32x (channel, from, channel.size()));
    return testref::decibels (peak) - ceilingDb;
}

Signal render (double sampleRate, float grip, float ceilingDb, const juce::AudioChannelSet& layout, const Signal& input,
               size_t& from)
{
    ProcessorRig rig (layout);
    rig.set (ids::gain, gainDb);
    rig.set (ids::grip, grip);
    rig.set (ids::ceiling, ceilingDb);
    rig.prepare (sampleRate, 512);
    from = settledFrom (rig, sampleRate);
    return rig.run (input, 512);
}

//==================================================================================================
// Sines: at most 0.1 dB over the ceiling, for every frequency up to 16 kHz.

struct SineCase
{
    const char* name;
    double sampleRate;
    float grip;
    float ceilingDb;
};

class SineTruePeak : public ::testing::TestWithParam<SineCase>
{};

TEST_P (SineTruePeak, StaysWithinATenthOfADecibelOfTheCeiling)
{
    const auto& c = GetParam();
    const size_t length = (size_t) (0.06 * c.sampleRate);
    for (double frequency : { 50.0, 1000.0, 5000.0, 9000.0, 11025.0, 13000.0, 15000.0, 16000.0 })
    {
        // full scale with a phase that puts the peaks between samples
        const auto x = testref::sine (length, frequency / c.sampleRate, 1.0, 0.7);
        size_t from = 0;
        const auto y = render (c.sampleRate, c.grip, c.ceilingDb, juce::AudioChannelSet::mono(), { x }, from);
        EXPECT_LE (overshootDb (y, from, c.ceilingDb), 0.1) << frequency << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Settings, SineTruePeak,
                          ::testing::Values (SineCase { "rate44k_grip0_ceiling1", 44100.0, 0.0f, -1.0f },
                                             SineCase { "rate44k_grip0_ceiling01", 44100.0, 0.0f, -0.1f },
                                             SineCase { "rate44k_grip100_ceiling1", 44100.0, 100.0f, -1.0f },
                                             SineCase { "rate44k_grip100_ceiling01", 44100.0, 100.0f, -0.1f },
                                             SineCase { "rate48k_grip0_ceiling1", 48000.0, 0.0f, -1.0f },
                                             SineCase { "rate48k_grip0_ceiling01", 48000.0, 0.0f, -0.1f },
                                             SineCase { "rate48k_grip100_ceiling1", 48000.0, 100.0f, -1.0f },
                                             SineCase { "rate48k_grip100_ceiling01", 48000.0, 100.0f, -0.1f },
                                             SineCase { "rate96k_grip0_ceiling1", 96000.0, 0.0f, -1.0f },
                                             SineCase { "rate96k_grip0_ceiling01", 96000.0, 0.0f, -0.1f },
                                             SineCase { "rate96k_grip100_ceiling1", 96000.0, 100.0f, -1.0f },
                                             SineCase { "rate96k_grip100_ceiling01", 96000.0, 100.0f, -0.1f }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==================================================================================================
// Noise: the limiter has no look-ahead, so the first peaks of a loud signal pass the grip stage
// and are clipped by the ceiling stage at 8x; the return to the host rate then lets their true
// peak grow past the ceiling until the sky gain has come down (about 200 ms). The table holds
// the overshoot measured for each signal (dB over the ceiling, rounded up by 0.05 dB), so that
// any change of these figures shows.
//
// Signals, stereo at 48 kHz, 0.4 s, channels from different seeds:
//  - pink: pink noise band-limited at 21.6 kHz, peaks at 0 dBFS;
//  - bursts: the same noise shaped into a train of bursts, one every 200 ms, each starting at
//    0 dBFS peak and decaying exponentially with a 30 ms time constant.

enum class NoiseKind
{
    pink,
    bursts
};

struct NoiseCase
{
    const char* name;
    NoiseKind kind;
    float grip;
    float ceilingDb;
    double boundDb; // measured overshoot + 0.05
};

class NoiseTruePeak : public ::testing::TestWithParam<NoiseCase>
{};

Signal noiseSignal (NoiseKind kind, double sampleRate, size_t length)
{
    constexpr double burstPeriodSeconds = 0.2, burstDecaySeconds = 0.03;
    Signal x;
    for (uint32_t c = 0; c < 2; ++c)
    {
        auto channel = testref::pinkNoise (length, 1.0, 11 + c, 21600.0 / sampleRate);
        if (kind == NoiseKind::bursts)
            for (size_t i = 0; i < length; ++i)
                channel[i] *= std::exp (-std::fmod ((double) i / sampleRate, burstPeriodSeconds) / burstDecaySeconds);
        x.push_back (std::move (channel));
    }
    return x;
}

TEST_P (NoiseTruePeak, StaysWithinItsMeasuredBound)
{
    const auto& c = GetParam();
    constexpr double rate = 48000.0;
    size_t from = 0;
    const auto y = render (rate, c.grip, c.ceilingDb, juce::AudioChannelSet::stereo(),
                           noiseSignal (c.kind, rate, (size_t) (0.4 * rate)), from);
    const double overshoot = overshootDb (y, from, c.ceilingDb);
    RecordProperty ("overshoot_db", juce::String (overshoot, 3).toStdString());
    EXPECT_LE (overshoot, c.boundDb);
}

INSTANTIATE_TEST_SUITE_P (Signals, NoiseTruePeak,
                          ::testing::Values (NoiseCase { "pink_grip0_ceiling1", NoiseKind::pink, 0.0f, -1.0f, 1.17 },
                                             NoiseCase { "pink_grip0_ceiling01", NoiseKind::pink, 0.0f, -0.1f, 1.19 },
                                             NoiseCase { "pink_grip100_ceiling1", NoiseKind::pink, 100.0f, -1.0f, -3.15 },
                                             NoiseCase { "pink_grip100_ceiling01", NoiseKind::pink, 100.0f, -0.1f, -3.07 },
                                             NoiseCase { "bursts_grip0_ceiling1", NoiseKind::bursts, 0.0f, -1.0f, 1.09 },
                                             NoiseCase { "bursts_grip0_ceiling01", NoiseKind::bursts, 0.0f, -0.1f, 0.97 },
                                             NoiseCase { "bursts_grip100_ceiling1", NoiseKind::bursts, 100.0f, -1.0f, -3.29 },
                                             NoiseCase { "bursts_grip100_ceiling01", NoiseKind::bursts, 100.0f, -0.1f, -3.30 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
