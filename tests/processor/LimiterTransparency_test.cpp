// Below the ceiling with nothing that moves on its own (Energy 0: no wander; Foresight 0: no
// slope term) the limiter must not act: no gain reduction once the smoothers rest, and sines
// keep their level. The chain is low-delay, not linear-phase (about 3.34 samples, reported as
// 3), so levels are compared, not samples.
#include "processor/StringIds.h"
#include "tests/engine/support/ReferenceTruePeak.h"
#include "tests/support/ProcessorRig.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::ProcessorRig;

constexpr float ceilingDb = -1.0f;
constexpr double inputPeak = 0.0891250938; // 20 dB under the ceiling: -21 dBFS

struct TransparencyCase
{
    const char* name;
    double sampleRate;
};

class LimiterTransparency : public ::testing::TestWithParam<TransparencyCase>
{};

TEST_P (LimiterTransparency, SinesUnderTheCeilingKeepTheirLevelAndNothingActs)
{
    const double fs = GetParam().sampleRate;
    for (double frequency : { 20.0, 100.0, 1000.0, 5000.0, 10000.0, 16000.0 })
    {
        SCOPED_TRACE (frequency);
        ProcessorRig rig;
        rig.set (ids::energy, 0.0f);
        rig.set (ids::foresight, 0.0f);
        rig.set (ids::ceiling, ceilingDb);
        rig.prepare (fs, 512);

        const size_t settled = (size_t) rig.processor->getLatencySamples() + (size_t) (0.5 * fs);
        const size_t length = settled + (size_t) (0.1 * fs); // two periods at 20 Hz
        const auto x = testref::sine (length, frequency / fs, inputPeak, 0.3);
        const auto y = rig.run ({ x, x }, 512);

        const auto in = testref::fitSine (x, settled, length, frequency / fs);
        for (const auto& channel : y)
        {
            const auto out = testref::fitSine (channel, settled, length, frequency / fs);
            EXPECT_NEAR (testref::decibels (out.amplitude / in.amplitude), 0.0, 0.02);
        }

        const auto& meter = rig.processor->getMeter();
        const auto& readouts = rig.processor->getLimiterReadouts();
        EXPECT_EQ (readouts.skyGainReductionDb.load(), 0.0f);
        EXPECT_EQ (readouts.fastGainReductionMaxDb.load(), 0.0f);
        EXPECT_EQ (meter.getSustainedGainReductionDb(), 0.0f);
        EXPECT_EQ (meter.getPeakGainReductionDb(), 0.0f);
        EXPECT_EQ (meter.getGainReductionMaxDb(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, LimiterTransparency,
                          ::testing::Values (TransparencyCase { "rate44k", 44100.0 }, TransparencyCase { "rate48k", 48000.0 },
                                             TransparencyCase { "rate96k", 96000.0 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
