#pragma once

// A PluginProcessor driven as an offline host drives it: a layout, parameters set through the
// tree in their own units, a rolling play head at the block's position, and whole signals run
// block by block in double precision.

#include "engine/OfflinePlayHead.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace testing_support
{
using Signal = std::vector<std::vector<double>>; // [channel][sample]

using RollingPlayHead = render::OfflinePlayHead;

struct ProcessorRig
{
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    RollingPlayHead playHead;
    juce::MidiBuffer midi;

    explicit ProcessorRig (const juce::AudioChannelSet& layout = juce::AudioChannelSet::stereo(), bool offline = true)
    {
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout);
        buses.outputBuses.add (layout);
        processor->setBusesLayout (buses);
        processor->setPlayHead (&playHead);
        processor->setNonRealtime (offline);
    }

    ~ProcessorRig() { processor->setPlayHead (nullptr); }

    // A parameter in its own units (dB, %, 0/1), as the host would set it.
    void set (const juce::String& id, float value)
    {
        auto* parameter = processor->parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void prepare (double sampleRate, int maximumBlock)
    {
        processor->setRateAndBufferSizeDetails (sampleRate, maximumBlock);
        processor->prepareToPlay (sampleRate, maximumBlock);
    }

    int channels() const { return processor->getTotalNumInputChannels(); }

    // Runs the signal in blocks of `block` samples; the play head follows the blocks.
    Signal run (const Signal& input, int block)
    {
        Signal output = input;
        const int count = (int) input.size();
        const int length = count > 0 ? (int) input[0].size() : 0;
        juce::AudioBuffer<double> buffer (count, block);
        for (int start = 0; start < length; start += block)
        {
            const int n = std::min (block, length - start);
            buffer.setSize (count, n, false, false, true);
            for (int c = 0; c < count; ++c)
                std::memcpy (buffer.getWritePointer (c), input[(size_t) c].data() + start, sizeof (double) * (size_t) n);
            processor->processBlock (buffer, midi);
            playHead.position += n;
            for (int c = 0; c < count; ++c)
                std::memcpy (output[(size_t) c].data() + start, buffer.getReadPointer (c), sizeof (double) * (size_t) n);
        }
        return output;
    }
};

// The same mono signal on every channel.
inline Signal onEveryChannel (const std::vector<double>& x, int channels)
{
    return Signal ((size_t) channels, x);
}
} // namespace testing_support
