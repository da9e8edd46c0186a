#include <gtest/gtest.h>

#include "tests/support/RunProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
using testing_support::builtProgram;
using testing_support::runProcess;

juce::File writeSineWav (const juce::File& file, int channels, double sampleRate, int length, float amplitude)
{
    juce::AudioBuffer<float> audio (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            audio.setSample (c, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * i / sampleRate));

    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, (unsigned) channels, 24, {}, 0));
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, length);
    return file;
}

class V19RenderTool : public ::testing::Test
{
protected:
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    // HOME is a fresh folder for every test process.
    juce::File folder { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("render") };
    juce::File output = folder.getChildFile ("out.wav");
};

struct BadInvocation
{
    const char* label;
    std::function<juce::StringArray (const juce::File& folder)> arguments;
    const char* messagePart;
};

TEST_F (V19RenderTool, BadInputsExitNonZeroWithOneLineAndNoOutput)
{
    const auto stereo = [] (const juce::File& f) { return writeSineWav (f.getChildFile ("in.wav"), 2, 48000.0, 4800, 0.25f).getFullPathName(); };
    const auto out = [] (const juce::File& f) { return f.getChildFile ("out.wav").getFullPathName(); };

    const std::vector<BadInvocation> cases {
        { "missing_file", [&] (auto& f) { return juce::StringArray { f.getChildFile ("nope.wav").getFullPathName(), out (f) }; }, "no such file" },
        { "not_a_wav",
          [&] (auto& f) {
              f.getChildFile ("text.wav").replaceWithText ("this is not audio");
              return juce::StringArray { f.getChildFile ("text.wav").getFullPathName(), out (f) };
          },
          "not a WAV file" },
        { "five_channels",
          [&] (auto& f) { return juce::StringArray { writeSineWav (f.getChildFile ("five.wav"), 5, 48000.0, 480, 0.1f).getFullPathName(), out (f) }; },
          "no accepted layout has 5 channels" },
        { "unknown_parameter", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--set", "Loudness=3" }; }, "unknown parameter" },
        { "block_zero", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--block", "0" }; }, "block size" },
        { "block_too_large", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--block", "65537" }; }, "block size" },
        { "block_not_a_number", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--block", "big" }; }, "block size" },
        { "unknown_layout", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--layout", "SURROUND" }; }, "unknown layout" },
        { "layout_of_other_size", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--layout", "5.1" }; }, "has 6 channels" },
        { "missing_output", [&] (auto& f) { return juce::StringArray { stereo (f) }; }, "expected IN.wav and OUT.wav" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        output.deleteFile();
        auto argv = c.arguments (folder);
        argv.insert (0, builtProgram ("v19-render").getFullPathName());

        const auto result = runProcess (argv);
        EXPECT_NE (result.exitCode, 0);
        EXPECT_TRUE (result.err.contains (c.messagePart)) << result.err;
        EXPECT_EQ (juce::StringArray::fromLines (result.err.trimEnd()).size(), 1) << result.err;
        EXPECT_TRUE (result.out.isEmpty());
        EXPECT_FALSE (output.exists());
    }
}

TEST_F (V19RenderTool, HelpPrintsUsage)
{
    const auto result = runProcess ({ builtProgram ("v19-render").getFullPathName(), "--help" });
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_TRUE (result.out.startsWith ("usage: v19-render IN.wav OUT.wav"));
}
} // namespace
