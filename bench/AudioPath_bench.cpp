// Throughput of the 8x path: the oversampler (up and down) and the two peak stages, at
// 48 kHz in blocks of 512 host samples, for 2 and 12 channels, with the widest kernels the
// processor runs (simd:1) and with the plain ones (simd:0). The counter audio_s_per_s is
// seconds of audio processed per second of run time.
#include "engine/DetectorKernel.h"
#include "engine/Oversampler8x.h"
#include "engine/SoftKneePeakStage.h"
#include "engine/StaticSoftKneeStage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int block = 512;

void fillProgramme (juce::AudioBuffer<double>& buffer, double rate, double level)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, level * (0.6 * std::sin (2.0 * 3.14159265358979 * (220.0 + 110.0 * c) * i / rate) + 0.4 * uniform (random)));
}

void reportThroughput (benchmark::State& state, int hostSamplesPerIteration)
{
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) state.iterations() * hostSamplesPerIteration / sampleRate,
                                                          benchmark::Counter::kIsRate);
}

SimdLevel simdLevelOf (const benchmark::State& state)
{
    return state.range (1) != 0 ? supportedSimdLevel() : SimdLevel::plain;
}

void oversamplerUpDown (benchmark::State& state)
{
    const int channels = (int) state.range (0);
    Oversampler8x oversampler;
    oversampler.prepare (sampleRate, block, channels);
    oversampler.setSimdLevel (simdLevelOf (state));
    juce::AudioBuffer<double> input (channels, block), output (channels, block);
    fillProgramme (input, sampleRate, 0.5);
    for (auto _ : state)
    {
        oversampler.processUp (input, block);
        oversampler.processDown (output, block);
        benchmark::DoNotOptimize (output.getReadPointer (0));
    }
    reportThroughput (state, block);
}

// shared: as the engine runs them, with the channel maximum taken by the caller and the slope
// detector's envelope run beside the grip envelope.
void runPeakStages (benchmark::State& state, bool shared)
{
    const int channels = (int) state.range (0);
    const int m = 8 * block;
    std::vector<int> measured ((size_t) channels);
    std::iota (measured.begin(), measured.end(), 0);
    SoftKneePeakStage grip;
    grip.prepare (8.0 * sampleRate, measured);
    grip.setGrip (0.5f, -1.0f);
    grip.setSimdLevel (simdLevelOf (state));
    StaticSoftKneeStage ceiling;
    ceiling.setThreshold (-1.0f);
    ceiling.setSimdLevel (simdLevelOf (state));

    juce::AudioBuffer<double> programme (channels, m), x8 (channels, m);
    fillProgramme (programme, 8.0 * sampleRate, 1.4); // a few dB over the ceiling
    std::vector<float> gr ((size_t) m);
    std::vector<double> detector ((size_t) m);
    std::vector<const double*> pointers ((size_t) channels);
    DetectorFollower follower { detector.data(), 0.026, 0.00052, 0.0 };
    for (auto _ : state)
    {
        x8.makeCopyOf (programme, true);
        if (shared)
        {
            for (int c = 0; c < channels; ++c)
                pointers[(size_t) c] = x8.getReadPointer (c);
            detector::channelMaximum (simdLevelOf (state), pointers.data(), channels, m, detector.data());
            grip.process (x8, m, gr.data(), detector.data(), &follower);
        }
        else
        {
            grip.process (x8, m, gr.data());
        }
        grip.clearMaxGainReduction();
        ceiling.process (x8, m);
        benchmark::DoNotOptimize (x8.getReadPointer (0));
    }
    reportThroughput (state, block);
}

void peakStages (benchmark::State& state)
{
    runPeakStages (state, false);
}

void peakStagesSharedDetector (benchmark::State& state)
{
    runPeakStages (state, true);
}
} // namespace

BENCHMARK (oversamplerUpDown)->ArgNames ({ "channels", "simd" })->ArgsProduct ({ { 2, 12 }, { 1, 0 } });
BENCHMARK (peakStages)->ArgNames ({ "channels", "simd" })->ArgsProduct ({ { 2, 12 }, { 1, 0 } });
BENCHMARK (peakStagesSharedDetector)->ArgNames ({ "channels", "simd" })->ArgsProduct ({ { 2, 12 }, { 1, 0 } });

BENCHMARK_MAIN();
