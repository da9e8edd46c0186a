// The processor as glue: preparation on every accepted layout and rate, the host's
// gain-reduction parameter, the 5.1 reference and the reset and release overrides.
#include "processor/ChannelLayouts.h"
#include "processor/StringIds.h"
#include "tests/engine/support/ReferenceTruePeak.h"
#include "tests/support/ProcessorRig.h"
#include "tests/support/ScopedWrapperType.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::ProcessorRig;
using testing_support::Signal;

Signal noise (int channels, size_t length, double peak, uint32_t seed = 1)
{
    Signal x;
    for (int c = 0; c < channels; ++c)
        x.push_back (testref::pinkNoise (length, peak, seed + (uint32_t) c, 0.45));
    return x;
}

struct LayoutCase
{
    const char* name;
    bool allowsReference51;
    int lfeChannels;
};

class ProcessorPreparation : public ::testing::TestWithParam<LayoutCase>
{};

TEST_P (ProcessorPreparation, EveryRateRunsTheWholeChain)
{
    const auto& c = GetParam();
    const auto layout = channelLayouts::fromName (c.name);
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        ProcessorRig rig (layout);
        rig.set (ids::gain, 12.0f);
        rig.processor->setMeterRef51 (true); // runs once a prepare finds a layout that allows it
        rig.prepare (rate, 256);
        EXPECT_EQ (rig.processor->getLatencySamples(), 3);
        EXPECT_EQ (rig.processor->meterRef51Allowed.load(), c.allowsReference51);
        EXPECT_EQ (rig.processor->getLayoutName(), juce::String (c.name));

        const auto y = rig.run (noise (rig.channels(), 1024, 1.0), 256);
        // the LFE meets only the ceiling stage, which lets a full-scale +12 dB noise overshoot
        const int lfe = layout.getChannelIndexForType (juce::AudioChannelSet::LFE);
        double peak = 0.0;
        for (size_t ch = 0; ch < y.size(); ++ch)
            for (double v : y[ch])
            {
                ASSERT_TRUE (std::isfinite (v));
                if ((int) ch != lfe)
                    peak = std::max (peak, std::abs (v));
            }
        EXPECT_GT (peak, 0.1) << "audio came through";
        EXPECT_LT (peak, 1.0) << "and was limited";
        EXPECT_GT (rig.processor->getMeter().getSamplePeakDb(), -140.0f);
        EXPECT_EQ (rig.processor->getMeter().getActiveReference(), c.allowsReference51 ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, ProcessorPreparation,
                          ::testing::Values (LayoutCase { "MONO", false, 0 }, LayoutCase { "STEREO", false, 0 },
                                             LayoutCase { "LCR", false, 0 }, LayoutCase { "QUAD", false, 0 },
                                             LayoutCase { "5.1", false, 1 }, LayoutCase { "7.1", true, 1 },
                                             LayoutCase { "5.1.2", true, 1 }, LayoutCase { "5.1.4", true, 1 },
                                             LayoutCase { "7.1.2", true, 1 }, LayoutCase { "7.1.4", true, 1 },
                                             LayoutCase { "9.1.6", true, 1 }),
                          [] (const auto& testInfo) { return juce::String (testInfo.param.name).replaceCharacter ('.', '_').toStdString(); });

// Under VST3 the audio thread drives "Gain Reduction" every 50 ms of audio: 1 - 10^(-GR/20)
// of the held gain reduction, at most that of 35 dB, and 0 while bypassed.
TEST (ProcessorGainReductionParameter, FollowsTheHeldReductionEveryFiftyMilliseconds)
{
    const ScopedWrapperType vst3 (juce::AudioProcessor::wrapperType_VST3);
    ProcessorRig rig;
    rig.set (ids::gain, 12.0f);
    rig.set (ids::ceiling, -24.0f);
    rig.prepare (48000.0, 480);
    const auto* parameter = rig.processor->parameters.getParameter (ids::gainReduction);
    ASSERT_NE (parameter, nullptr);

    // 50 ms are 2400 samples: five blocks of 480
    std::vector<float> values;
    for (int b = 0; b < 40; ++b)
    {
        rig.run (noise (2, 480, 1.0, (uint32_t) b * 2 + 5), 480);
        values.push_back (parameter->getValue());
        if (b > 0 && values[(size_t) b] != values[(size_t) b - 1])
        {
            EXPECT_EQ ((b + 1) % 5, 0) << "moved after block " << b;
        }
    }
    const float atMost = 1.0f - std::pow (10.0f, -35.0f / 20.0f);
    EXPECT_NEAR (values.back(), atMost, 0.0006f) << "the reduction is beyond 35 dB";

    rig.set (ids::bypass, 1.0f);
    rig.run (noise (2, 4800, 1.0, 99), 480);
    EXPECT_EQ (parameter->getValue(), 0.0f);
}

TEST (ProcessorGainReductionParameter, ValueOfAModerateReduction)
{
    const ScopedWrapperType vst3 (juce::AudioProcessor::wrapperType_VST3);
    ProcessorRig rig;
    rig.set (ids::gain, 6.0f);
    rig.prepare (48000.0, 2400);
    const auto* parameter = rig.processor->parameters.getParameter (ids::gainReduction);
    const auto& meter = rig.processor->getMeter();
    for (int b = 0; b < 6; ++b)
    {
        rig.run (noise (2, 2400, 0.7, (uint32_t) b + 20), 2400); // every block ends on an update
        const float gr = meter.getSustainedGainReductionDb() + meter.getPeakGainReductionDb();
        ASSERT_GT (gr, 0.5f);
        ASSERT_LT (gr, 35.0f);
        EXPECT_NEAR (parameter->getValue(), 1.0f - std::pow (10.0f, -gr / 20.0f), 0.0006f) << b;
    }
}

// The fold-down is measured only while the reference is on and the layout allows it.
TEST (ProcessorReference51, MetersTheFoldDownOnlyWhenAskedAndAllowed)
{
    for (bool on : { false, true })
    {
        ProcessorRig rig (channelLayouts::fromName ("7.1"));
        rig.processor->setMeterRef51 (on);
        rig.prepare (48000.0, 512);
        rig.run (noise (8, 4800, 0.5), 512);
        EXPECT_EQ (rig.processor->getMeter().getActiveReference(), on ? 1 : 0);
        EXPECT_EQ (rig.processor->getMeter().getFoldDownTruePeakDb() > -140.0f, on);
    }
}

// reset() asks the audio thread: the next block starts from a reset engine with a declick,
// whose first samples are the restarted (still silent) dry delay and then the dry signal.
TEST (ProcessorReset, TheNextBlockStartsFromAResetEngine)
{
    ProcessorRig rig (juce::AudioChannelSet::stereo(), false);
    rig.set (ids::gain, 9.0f);
    rig.prepare (48000.0, 512);
    rig.run (noise (2, 24000, 1.0, 8), 512);

    const auto x = noise (2, 512, 1.0, 3);
    rig.processor->reset();
    const auto y = rig.run (x, 512);
    for (size_t c = 0; c < 2; ++c)
    {
        EXPECT_EQ (y[c][0], 0.0);
        EXPECT_EQ (y[c][2], 0.0);
        EXPECT_EQ (y[c][3], x[c][0]) << "the declick hands over from the dry path";
    }

    rig.processor->releaseResources();
    EXPECT_EQ (rig.processor->getMeter().getIntegratedLufs(), -140.0f);
    EXPECT_EQ (rig.processor->getMeter().getTruePeakMaxDb(), -140.0f);
    EXPECT_EQ (rig.processor->getLimiterReadouts().skyGainReductionDb.load(), 0.0f);
}
} // namespace
