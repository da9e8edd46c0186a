#include <gtest/gtest.h>

#include "presets/PresetFile.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"
#include "tests/support/RunProcess.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <unistd.h>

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
    int exitCode; // 1: an input refused; 2: the command line is wrong
};

// A WAV header that claims `claimedFrames` 16-bit stereo frames, followed by only 64 bytes.
juce::File writeWavClaiming (const juce::File& file, juce::uint32 claimedFrames)
{
    juce::MemoryOutputStream bytes;
    const auto writeTag = [&bytes] (const char* tag) { bytes.write (tag, 4); };
    writeTag ("RIFF");
    bytes.writeInt (36 + 64);
    writeTag ("WAVE");
    writeTag ("fmt ");
    bytes.writeInt (16);
    bytes.writeShort (1);       // PCM
    bytes.writeShort (2);       // channels
    bytes.writeInt (48000);     // frames per second
    bytes.writeInt (48000 * 4); // bytes per second
    bytes.writeShort (4);       // bytes per frame
    bytes.writeShort (16);      // bits per sample
    writeTag ("data");
    bytes.writeInt ((int) (claimedFrames * 4u));
    for (int i = 0; i < 64; ++i)
        bytes.writeByte (0);
    file.replaceWithData (bytes.getData(), bytes.getDataSize());
    return file;
}

