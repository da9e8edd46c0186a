#include "tools/render/RenderJob.h"

#include "engine/OfflinePlayHead.h"
#include "platform/FileInfo.h"
#include "platform/IntegerText.h"
#include "processor/ChannelLayouts.h"
#include "processor/PluginProcessor.h"
#include "tools/render/ReadoutJson.h"

namespace render
{
namespace
{
constexpr int maximumBlockSize = 65536;

bool isWholeNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto digits = trimmed.startsWithChar ('-') || trimmed.startsWithChar ('+') ? trimmed.substring (1) : trimmed;
    return digits.isNotEmpty() && digits.containsOnly ("0123456789");
}

bool isDecimalNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789+-.eE"))
        return false;
    return trimmed.containsAnyOf ("0123456789");
}

juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& idOrName)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getParameterID() == idOrName)
                return ranged;

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (ranged->getName (1024).equalsIgnoreCase (idOrName))
                return ranged;

    return nullptr;
}

juce::String applySettings (juce::AudioProcessor& processor, const std::vector<ParameterSetting>& settings)
{
    for (const auto& setting : settings)
    {
        auto* parameter = findParameter (processor, setting.idOrName);
        if (parameter == nullptr)
            return "unknown parameter \"" + setting.idOrName + "\"";

        if (! isDecimalNumber (setting.valueText))
            return "the value of \"" + setting.idOrName + "\" is not a number: \"" + setting.valueText + "\"";

        const auto value = setting.valueText.getDoubleValue();
        const auto& range = parameter->getNormalisableRange();
        if (! std::isfinite (value) || value < range.start || value > range.end)
            return "the value " + setting.valueText.trim() + " is outside the range of \"" + parameter->getName (1024)
                   + "\" (" + juce::String (range.start) + " to " + juce::String (range.end) + ")";

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
        parameter->endChangeGesture();
    }
    return {};
}

juce::String quoted (const juce::File& file) { return "\"" + file.getFullPathName() + "\""; }

Result refused (const juce::String& error) { return { {}, error, Failure::refused }; }
Result usageError (const juce::String& error) { return { {}, error, Failure::usage }; }

bool isSameFile (const juce::File& a, const juce::File& b)
{
    const auto first = platform::statPath (a);
    const auto second = platform::statPath (b);
    return first && second && first->device == second->device && first->inode == second->inode;
}

// An output that is the input (the same path, a link to it or another name for it) would be
// overwritten while it is read; two outputs that are one file would overwrite each other.
juce::String outputClash (const Options& options)
{
    if (isSameFile (options.output, options.input) || options.output == options.input)
        return "OUT.wav " + quoted (options.output) + " is the input file; choose another output";

    if (options.stateOut == juce::File())
        return {};

    for (const auto* other : { &options.input, &options.output })
        if (isSameFile (options.stateOut, *other) || options.stateOut == *other)
            return "--state-out " + quoted (options.stateOut) + " is " + (other == &options.input ? "the input" : "OUT.wav")
                   + "; choose another file";
    return {};
}

// A header that claims more frames than the file holds is refused before anything is sized
// from it: a crafted length would otherwise ask for gigabytes.
juce::String checkLengthAgainstFile (const juce::AudioFormatReader& reader, const juce::File& file)
{
    const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) (reader.bitsPerSample / 8);
    if (bytesPerFrame <= 0 || reader.lengthInSamples < 0)
        return quoted (file) + " is not a WAV file it can read";

    // The smallest header: RIFF and WAVE, a 16-byte fmt chunk and the data chunk's own header.
    constexpr juce::int64 smallestHeaderBytes = 44;
    const auto fileBytes = platform::fileSizeBytes (file);
    if (reader.lengthInSamples > std::max ((juce::int64) 0, fileBytes - smallestHeaderBytes) / bytesPerFrame)
        return quoted (file) + " claims " + juce::String (reader.lengthInSamples) + " frames, more than its "
               + juce::String (fileBytes) + " bytes hold; the file is damaged or cut short";
    return {};
}

