#include <benchmark/benchmark.h>

#include "engine/SkyGainKernel.h"
#include "engine/SkyLevelFollower.h"
#include "engine/SlopeDetector.h"

#include <algorithm>
#include <cmath>

// Throughput of the sky reference's per-sample work, as audio seconds per second: the level
// follower per host sample and measured channel, the slope detector per 8x sample.

// call: host samples per process call; the engine calls once per sky step (48 at 48 kHz).
static void BM_SkyLevelFollower (benchmark::State& state)
{
    const double rate = 48000.0;
    const int channels = (int) state.range (0), call = (int) state.range (1), block = 512;
    juce::AudioBuffer<double> buffer (channels, block);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < block; ++i)
            buffer.setSample (c, i, 0.3 * std::sin (0.05 * i + c));

    SkyLevelFollower follower;
    follower.prepare (rate, ChannelInfo::forCount (channels));
    for (auto _ : state)
    {
        for (int start = 0; start < block; start += call)
            follower.process (buffer, start, std::min (call, block - start));
        benchmark::DoNotOptimize (follower.getKMean());
    }
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) state.iterations() * block / rate, benchmark::Counter::kIsRate);
}
BENCHMARK (BM_SkyLevelFollower)
    ->ArgNames ({ "channels", "call" })
    ->Args ({ 2, 512 })
    ->Args ({ 6, 512 })
    ->Args ({ 16, 512 })
    ->Args ({ 2, 48 })
    ->Args ({ 12, 48 });

static void BM_SlopeDetector (benchmark::State& state)
{
    const double hostRate = (double) state.range (0);
    const int samples8x = 8 * 512;
    std::vector<double> detector ((size_t) samples8x);
    for (int i = 0; i < samples8x; ++i)
        detector[(size_t) i] = std::abs (0.5 * std::sin (0.01 * i));

    SlopeDetector slope;
    slope.prepare (8.0 * hostRate);
    for (auto _ : state)
    {
        for (double d : detector)
            slope.processSample (d);
        benchmark::DoNotOptimize (slope.takeAverageB (1.0f));
    }
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) state.iterations() * 512 / hostRate, benchmark::Counter::kIsRate);
}
BENCHMARK (BM_SlopeDetector)->ArgName ("rate")->Arg (48000)->Arg (192000);

// The slope detector as the engine runs it: envelopes from the grip stage, in host blocks.
static void BM_SlopeDetectorEnvelopes (benchmark::State& state)
{
    const double hostRate = (double) state.range (0);
    const int samples8x = 8 * 512;
    std::vector<double> envelopes ((size_t) samples8x);
    for (int i = 0; i < samples8x; ++i)
        envelopes[(size_t) i] = 0.5 + 0.4 * std::sin (0.01 * i);

    SlopeDetector slope;
    slope.prepare (8.0 * hostRate);
    for (auto _ : state)
    {
        slope.processEnvelopes (envelopes.data(), samples8x);
        benchmark::DoNotOptimize (slope.takeAverageB (1.0f));
    }
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) state.iterations() * 512 / hostRate, benchmark::Counter::kIsRate);
}
BENCHMARK (BM_SlopeDetectorEnvelopes)->ArgName ("rate")->Arg (48000)->Arg (192000);

// The own sky GR on the 8x signal of one host block, interpolated and applied, per channel count.
static void BM_SkyGain (benchmark::State& state)
{
    const int channels = (int) state.range (0), samples8x = 8 * 512;
    std::vector<std::vector<double>> x ((size_t) channels, std::vector<double> ((size_t) samples8x, 0.5));
    std::vector<double*> shifted ((size_t) channels);
    float last = 0.0f;
    int sinceFill = 0;
    for (auto _ : state)
    {
        if (++sinceFill == 32) // back to the start now and then, so that no sample decays toward denormals
        {
            sinceFill = 0;
            for (auto& c : x)
                std::fill (c.begin(), c.end(), 0.5);
        }
        for (int start = 0; start < samples8x; start += 256)
        {
            for (size_t c = 0; c < x.size(); ++c)
                shifted[c] = x[c].data() + start;
            skygain::applyInterpolated (supportedSimdLevel(), 2.0f, 2.5f, start % 384, 384.0f, 0.001f, 256, shifted.data(),
                                        channels, last);
        }
        benchmark::DoNotOptimize (last);
    }
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) state.iterations() * 512 / 48000.0, benchmark::Counter::kIsRate);
}
BENCHMARK (BM_SkyGain)->ArgName ("channels")->Arg (0)->Arg (2)->Arg (12);
