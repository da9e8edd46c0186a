// The audio thread allocates nothing once the processor is prepared, whatever the blocks ask
// of it: moving parameters, bypass, host bypass, float blocks, resets, a fold-down reference,
// timeline jumps and the host's gain-reduction parameter.
#include "processor/ChannelLayouts.h"
#include "processor/StringIds.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ProcessorRig.h"
#include "tests/support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using testing_support::ProcessorRig;
using testing_support::ScopedAllocationCount;

struct RealTimeCase
{
    const char* name;
    const char* layout;
    bool offline;
};

class ProcessorRealTime : public ::testing::TestWithParam<RealTimeCase>
{};

void fillNoise (juce::AudioBuffer<double>& doubles, juce::AudioBuffer<float>& floats, std::mt19937& random)
{
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    for (int c = 0; c < doubles.getNumChannels(); ++c)
        for (int i = 0; i < doubles.getNumSamples(); ++i)
        {
            const double v = uniform (random);
            doubles.setSample (c, i, v);
            floats.setSample (c, i, (float) v);
        }
}

TEST_P (ProcessorRealTime, ProcessBlockNeverAllocatesAfterPrepare)
{
    const auto& c = GetParam();
    const ScopedWrapperType vst3 (juce::AudioProcessor::wrapperType_VST3); // drives the readout parameter
    ProcessorRig rig (channelLayouts::fromName (c.layout), c.offline);
    rig.processor->setMeterRef51 (true);
    constexpr int maximumBlock = 512;
    rig.prepare (48000.0, maximumBlock);
    const int channels = rig.channels();

    // Everything the blocks need is made before counting starts.
    juce::AudioBuffer<double> doubles (channels, maximumBlock);
    juce::AudioBuffer<float> floats (channels, maximumBlock);
    std::mt19937 random (7);
    auto* gain = rig.processor->parameters.getParameter (ids::gain);
    auto* bypass = rig.processor->parameters.getParameter (ids::bypass);
    auto* ceiling = rig.processor->parameters.getParameter (ids::ceiling);
    auto& midi = rig.midi;

    const auto blocks = [&] (int count, int length, bool asFloat, bool hostBypassed) {
        for (int b = 0; b < count; ++b)
        {
            // sub-views of the prepared buffers: no allocation of their own
            juce::AudioBuffer<double> d (doubles.getArrayOfWritePointers(), channels, 0, length);
            juce::AudioBuffer<float> f (floats.getArrayOfWritePointers(), channels, 0, length);
            {
                const ScopedAllocationCount counter;
                if (hostBypassed)
                    asFloat ? rig.processor->processBlockBypassed (f, midi) : rig.processor->processBlockBypassed (d, midi);
                else
                    asFloat ? rig.processor->processBlock (f, midi) : rig.processor->processBlock (d, midi);
                ASSERT_EQ (counter.count(), 0) << "block " << b << " of " << length << (asFloat ? " floats" : " doubles");
            }
            rig.playHead.position += length;
            fillNoise (doubles, floats, random);
        }
    };

    fillNoise (doubles, floats, random);
    blocks (20, maximumBlock, false, false);
    gain->setValueNotifyingHost (gain->convertTo0to1 (12.0f)); // a move: 32-sample chunks
    ceiling->setValueNotifyingHost (ceiling->convertTo0to1 (-6.0f));
    blocks (20, 333, false, false);
    blocks (10, maximumBlock, true, false);
    const auto* readout = rig.processor->parameters.getParameter (ids::gainReduction);
    ASSERT_NE (readout, nullptr);
    EXPECT_GT (readout->getValue(), 0.0f) << "the readout parameter was driven while counting";
    rig.processor->parameters.getParameter (ids::composure)->setValueNotifyingHost (0.9f);
    rig.processor->getMeter(); // readers do not disturb the audio thread
    bypass->setValueNotifyingHost (1.0f);
    blocks (10, 1, false, false);
    blocks (10, maximumBlock, false, false); // crossfade done: only the dry delay runs
    bypass->setValueNotifyingHost (0.0f);
    blocks (10, 100, true, false);
    blocks (4, maximumBlock, false, true);
    blocks (4, maximumBlock, true, true);
    rig.processor->reset();
    blocks (4, 64, false, false);
    rig.playHead.position += 12345; // a jump: offline renders reset here
    blocks (4, 64, false, false);
    rig.playHead.playing = false;
    blocks (4, maximumBlock, false, false);
    blocks (0, 0, false, false);

    EXPECT_TRUE (rig.processor->getLatencySamples() == 3);
}

INSTANTIATE_TEST_SUITE_P (Layouts, ProcessorRealTime,
                          ::testing::Values (RealTimeCase { "stereo_realtime", "STEREO", false },
                                             RealTimeCase { "stereo_offline", "STEREO", true },
                                             RealTimeCase { "mono_offline", "MONO", true },
                                             RealTimeCase { "immersive_7_1_4_folded", "7.1.4", true },
                                             RealTimeCase { "immersive_9_1_6_realtime", "9.1.6", false }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The counter itself sees what it must, so a zero above means something.
void* volatile escaped = nullptr;

TEST (AllocationCounter, SeesNewAndBufferGrowth)
{
    const ScopedAllocationCount counter;
    escaped = new int (3); // kept, so the compiler may not leave the allocation out
    delete static_cast<int*> (escaped);
    EXPECT_EQ (counter.count(), 1);
    if (ScopedAllocationCount::countsMalloc())
    {
        juce::AudioBuffer<double> buffer;
        buffer.setSize (2, 4096);
        EXPECT_GE (counter.count(), 2);
    }
}
} // namespace