bool writeWav (const juce::File& file, const juce::File& target, const juce::AudioBuffer<float>& audio,
               double sampleRate, juce::String& error)
{
    auto stream = file.createOutputStream();
    if (stream == nullptr)
    {
        error = "cannot write " + quoted (target);
        return false;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write a WAV file with " + juce::String (audio.getNumChannels()) + " channels";
        return false;
    }
    stream.release(); // the writer owns the stream now

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()) || ! writer->flush())
    {
        error = "cannot write " + quoted (target);
        return false;
    }
    return true;
}

// Both outputs are written next to their targets first and put in place only when both are
// complete, so a failure leaves no output behind.
bool writeOutputs (const Options& options, const juce::AudioBuffer<float>& audio, double sampleRate,
                   const juce::MemoryBlock& state, juce::String& error)
{
    juce::TemporaryFile wavTemporary (options.output, juce::TemporaryFile::useHiddenFile);
    std::unique_ptr<juce::TemporaryFile> stateTemporary;

    if (! writeWav (wavTemporary.getFile(), options.output, audio, sampleRate, error))
        return false;

    if (options.stateOut != juce::File())
    {
        stateTemporary = std::make_unique<juce::TemporaryFile> (options.stateOut, juce::TemporaryFile::useHiddenFile);
        if (! stateTemporary->getFile().replaceWithData (state.getData(), state.getSize()))
        {
            error = "cannot write " + quoted (options.stateOut);
            return false;
        }
    }

    if (! wavTemporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot replace " + quoted (options.output);
        return false;
    }

    if (stateTemporary != nullptr && ! stateTemporary->overwriteTargetFileWithTemporary())
    {
        options.output.deleteFile();
        error = "cannot replace " + quoted (options.stateOut);
        return false;
    }
    return true;
}

constexpr juce::int64 maximumStateFileBytes = 16 * 1024 * 1024;

// The processor reports nothing to a host about a state it refuses; a refusal shows as the
// restore counter standing still.
juce::String restoreState (PluginProcessor& processor, const juce::File& file)
{
    if (! file.existsAsFile())
        return "cannot read " + quoted (file) + ": no such file";

    if (file.getSize() > maximumStateFileBytes)
        return "the processor refused the state in " + quoted (file) + " (too large)";

    juce::MemoryBlock blob;
    if (! file.loadFileAsData (blob))
        return "cannot read " + quoted (file);

    const auto before = processor.baselineGeneration.load();
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    if (processor.baselineGeneration.load() == before)
        return "the processor refused the state in " + quoted (file);
    return {};
}

juce::String loadPreset (PluginProcessor& processor, const juce::File& file)
{
    if (! file.existsAsFile())
        return "cannot read " + quoted (file) + ": no such file";

    if (! processor.presetSession().loadPresetFile (file.getFullPathName()))
        return "the processor refused the preset " + quoted (file);
    return {};
}

// One line per parameter that --set accepts: ID, name, range and default, in its own units.
juce::String parameterTable()
{
    PluginProcessor processor;
    juce::StringArray ids, names, ranges, defaults;

    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            const auto& range = ranged->getNormalisableRange();
            const auto label = ranged->getLabel().isEmpty() ? juce::String() : " " + ranged->getLabel();
            ids.add (ranged->getParameterID());
            names.add (ranged->getName (1024));
            ranges.add (juce::String (range.start) + " to " + juce::String (range.end) + label);
            const auto defaultValue = ranged->getDefaultValue();
            const auto shown = ranged->getText (defaultValue, 64);
            const auto number = juce::String (range.convertFrom0to1 (defaultValue));
            defaults.add (number + (shown == number ? juce::String() : " (shown as \"" + shown + "\")"));
        }

    const auto widest = [] (const juce::StringArray& column) {
        int width = 0;
        for (const auto& text : column)
            width = std::max (width, text.length());
        return width + 2;
    };

    juce::String table;
    for (int i = 0; i < ids.size(); ++i)
        table << "  " << ids[i].paddedRight (' ', widest (ids)) << names[i].paddedRight (' ', widest (names))
              << ranges[i].paddedRight (' ', widest (ranges)) << "default " << defaults[i] << "\n";
    return table;
}
} // namespace

