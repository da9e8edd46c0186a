// v19-render's JSON line holds every meter readout, and each equals what the processor
// reports when an offline host runs it in this process over the same file.
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"
#include "tests/engine/support/ReferenceTruePeak.h"
#include "tests/support/ProcessorRig.h"
#include "tests/support/RunProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
using testing_support::builtProgram;
using testing_support::runProcess;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// Stereo, 32-bit float: a loud sine on the left, pink noise on the right.
juce::AudioBuffer<float> testAudio (int length)
{
    const auto sine = testref::sine ((size_t) length, 997.0 / rate, 0.9);
    const auto noise = testref::pinkNoise ((size_t) length, 0.7, 21, 0.45);
    juce::AudioBuffer<float> audio (2, length);
    for (int i = 0; i < length; ++i)
    {
        audio.setSample (0, i, (float) sine[(size_t) i]);
        audio.setSample (1, i, (float) noise[(size_t) i]);
    }
    return audio;
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

// The processor driven as v19-render drives it: offline, rolling, blocks of blockSize over
// the file and one latency of silence after it.
void renderInProcess (PluginProcessor& processor, const juce::AudioBuffer<float>& input)
{
    testing_support::RollingPlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.setNonRealtime (true);
    auto* gain = processor.parameters.getParameter (ids::gain);
    gain->setValueNotifyingHost (gain->convertTo0to1 (6.0f));
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    const int length = input.getNumSamples();
    const int total = length + processor.getLatencySamples();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        block.setSize (2, n, false, false, true);
        block.clear();
        const int available = std::clamp (length - start, 0, n);
        for (int c = 0; c < 2 && available > 0; ++c)
            block.copyFrom (c, 0, input, c, start, available);
        playHead.position = start;
        processor.processBlock (block, midi);
    }
    processor.setPlayHead (nullptr);
}

struct Readout
{
    const char* key;
    std::function<float (const PluginProcessor&)> value;
    bool levelNullAtFloor; // -140 is written as null
};
} // namespace

TEST (V19RenderReadouts, JsonHoldsEveryReadoutAsTheProcessorReportsIt)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("readouts");
    folder.createDirectory();
    const auto in = folder.getChildFile ("in.wav"), out = folder.getChildFile ("out.wav");
    const auto audio = testAudio ((int) (1.5 * rate)); // long enough for an integrated loudness
    writeWav (in, audio);

    const auto result = runProcess ({ builtProgram ("v19-render").getFullPathName(), in.getFullPathName(),
                                      out.getFullPathName(), "--set", "Gain=6", "--block", juce::String (blockSize) });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    const auto lines = juce::StringArray::fromLines (result.out.trimEnd());
    ASSERT_EQ (lines.size(), 1) << result.out;
    juce::var json;
    ASSERT_TRUE (juce::JSON::parse (lines[0], json).wasOk()) << lines[0];
    auto* object = json.getDynamicObject();
    ASSERT_NE (object, nullptr);

    PluginProcessor processor;
    renderInProcess (processor, audio);
    const auto& meter = processor.getMeter();
    const auto& limiter = processor.getLimiterReadouts();

    using P = const PluginProcessor&;
    const std::vector<Readout> readouts {
        { "latency", [] (P p) { return (float) p.getLatencySamples(); }, false },
        { "inputPeakLeft", [] (P p) { return p.getMeter().getInputPeakLeftDb(); }, true },
        { "inputPeakRight", [] (P p) { return p.getMeter().getInputPeakRightDb(); }, true },
        { "samplePeak", [] (P p) { return p.getMeter().getSamplePeakDb(); }, true },
        { "lfePeak", [] (P p) { return p.getMeter().getLfePeakDb(); }, true },
        { "trimPeak", [] (P p) { return p.getMeter().getTrimPeakDb(); }, true },
        { "truePeak", [] (P p) { return p.getMeter().getOutputTruePeakDb(); }, true },
        { "truePeakMax", [] (P p) { return p.getMeter().getTruePeakMaxDb(); }, true },
        { "foldDownTruePeak", [] (P p) { return p.getMeter().getFoldDownTruePeakDb(); }, true },
        { "momentary", [] (P p) { return p.getMeter().getMomentaryLufs(); }, true },
        { "shortTerm", [] (P p) { return p.getMeter().getShortTermLufs(); }, true },
        { "integrated", [] (P p) { return p.getMeter().getIntegratedLufs(); }, true },
        { "inputShortTerm", [] (P p) { return p.getMeter().getInputShortTermLufs(); }, true },
        { "inputIntegrated", [] (P p) { return p.getMeter().getInputIntegratedLufs(); }, true },
        { "loudnessRange", [] (P p) { return p.getMeter().getLoudnessRange(); }, false },
        { "plr", [] (P p) { return p.getMeter().plr(); }, false },
        { "correlation", [] (P p) { return p.getMeter().getCorrelation(); }, false },
        { "sustainedGainReduction", [] (P p) { return p.getMeter().getSustainedGainReductionDb(); }, false },
        { "peakGainReduction", [] (P p) { return p.getMeter().getPeakGainReductionDb(); }, false },
        { "gainReductionMax", [] (P p) { return p.getMeter().getGainReductionMaxDb(); }, false },
        { "skyGainReduction", [] (P p) { return p.getLimiterReadouts().skyGainReductionDb.load(); }, false },
        { "fastGainReductionMax", [] (P p) { return p.getLimiterReadouts().fastGainReductionMaxDb.load(); }, false },
        { "inputLevelLeft", [] (P p) { return p.getLimiterReadouts().inputLevelLeftDb.load(); }, true },
        { "inputLevelRight", [] (P p) { return p.getLimiterReadouts().inputLevelRightDb.load(); }, true },
    };

    EXPECT_EQ (object->getProperties().size(), (int) readouts.size() + 1) << "and the clip flag";
    for (const auto& r : readouts)
    {
        SCOPED_TRACE (r.key);
        ASSERT_TRUE (object->hasProperty (r.key));
        const auto& value = object->getProperty (r.key);
        const float expected = r.value (processor);
        if (r.levelNullAtFloor && expected <= -140.0f)
            EXPECT_TRUE (value.isVoid());
        else
            EXPECT_EQ ((float) (double) value, expected);
    }
    ASSERT_TRUE (object->hasProperty ("clip"));
    EXPECT_EQ ((bool) object->getProperty ("clip"), ! meter.isClipClear());

    // The signal reached every stage, so the comparison above is of real values.
    EXPECT_GT (meter.getIntegratedLufs(), -140.0f);
    EXPECT_GT (limiter.fastGainReductionMaxDb.load(), 0.0f);
    EXPECT_LT (limiter.skyGainReductionDb.load(), 0.0f);
    EXPECT_TRUE (object->getProperty ("lfePeak").isVoid()) << "a stereo file has no LFE";
    EXPECT_TRUE (object->getProperty ("foldDownTruePeak").isVoid());
    EXPECT_EQ ((int) object->getProperty ("latency"), 3);
    folder.deleteRecursively();
}