TEST_F (V19RenderTool, BadInputsExitNonZeroWithOneLineAndNoOutput)
{
    const auto stereo = [] (const juce::File& f) { return writeSineWav (f.getChildFile ("in.wav"), 2, 48000.0, 4800, 0.25f).getFullPathName(); };
    const auto untouchedInput = writeSineWav (folder.getChildFile ("reference.wav"), 2, 48000.0, 4800, 0.25f);
    const auto inputLink = [&] (const juce::File& f, bool symbolic) {
        const auto link = f.getChildFile ("link.wav");
        link.deleteFile();
        const auto target = stereo (f);
        const bool made = symbolic ? juce::File (target).createSymbolicLink (link, true)
                                   : ::link (target.toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
        EXPECT_TRUE (made);
        return link.getFullPathName();
    };
    const auto out = [] (const juce::File& f) { return f.getChildFile ("out.wav").getFullPathName(); };
    const auto stateOut = [] (const juce::File& f) { return f.getChildFile ("state-out.bin").getFullPathName(); };

    const std::vector<BadInvocation> cases {
        { "missing_file", [&] (auto& f) { return juce::StringArray { f.getChildFile ("nope.wav").getFullPathName(), out (f) }; }, "no such file", 1 },
        { "not_a_wav",
          [&] (auto& f) {
              f.getChildFile ("text.wav").replaceWithText ("this is not audio");
              return juce::StringArray { f.getChildFile ("text.wav").getFullPathName(), out (f) };
          },
          "not a WAV file", 1 },
        { "five_channels",
          [&] (auto& f) { return juce::StringArray { writeSineWav (f.getChildFile ("five.wav"), 5, 48000.0, 480, 0.1f).getFullPathName(), out (f) }; },
          "no accepted layout has 5 channels", 1 },
        { "header_claims_more_frames_than_the_file_holds",
          [&] (auto& f) { return juce::StringArray { writeWavClaiming (f.getChildFile ("short.wav"), 100000).getFullPathName(), out (f) }; },
          "claims 100000 frames", 1 },
        { "unknown_parameter", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--set", "Loudness=3" }; }, "unknown parameter", 2 },
        { "value_outside_its_range", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--set", "Gain=40" }; }, "outside the range", 2 },
        { "block_zero", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--block", "0" }; }, "block size", 2 },
        { "block_too_large", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--block", "65537" }; }, "block size", 2 },
        { "block_not_a_number", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--block", "big" }; }, "block size", 2 },
        { "block_lowest_64_bit", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--block", "-9223372036854775808" }; }, "block size", 2 },
        { "unknown_layout", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--layout", "SURROUND" }; }, "unknown layout", 2 },
        { "layout_of_other_size", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--layout", "5.1" }; }, "has 6 channels", 2 },
        { "missing_output", [&] (auto& f) { return juce::StringArray { stereo (f) }; }, "expected IN.wav and OUT.wav", 2 },
        { "output_is_the_input", [&] (auto& f) { return juce::StringArray { stereo (f), stereo (f) }; }, "is the input file", 2 },
        { "output_links_to_the_input", [&] (auto& f) { return juce::StringArray { stereo (f), inputLink (f, true) }; }, "is the input file", 2 },
        { "output_is_a_hard_link_of_the_input", [&] (auto& f) { return juce::StringArray { stereo (f), inputLink (f, false) }; }, "is the input file", 2 },
        { "state_out_is_the_input", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--state-out", stereo (f) }; }, "is the input", 2 },
        { "state_out_is_the_output", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--state-out", out (f) }; }, "is OUT.wav", 2 },
        { "missing_preset", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--preset", f.getChildFile ("none.V19Preset").getFullPathName(), "--state-out", stateOut (f) }; }, "no such file", 1 },
        { "refused_preset",
          [&] (auto& f) {
              f.getChildFile ("bad.V19Preset").replaceWithText ("not a preset");
              return juce::StringArray { stereo (f), out (f), "--preset", f.getChildFile ("bad.V19Preset").getFullPathName(), "--state-out", stateOut (f) };
          },
          "refused the preset", 1 },
        { "missing_state", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--state-in", f.getChildFile ("none.state").getFullPathName() }; }, "no such file", 1 },
        { "refused_state",
          [&] (auto& f) {
              f.getChildFile ("bad.state").replaceWithText ("VC2! but nothing a processor takes");
              return juce::StringArray { stereo (f), out (f), "--state-in", f.getChildFile ("bad.state").getFullPathName(), "--state-out", stateOut (f) };
          },
          "refused the state", 1 },
        { "state_out_without_file", [&] (auto& f) { return juce::StringArray { stereo (f), out (f), "--state-out" }; }, "--state-out needs a value", 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        output.deleteFile();
        auto argv = c.arguments (folder);
        argv.insert (0, builtProgram ("v19-render").getFullPathName());

        const auto result = runProcess (argv);
        EXPECT_EQ (result.exitCode, c.exitCode);
        EXPECT_TRUE (result.err.contains (c.messagePart)) << result.err;
        EXPECT_EQ (juce::StringArray::fromLines (result.err.trimEnd()).size(), 1) << result.err;
        EXPECT_TRUE (result.out.isEmpty());
        EXPECT_FALSE (output.exists());
        EXPECT_FALSE (folder.getChildFile ("state-out.bin").exists());
        if (folder.getChildFile ("in.wav").existsAsFile())
        {
            EXPECT_TRUE (folder.getChildFile ("in.wav").hasIdenticalContentTo (untouchedInput));
        }
    }
}

// A header claiming a billion frames once asked for gigabytes before reading a byte. Under a
// small address-space limit the refusal must come first, as one line and exit code 1. (Not
// in the sanitizer build, whose run time reserves far more address space than the limit.)
TEST_F (V19RenderTool, AHeaderClaimingABillionFramesIsRefusedBeforeAnyBufferIsSized)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address-space limits do not apply to the sanitizer build";
#else
    const juce::File prlimit ("/usr/bin/prlimit"); // util-linux, part of every Debian system
    ASSERT_TRUE (prlimit.existsAsFile());
    const auto crafted = writeWavClaiming (folder.getChildFile ("crafted.wav"), 1000000000u);
    const auto result = runProcess ({ prlimit.getFullPathName(), "--as=" + juce::String (768 * 1024 * 1024), builtProgram ("v19-render").getFullPathName(),
                                      crafted.getFullPathName(), output.getFullPathName() });
    EXPECT_EQ (result.exitCode, 1) << result.err;
    EXPECT_TRUE (result.err.startsWith ("v19-render: ")) << result.err;
    EXPECT_TRUE (result.err.contains ("claims 1000000000 frames")) << result.err;
    EXPECT_EQ (juce::StringArray::fromLines (result.err.trimEnd()).size(), 1) << result.err;
    EXPECT_FALSE (output.exists());
#endif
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

TEST_F (V19RenderTool, HelpPrintsUsageEveryParameterAndTheExitCodes)
{
    const auto result = runProcess ({ builtProgram ("v19-render").getFullPathName(), "--help" });
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_TRUE (result.out.startsWith ("usage: v19-render IN.wav OUT.wav"));

    PluginProcessor processor;
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        const auto& range = ranged->getNormalisableRange();
        const auto line = juce::StringArray::fromLines (result.out.fromFirstOccurrenceOf ("  " + ranged->getParameterID() + " ", true, false))[0];
        EXPECT_TRUE (line.contains (" " + ranged->getName (1024) + " ")) << line;
        EXPECT_TRUE (line.contains (juce::String (range.start) + " to " + juce::String (range.end))) << line;
        EXPECT_TRUE (line.contains ("default " + juce::String (range.convertFrom0to1 (ranged->getDefaultValue())))) << line;
    }
    EXPECT_TRUE (result.out.contains ("\n  1  ")) << "the exit code for a refused input";
    EXPECT_TRUE (result.out.contains ("\n  2  ")) << "the exit code for a wrong command line";
}
} // namespace
