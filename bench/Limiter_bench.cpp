// Throughput of the whole limiter as a host runs it: PluginProcessor::processBlock (double) in
// blocks of 64 or 512 host samples, offline, gain +6 dB and ceiling -1 dB on programme a few dB
// over the ceiling, for stated layouts and rates. The counter audio_s_per_s is seconds of audio processed per second.
#include "engine/OfflinePlayHead.h"
#include "processor/ChannelLayouts.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <random>

namespace
{
void wholeLimiter (benchmark::State& state, const char* layoutName, double sampleRate, int block)
{
    // JUCE stays initialised until the process ends: shutting it down from a static destructor
    // runs after singletons it would delete have already gone, and crashes on exit.
    [[maybe_unused]] static const bool juceInitialised = [] {
        juce::initialiseJuce_GUI();
        return true;
    }();
    PluginProcessor processor;
    const auto layout = channelLayouts::fromName (layoutName);
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (layout);
    buses.outputBuses.add (layout);
    processor.setBusesLayout (buses);
    auto* gain = processor.parameters.getParameter (ids::gain);
    gain->setValueNotifyingHost (gain->convertTo0to1 (6.0f));
    auto* ceiling = processor.parameters.getParameter (ids::ceiling);
    ceiling->setValueNotifyingHost (ceiling->convertTo0to1 (-1.0f));
    render::OfflinePlayHead head;
    processor.setPlayHead (&head);
    processor.setNonRealtime (true);
    processor.prepareToPlay (sampleRate, block);

    // one second of programme, played in a loop
    const int length = (int) sampleRate;
    juce::AudioBuffer<double> programme (layout.size(), length), buffer (layout.size(), block);
    std::mt19937 random (3);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    for (int c = 0; c < layout.size(); ++c)
        for (int i = 0; i < length; ++i)
        {
            const double tone = std::sin (2.0 * 3.14159265358979 * (110.0 + 55.0 * c) * i / sampleRate);
            programme.setSample (c, i, 0.5 * tone + 0.3 * uniform (random));
        }

    juce::MidiBuffer midi;
    int start = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < layout.size(); ++c)
            buffer.copyFrom (c, 0, programme, c, start, block);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        head.position += block;
        start = start + 2 * block <= length ? start + block : 0;
    }
    processor.setPlayHead (nullptr);
    state.counters["audio_s_per_s"] =
        benchmark::Counter ((double) state.iterations() * block / sampleRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK_CAPTURE (wholeLimiter, stereo_48k_block64, "STEREO", 48000.0, 64);
BENCHMARK_CAPTURE (wholeLimiter, stereo_48k_block512, "STEREO", 48000.0, 512);
BENCHMARK_CAPTURE (wholeLimiter, stereo_96k_block512, "STEREO", 96000.0, 512);
BENCHMARK_CAPTURE (wholeLimiter, surround_7_1_4_48k_block64, "7.1.4", 48000.0, 64);
BENCHMARK_CAPTURE (wholeLimiter, surround_7_1_4_48k_block512, "7.1.4", 48000.0, 512);