juce::String usageText()
{
    return "usage: v19-render IN.wav OUT.wav [--set ID_OR_NAME=VALUE]... [--block N] [--layout NAME]\n"
           "                  [--state-in FILE] [--preset FILE] [--state-out FILE]\n"
           "\n"
           "Runs V19 Zelna over IN.wav as an offline render and writes OUT.wav (32-bit float),\n"
           "aligned with the input. Prints every meter readout as one JSON line at the end.\n"
           "\n"
           "  --set ID_OR_NAME=VALUE  set a parameter, by ID or name, in its own units (dB, 0..100, 0/1)\n"
           "  --block N               block size, 1 to 65536 (default 512)\n"
           "  --layout NAME           MONO, STEREO, LCR, QUAD, 5.1, 7.1, 5.1.2, 5.1.4, 7.1.2, 7.1.4 or 9.1.6\n"
           "                          (default: the first layout with the file's channel count)\n"
           "  --state-in FILE         restore a saved host state (JUCE binary XML) first\n"
           "  --preset FILE           then load a .V19Preset file as the preset browser does\n"
           "  --state-out FILE        save the host state after the render\n"
           "\n"
           "Settings apply in this order: --state-in, --preset, then each --set.\n"
           "\n"
           "Parameters (ID, name, range, default):\n"
           + parameterTable()
           + "\n"
             "Exit codes (nothing is written unless it is 0):\n"
             "  0  done\n"
             "  "
           + juce::String (exitCodeFor (Failure::refused))
           + "  an input, state or preset was refused, or a file could not be read or written\n"
             "  "
           + juce::String (exitCodeFor (Failure::usage))
           + "  the command line is wrong: an unknown option, parameter or layout, a value outside its\n"
             "     range, or OUT.wav or --state-out naming the input";
}

int exitCodeFor (Failure failure) noexcept
{
    switch (failure)
    {
        case Failure::none: return 0;
        case Failure::refused: return 1;
        case Failure::usage: return 2;
    }
    return 1;
}

ParsedArguments parseArguments (const juce::StringArray& args)
{
    ParsedArguments parsed;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const bool hasValue = i + 1 < args.size();

        if (arg == "--set" || arg == "--block" || arg == "--layout" || arg == "--preset" || arg == "--state-in"
            || arg == "--state-out")
        {
            if (! hasValue)
            {
                parsed.error = arg + " needs a value";
                return parsed;
            }
            const auto value = args[++i];

            if (arg == "--set")
            {
                if (! value.containsChar ('='))
                {
                    parsed.error = "--set takes ID_OR_NAME=VALUE, not \"" + value + "\"";
                    return parsed;
                }
                parsed.options.settings.push_back ({ value.upToFirstOccurrenceOf ("=", false, false).trim(),
                                                     value.fromFirstOccurrenceOf ("=", false, false).trim() });
            }
            else if (arg == "--block")
            {
                const auto size = platform::readSaturatingInteger64 (value, 0);
                if (! isWholeNumber (value) || size < 1 || size > maximumBlockSize)
                {
                    parsed.error = "the block size must be a whole number from 1 to 65536, not \"" + value + "\"";
                    return parsed;
                }
                parsed.options.blockSize = (int) size;
            }
            else if (arg == "--preset" || arg == "--state-in" || arg == "--state-out")
            {
                const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
                auto& target = arg == "--preset"     ? parsed.options.preset
                               : arg == "--state-in" ? parsed.options.stateIn
                                                     : parsed.options.stateOut;
                target = file;
            }
            else
            {
                if (channelLayouts::fromName (value).size() == 0)
                {
                    parsed.error = "unknown layout \"" + value + "\"";
                    return parsed;
                }
                parsed.options.layoutName = value;
            }
        }
        else if (arg.startsWith ("--"))
        {
            parsed.error = "unknown option \"" + arg + "\"";
            return parsed;
        }
        else
        {
            positional.add (arg);
        }
    }

    if (positional.size() != 2)
    {
        parsed.error = "expected IN.wav and OUT.wav (see --help)";
        return parsed;
    }

    parsed.options.input = juce::File::getCurrentWorkingDirectory().getChildFile (positional[0]);
    parsed.options.output = juce::File::getCurrentWorkingDirectory().getChildFile (positional[1]);
    return parsed;
}

