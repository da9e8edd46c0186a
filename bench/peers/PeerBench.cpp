// Our limiter beside two installed peers, in one process and one run, on the same material:
// stereo pink noise peaking near 0 dBFS, gain +6 dB, ceiling -1 dB, 48 kHz, blocks of 512. The
// peers are Debian's LSP Limiter (stereo, oversampling "Full x8(3L)") and x42's digital peak
// limiter (true peak on), hosted as LV2 binaries; ours also runs 7.1.4. Rounds alternate among
// the contenders, so drift in the machine's speed falls on all of them; each figure is the median
// over the rounds, in seconds of audio processed per second. A peer that is not installed is
// skipped, with a message.
#include "bench/peers/Lv2Peer.h"
#include "engine/OfflinePlayHead.h"
#include "processor/ChannelLayouts.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int materialSeconds = 4;
constexpr int rounds = 9;

// Pink noise (white noise through a sum of first-order low-passes), each channel its own, scaled
// so that the loudest sample of all peaks at -0.1 dBFS.
juce::AudioBuffer<float> pinkNoise (int channels)
{
    const int length = materialSeconds * (int) sampleRate;
    juce::AudioBuffer<float> material (channels, length);
    std::mt19937 random (29);
    std::normal_distribution<double> white (0.0, 1.0);
    for (int c = 0; c < channels; ++c)
    {
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
        for (int i = 0; i < length; ++i)
        {
            const double w = white (random);
            b0 = 0.99886 * b0 + w * 0.0555179;
            b1 = 0.99332 * b1 + w * 0.0750759;
            b2 = 0.96900 * b2 + w * 0.1538520;
            b3 = 0.86650 * b3 + w * 0.3104856;
            b4 = 0.55000 * b4 + w * 0.5329522;
            b5 = -0.7616 * b5 - w * 0.0168980;
            material.setSample (c, i, (float) (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362));
            b6 = w * 0.115926;
        }
    }
    material.applyGain (juce::Decibels::decibelsToGain (-0.1f) / material.getMagnitude (0, length));
    return material;
}

