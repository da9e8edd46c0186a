// The built VST3 in a host of our own: the edit controller hands out the gain-reduction
// interface, and both it and the "Gain Reduction" readout parameter follow what the limiter does.
#include "tests/host/BuiltPlugins.h"
#include "tests/host/Vst3TestHost.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow")
#include <juce_audio_processors/format_types/pslextensions/ipslgainreduction.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <gtest/gtest.h>

namespace
{
using Presonus::IGainReductionInfo;

class Vst3GainReduction : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (builtPlugins::vst3Binary().existsAsFile()) << builtPlugins::vst3Binary().getFullPathName();
        host = std::make_unique<Vst3TestHost> (builtPlugins::vst3Binary());
        ASSERT_TRUE (host->getError().isEmpty()) << host->getError();
    }

    IGainReductionInfo* queryGainReduction()
    {
        void* obj = nullptr;
        const auto result = host->queryController (Presonus::IGainReductionInfo_iid, &obj);
        EXPECT_EQ (result, Steinberg::kResultOk);
        return static_cast<IGainReductionInfo*> (obj);
    }

    // Plays `blocks` blocks of a 997 Hz sine at `amplitude` on both channels.
    void play (int blocks, float amplitude)
    {
        juce::AudioBuffer<float> in (2, builtPlugins::blockSize), out (2, builtPlugins::blockSize);
        for (int block = 0; block < blocks; ++block)
        {
            builtPlugins::fillSine (in, playedSamples, amplitude);
            out.clear();
            ASSERT_TRUE (host->process (in, out));
            ASSERT_TRUE (builtPlugins::allFinite (out));
            playedSamples += builtPlugins::blockSize;
        }
    }

    std::unique_ptr<Vst3TestHost> host;
    int64_t playedSamples = 0;
};
} // namespace

TEST_F (Vst3GainReduction, EditControllerHandsOutTheInterfaceAndItsFUnknown)
{
    auto* info = queryGainReduction();
    ASSERT_NE (info, nullptr);

    void* unknown = nullptr;
    EXPECT_EQ (info->queryInterface (Steinberg::FUnknown_iid, &unknown), Steinberg::kResultOk);
    EXPECT_EQ (unknown, static_cast<void*> (info));

    void* again = nullptr;
    EXPECT_EQ (info->queryInterface (Presonus::IGainReductionInfo_iid, &again), Steinberg::kResultOk);
    EXPECT_EQ (again, static_cast<void*> (info));

    // The wrapper still answers its own interfaces beside ours.
    void* editController = nullptr;
    EXPECT_EQ (host->queryController (Steinberg::Vst::IEditController_iid, &editController), Steinberg::kResultOk);
    ASSERT_NE (editController, nullptr);
    static_cast<Steinberg::FUnknown*> (editController)->release();

    info->release();
    info->release();
    info->release();
}

TEST_F (Vst3GainReduction, ReportsNoReductionWhileNothingIsLimited)
{
    auto* info = queryGainReduction();
    ASSERT_NE (info, nullptr);
    EXPECT_EQ (info->getGainReductionValueInDb(), 0.0);

    ASSERT_TRUE (host->startProcessing (builtPlugins::sampleRate, builtPlugins::blockSize)) << host->getError();
    // Under the sky reference's -60 dB gate nothing acts at all; above it the default Energy
    // and Foresight let the sky gain move by a fraction of a dB even well under the ceiling.
    play (40, juce::Decibels::decibelsToGain (-70.0f));

    EXPECT_EQ (info->getGainReductionValueInDb(), 0.0);
    info->release();
}

TEST_F (Vst3GainReduction, ReportsANegativeValueWhileAudioIsLimited)
{
    auto* info = queryGainReduction();
    ASSERT_NE (info, nullptr);
    ASSERT_TRUE (host->startProcessing (builtPlugins::sampleRate, builtPlugins::blockSize)) << host->getError();

    // +6 dBFS against the default -1 dB ceiling; keep playing until the plug-in's 50 ms timer
    // has stored a value.
    const bool limited = builtPlugins::waitUntil ([&] { return info->getGainReductionValueInDb() < 0.0; },
                                                  [&] { play (4, 2.0f); });
    EXPECT_TRUE (limited) << "reported " << info->getGainReductionValueInDb() << " dB";

    const double reported = info->getGainReductionValueInDb();
    EXPECT_LT (reported, -1.0);  // the sine peaks 7 dB over the ceiling
    EXPECT_GE (reported, -35.0); // the reported range
    info->release();
}

TEST_F (Vst3GainReduction, ReadoutParameterIsReadOnlyAndStillWhileNothingIsLimited)
{
    const auto readout = host->findParameter ("Gain Reduction");
    ASSERT_TRUE (readout.has_value());
    EXPECT_EQ (readout->flags & Steinberg::Vst::ParameterInfo::kCanAutomate, 0);

    ASSERT_TRUE (host->startProcessing (builtPlugins::sampleRate, builtPlugins::blockSize)) << host->getError();
    play (40, juce::Decibels::decibelsToGain (-70.0f)); // under the sky reference's gate

    EXPECT_EQ (host->lastSentValue (readout->id).value_or (0.0), 0.0);
}

TEST_F (Vst3GainReduction, ReadoutParameterFollowsTheLimiting)
{
    const auto readout = host->findParameter ("Gain Reduction");
    ASSERT_TRUE (readout.has_value());
    ASSERT_TRUE (host->startProcessing (builtPlugins::sampleRate, builtPlugins::blockSize)) << host->getError();

    // Under VST3 the audio thread sends the readout every 50 ms of audio.
    const auto sent = [&] { return host->lastSentValue (readout->id).value_or (0.0); };
    const bool moved = builtPlugins::waitUntil ([&] { return sent() > 0.0; }, [&] { play (4, 2.0f); });
    EXPECT_TRUE (moved);
    EXPECT_LE (sent(), 1.0);
}
