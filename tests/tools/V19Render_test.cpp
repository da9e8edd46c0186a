#include <gtest/gtest.h>

#include "presets/PresetFile.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"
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
    const auto stateOut = [] (const juce::File& f) { return f.getChildFile ("state-out.bin").getFullPathName(); };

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
        { "missing_preset", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--preset", f.getChildFile ("none.V19Preset").getFullPathName(), "--state-out", stateOut (f) }; }, "no such file" },
        { "refused_preset",
          [&] (auto& f) {
              f.getChildFile ("bad.V19Preset").replaceWithText ("not a preset");
              return juce::StringArray { stereo (f), out (f), "--preset", f.getChildFile ("bad.V19Preset").getFullPathName(), "--state-out", stateOut (f) };
          },
          "refused the preset" },
        { "missing_state", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--state-in", f.getChildFile ("none.state").getFullPathName() }; }, "no such file" },
        { "refused_state",
          [&] (auto& f) {
              f.getChildFile ("bad.state").replaceWithText ("VC2! but nothing a processor takes");
              return juce::StringArray { stereo (f), out (f), "--state-in", f.getChildFile ("bad.state").getFullPathName(), "--state-out", stateOut (f) };
          },
          "refused the state" },
        { "state_out_without_file", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--state-out" }; }, "--state-out needs a value" },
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
        EXPECT_FALSE (folder.getChildFile ("state-out.bin").exists());
    }
}

namespace
{
std::unique_ptr<juce::XmlElement> readState (const juce::File& file)
{
    juce::MemoryBlock blob;
    file.loadFileAsData (blob);
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

double savedValue (const juce::XmlElement& state, const juce::String& id)
{
    for (auto* child : state.getChildWithTagNameIterator (ids::param))
        if (child->getStringAttribute (ids::idAttribute) == id)
            return child->getDoubleAttribute (ids::valueAttribute);
    return -999.0;
}
} // namespace

TEST_F (V19RenderTool, StateInThenPresetThenSetsAndTheStateOutHoldsTheResult)
{
    const auto input = writeSineWav (folder.getChildFile ("in.wav"), 2, 48000.0, 4800, 0.25f);

    // A state with Trim and Grip moved, saved by an in-process instance.
    const auto stateIn = folder.getChildFile ("in.state");
    {
        PluginProcessor processor;
        for (const auto& [id, value] : { std::pair { ids::trim, -3.0f }, std::pair { ids::grip, 70.0f } })
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        ASSERT_TRUE (stateIn.replaceWithData (blob.getData(), blob.getSize()));
    }

    // A preset with Gain and Grip only: Trim goes back to its default, then --set moves Energy.
    PresetSnapshot preset;
    preset.params = { { ids::gain, -6.0f }, { ids::grip, 20.0f } };
    const auto presetFile = folder.getChildFile ("Quiet.V19Preset");
    ASSERT_TRUE (PresetFile::write (presetFile.getFullPathName(), preset, nullptr, false));

    const auto stateOut = folder.getChildFile ("out.state");
    const auto result = runProcess ({ builtProgram ("v19-render").getFullPathName(), input.getFullPathName(),
                                      output.getFullPathName(), "--state-in", stateIn.getFullPathName(), "--preset",
                                      presetFile.getFullPathName(), "--set", "Energy=75", "--state-out",
                                      stateOut.getFullPathName() });
    ASSERT_EQ (result.exitCode, 0) << result.err;
    EXPECT_TRUE (output.existsAsFile());

    const auto state = readState (stateOut);
    ASSERT_NE (state, nullptr);
    EXPECT_NEAR (savedValue (*state, ids::gain), -6.0, 1e-6);
    EXPECT_NEAR (savedValue (*state, ids::grip), 20.0, 1e-6);
    EXPECT_NEAR (savedValue (*state, ids::trim), 0.0, 1e-6);
    EXPECT_NEAR (savedValue (*state, ids::energy), 75.0, 1e-6);
    EXPECT_EQ (state->getStringAttribute (ids::loadedName), juce::String ("Quiet"));

    // The saved state restores as it was saved.
    const auto again = folder.getChildFile ("again.state");
    const auto second = runProcess ({ builtProgram ("v19-render").getFullPathName(), input.getFullPathName(),
                                      output.getFullPathName(), "--state-in", stateOut.getFullPathName(), "--state-out",
                                      again.getFullPathName() });
    ASSERT_EQ (second.exitCode, 0) << second.err;
    const auto restored = readState (again);
    ASSERT_NE (restored, nullptr);
    for (const auto* id : { &ids::gain, &ids::grip, &ids::trim, &ids::energy })
        EXPECT_EQ (savedValue (*restored, *id), savedValue (*state, *id)) << *id;
}

TEST_F (V19RenderTool, HelpPrintsUsage)
{
    const auto result = runProcess ({ builtProgram ("v19-render").getFullPathName(), "--help" });
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_TRUE (result.out.startsWith ("usage: v19-render IN.wav OUT.wav"));
}
} // namespace
