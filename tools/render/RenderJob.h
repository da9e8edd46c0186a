#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

// The offline host behind v19-render: reads a WAV file, runs a real PluginProcessor over it in
// non-real-time mode and writes the aligned output. Used by the command-line tool and by tests.
namespace render
{
struct ParameterSetting
{
    juce::String idOrName;
    juce::String valueText;
};

struct Options
{
    juce::File input, output;
    std::vector<ParameterSetting> settings;
    int blockSize = 512;
    juce::String layoutName; // empty: chosen from the channel count
    juce::File preset;       // none: File(); applied as the preset browser loads a preset
    juce::File stateIn;      // none: File(); a host state blob restored before the preset
    juce::File stateOut;     // none: File(); the host state blob saved after the render
};

// Why a run stopped, and the tool's exit code for it.
enum class Failure
{
    none,    // exit 0
    refused, // exit 1: an input file, state or preset was refused, or a file could not be read or written
    usage,   // exit 2: the command line is wrong (unknown option, parameter or layout, a value out of
             // its range, an output that is the input)
};

int exitCodeFor (Failure) noexcept;

struct ParsedArguments
{
    Options options;
    juce::String error; // empty on success; otherwise a usage failure
};

struct Result
{
    juce::String json;  // one line of meter readouts
    juce::String error; // empty on success; then no output file was written
    Failure failure = Failure::none;
};

// The --help text, with every parameter that --set accepts (its ID, name, range and default)
// as a processor reports them.
juce::String usageText();
ParsedArguments parseArguments (const juce::StringArray& args);

// Never throws; every refusal is a one-line message in Result::error and no output file.
// The input is read only after its header was checked against the file's real length.
Result run (const Options& options);

// The first accepted layout with this many channels; empty when none.
juce::AudioChannelSet layoutForChannelCount (int channels);
} // namespace render