juce::AudioChannelSet layoutForChannelCount (int channels)
{
    for (const auto& layout : channelLayouts::listed())
        if (layout.set.size() == channels)
            return layout.set;

    if (channels == 16)
        return channelLayouts::fromName ("9.1.6");

    return {};
}

Result run (const Options& options)
{
    Result result;
    const auto inPath = options.input.getFullPathName();

    if (! options.input.existsAsFile())
        return refused ("cannot read \"" + inPath + "\": no such file");

    if (auto clash = outputClash (options); clash.isNotEmpty())
        return usageError (clash);

    auto stream = options.input.createInputStream();
    if (stream == nullptr)
        return refused ("cannot read \"" + inPath + "\"");

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
    if (reader == nullptr)
        return refused ("\"" + inPath + "\" is not a WAV file");

    if (auto error = checkLengthAgainstFile (*reader, options.input); error.isNotEmpty())
        return refused (error);

    const int channels = (int) reader->numChannels;
    const auto layout = options.layoutName.isEmpty() ? layoutForChannelCount (channels)
                                                     : channelLayouts::fromName (options.layoutName);
    if (layout.size() == 0)
        return refused ("no accepted layout has " + juce::String (channels) + " channels");
    if (layout.size() != channels)
        return usageError ("layout " + options.layoutName + " has " + juce::String (layout.size()) + " channels, the file "
                           + juce::String (channels));

    if (reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max() / 2)
        return refused ("\"" + inPath + "\" is too long");

    const int length = (int) reader->lengthInSamples;
    const double sampleRate = reader->sampleRate;
    if (! (sampleRate > 0.0))
        return refused ("\"" + inPath + "\" has no sample rate");

    juce::AudioBuffer<float> input (channels, std::max (1, length));
    input.clear();
    if (length > 0 && ! reader->read (&input, 0, length, 0, true, true))
        return refused ("cannot read the audio of \"" + inPath + "\"");

    PluginProcessor processor;
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (layout);
    buses.outputBuses.add (layout);
    if (! processor.setBusesLayout (buses))
        return refused ("the processor refused the layout " + channelLayouts::nameOf (layout, 0));

    if (options.stateIn != juce::File())
        if (auto error = restoreState (processor, options.stateIn); error.isNotEmpty())
            return refused (error);

    if (options.preset != juce::File())
        if (auto error = loadPreset (processor, options.preset); error.isNotEmpty())
            return refused (error);

    if (auto error = applySettings (processor, options.settings); error.isNotEmpty())
        return usageError (error);

    OfflinePlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, options.blockSize);
    processor.prepareToPlay (sampleRate, options.blockSize);

    const int latency = std::max (0, processor.getLatencySamples());
    const int total = length + latency;
    juce::AudioBuffer<float> output (channels, std::max (1, length));
    output.clear();
    juce::AudioBuffer<float> block (channels, options.blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += options.blockSize)
    {
        const int n = std::min (options.blockSize, total - start);
        block.setSize (channels, n, false, false, true);
        for (int c = 0; c < channels; ++c)
        {
            block.clear (c, 0, n);
            const int available = std::clamp (length - start, 0, n);
            if (available > 0)
                block.copyFrom (c, 0, input, c, start, available);
        }

        playHead.position = start;
        processor.processBlock (block, midi);
        midi.clear();

        // Output sample k corresponds to input sample k - latency.
        for (int j = 0; j < n; ++j)
        {
            const int target = start + j - latency;
            if (target >= 0 && target < length)
                for (int c = 0; c < channels; ++c)
                    output.setSample (c, target, block.getSample (c, j));
        }
    }

    // Read before releasing: a release clears the meters.
    result.json = readoutJson (processor);
    processor.releaseResources();
    processor.setPlayHead (nullptr);

    juce::MemoryBlock state;
    if (options.stateOut != juce::File())
        processor.getStateInformation (state);

    output.setSize (channels, length, true, false, true);
    juce::String error;
    if (! writeOutputs (options, output, sampleRate, state, error))
        return refused (error);
    return result;
}
} // namespace render