struct Contender
{
    juce::String name;
    int channels = 2;
    std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)> process;
    std::vector<double> speeds; // audio seconds per second, one per round

    double median() const
    {
        auto sorted = speeds;
        std::sort (sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

// One pass over the material in blocks, as a host feeds them; returns audio seconds per second.
// With `peak`, also the output's sample peak past the first second (that it sits at the ceiling
// shows the contender limits what it is fed).
double runOnce (Contender& contender, const juce::AudioBuffer<float>& material, float* peak = nullptr)
{
    juce::AudioBuffer<float> block (contender.channels, blockSize);
    juce::MidiBuffer midi;
    const int length = material.getNumSamples();
    const auto start = std::chrono::steady_clock::now();
    for (int at = 0; at + blockSize <= length; at += blockSize)
    {
        for (int c = 0; c < contender.channels; ++c)
            block.copyFrom (c, 0, material, c, at, blockSize);
        contender.process (block, midi);
        if (peak != nullptr && at >= (int) sampleRate)
            *peak = std::max (*peak, block.getMagnitude (0, blockSize));
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return (double) (length / blockSize * blockSize) / sampleRate / took.count();
}

std::unique_ptr<PluginProcessor> makeOurs (const char* layoutName)
{
    auto processor = std::make_unique<PluginProcessor>();
    const auto layout = channelLayouts::fromName (layoutName);
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (layout);
    buses.outputBuses.add (layout);
    processor->setBusesLayout (buses);
    for (auto [id, value] : { std::pair { ids::gain, 6.0f }, std::pair { ids::ceiling, -1.0f } })
    {
        auto* parameter = processor->parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

struct PortSetting
{
    const char* symbol;
    const char* text;
};

// A peer with its ports set as given; null, with a message, when it is missing or a port is.
std::unique_ptr<juce::AudioPluginInstance> loadPeer (peers::Lv2Host& host, const char* label, const char* uri,
                                                     std::initializer_list<PortSetting> ports)
{
    juce::String whyNot;
    auto plugin = host.load (uri, 2, sampleRate, blockSize, whyNot);
    if (plugin == nullptr)
    {
        std::printf ("%s (%s) skipped: %s\n", label, uri, whyNot.toRawUTF8());
        return {};
    }
    for (const auto& port : ports)
        if (! peers::setPort (*plugin, port.symbol, port.text))
        {
            std::printf ("%s (%s) skipped: it has no port \"%s\"; its ports:", label, uri, port.symbol);
            for (auto* parameter : plugin->getParameters())
                if (auto* hosted = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (parameter))
                    std::printf (" %s", hosted->getParameterID().toRawUTF8());
            std::printf ("\n");
            return {};
        }
    // Parameter changes reach an LV2 instance in its next run: let them land before timing.
    juce::AudioBuffer<float> silence (2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < 4; ++i)
    {
        silence.clear();
        plugin->processBlock (silence, midi);
    }
    std::printf ("%s:", label);
    for (const auto& port : ports)
        for (auto* parameter : plugin->getParameters())
            if (auto* hosted = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (parameter);
                hosted != nullptr && hosted->getParameterID() == juce::String ("sym:") + port.symbol)
                std::printf (" %s=%s", port.symbol, hosted->getCurrentValueAsText().toRawUTF8());
    std::printf ("\n");
    return plugin;
}

int run()
{
    render::OfflinePlayHead stereoHead, surroundHead;
    auto stereo = makeOurs ("STEREO");
    auto surround = makeOurs ("7.1.4");
    stereo->setPlayHead (&stereoHead);
    surround->setPlayHead (&surroundHead);

    peers::Lv2Host host;
    // LSP's gains are linear: +6 dB in, -1 dB threshold, and no make-up boost after it (so that
    // -1 dB is its ceiling too).
    auto lsp = loadPeer (host, "LSP Limiter x8", "http://lsp-plug.in/plugins/lv2/limiter_stereo",
                         { { "g_in", "1.99526231" }, { "th", "0.89125094" }, { "boost", "0" }, { "ovs", "Full x8(3L)" } });
    auto x42 = loadPeer (host, "x42 dpl", "http://gareus.org/oss/lv2/dpl#stereo",
                         { { "gain", "6" }, { "threshold", "-1" }, { "truepeak", "1" } });

    std::vector<Contender> contenders;
    auto ours = [] (PluginProcessor& processor, render::OfflinePlayHead& head) {
        return [&processor, &head] (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi) {
            processor.processBlock (block, midi);
            head.position += block.getNumSamples();
        };
    };
    auto peer = [] (juce::AudioPluginInstance& plugin) {
        return [&plugin] (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi) { plugin.processBlock (block, midi); };
    };
    contenders.push_back ({ "V19 Zelna stereo", 2, ours (*stereo, stereoHead), {} });
    if (lsp != nullptr)
        contenders.push_back ({ "LSP Limiter x8 stereo", 2, peer (*lsp), {} });
    if (x42 != nullptr)
        contenders.push_back ({ "x42 dpl stereo", 2, peer (*x42), {} });
    contenders.push_back ({ "V19 Zelna 7.1.4", 12, ours (*surround, surroundHead), {} });

    const auto stereoMaterial = pinkNoise (2);
    const auto surroundMaterial = pinkNoise (12);
    for (auto& contender : contenders) // a warm-up pass each, not counted
    {
        float peak = 0.0f;
        runOnce (contender, contender.channels == 2 ? stereoMaterial : surroundMaterial, &peak);
        std::printf ("%s: output sample peak %.2f dBFS\n", contender.name.toRawUTF8(),
                     juce::Decibels::gainToDecibels (peak));
    }
    for (int round = 0; round < rounds; ++round)
        for (auto& contender : contenders)
            contender.speeds.push_back (runOnce (contender, contender.channels == 2 ? stereoMaterial : surroundMaterial));

    std::printf ("\n%d rounds of %d s of pink noise at 48 kHz in blocks of %d, median audio seconds per second:\n",
                 rounds, materialSeconds, blockSize);
    for (const auto& contender : contenders)
        std::printf ("  %-24s %8.1f x real time\n", contender.name.toRawUTF8(), contender.median());
    const double oursStereo = contenders.front().median();
    for (const auto& contender : contenders)
        if (contender.name.startsWith ("LSP") || contender.name.startsWith ("x42"))
            std::printf ("  V19 Zelna stereo / %-22s %6.2f\n", contender.name.toRawUTF8(), oursStereo / contender.median());

    surround->setPlayHead (nullptr);
    stereo->setPlayHead (nullptr);
    return 0;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    return run();
}
