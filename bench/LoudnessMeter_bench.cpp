// The meters as the limiter chunk drives them, and the loudness-range update at the ten-hour
// history cap. Throughput in audio seconds per second.
#include "engine/LoudnessMeter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

juce::AudioBuffer<double> noise (int channels, int samples)
{
    std::mt19937 rng (1u);
    std::normal_distribution<double> g (0.0, 0.2);
    juce::AudioBuffer<double> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, g (rng));
    return b;
}

juce::AudioChannelSet layoutFor (int channels)
{
    return channels == 12 ? juce::AudioChannelSet::create7point1point4() : juce::AudioChannelSet::stereo();
}

// Every per-chunk meter call of the limiter on the layout itself (input loudness and peaks,
// output true peak, sample peaks, loudness with group records, correlation, GR hold).
void BM_MetersPerChunk (benchmark::State& state)
{
    const int channels = (int) state.range (0);
    LoudnessMeter meter;
    meter.prepare (rate, 8.0 * rate, ChannelInfo::forLayout (layoutFor (channels)), blockSize);
    auto signal = noise (channels, blockSize * 94); // about a second
    int64_t timeline = 0;

    for (auto _ : state)
    {
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<double> chunk (signal.getArrayOfWritePointers(), channels, start, blockSize);
            meter.processInput (chunk, blockSize);
            meter.processInputPeaks (chunk, blockSize);
            meter.processOutputTruePeak (chunk, blockSize);
            meter.processSamplePeaks (chunk, blockSize);
            meter.processSamplePeakAfterTrim (chunk, blockSize);
            meter.processOutput (chunk, blockSize, timeline);
            meter.processCorrelation (chunk, blockSize);
            meter.updateGainReductionHold (1.0f, 2.0f, blockSize);
            timeline += blockSize;
        }
        benchmark::DoNotOptimize (meter.getShortTermLufs());
    }
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) signal.getNumSamples() / rate,
                                                          benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (BM_MetersPerChunk)->Arg (2)->Arg (12)->Unit (benchmark::kMillisecond);

// 7.1.4 measured on its 5.1 fold-down: both fold-downs, the loudness sets on them and the
// fold-down true peak at 8x, besides the peaks, true peak and correlation of the layout.
void BM_MetersPerChunkFoldDown (benchmark::State& state)
{
    const auto layout = juce::AudioChannelSet::create7point1point4();
    const int channels = layout.size();
    LoudnessMeter meter;
    meter.prepare (rate, 8.0 * rate, ChannelInfo::forLayout (layout), blockSize);
    meter.setFoldDownActive (1);
    const auto map = makeFoldDownMap (layout);
    juce::AudioBuffer<double> foldIn (6, blockSize), foldOut (6, blockSize);
    auto signal = noise (channels, blockSize * 94);
    int64_t timeline = 0;

    for (auto _ : state)
    {
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<double> chunk (signal.getArrayOfWritePointers(), channels, start, blockSize);
            LoudnessMeter::foldDownTo51 (chunk, foldIn, map, blockSize);
            meter.processInput (foldIn, blockSize);
            meter.processInputPeaks (chunk, blockSize);
            meter.processOutputTruePeak (chunk, blockSize);
            meter.processSamplePeaks (chunk, blockSize);
            meter.processSamplePeakAfterTrim (chunk, blockSize);
            LoudnessMeter::foldDownTo51 (chunk, foldOut, map, blockSize);
            meter.processOutput (foldOut, blockSize, timeline);
            meter.processFoldDownTruePeak (foldOut, blockSize);
            meter.processCorrelation (chunk, blockSize);
            meter.updateGainReductionHold (1.0f, 2.0f, blockSize);
            timeline += blockSize;
        }
        benchmark::DoNotOptimize (meter.getFoldDownTruePeakDb());
    }
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) signal.getNumSamples() / rate,
                                                          benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (BM_MetersPerChunkFoldDown)->Unit (benchmark::kMillisecond);

// One channel's true-peak interpolator over one block of 512, on each path (0 plain, 1 the
// widest this processor runs).
void BM_TruePeakBlock (benchmark::State& state)
{
    const SimdLevel level = state.range (0) != 0 ? supportedSimdLevel() : SimdLevel::plain;
    const auto table = buildTruePeakFir();
    auto signal = noise (1, blockSize * 94);
    TruePeakEstimator estimator;
    for (auto _ : state)
    {
        double peak = 0.0;
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
            peak = std::max (peak, estimator.processBlock (level, signal.getReadPointer (0, start), blockSize, table));
        benchmark::DoNotOptimize (peak);
    }
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) signal.getNumSamples() / rate,
                                                          benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (BM_TruePeakBlock)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// The output true peak of 2 and 12 channels over blocks of 512 at the widest path this processor
// runs: the channels side by side in the vector lanes where there are enough of them.
void BM_TruePeakChannels (benchmark::State& state)
{
    const int channels = (int) state.range (0);
    const auto table = buildTruePeakFir();
    auto signal = noise (channels, blockSize * 94);
    std::vector<TruePeakEstimator> estimators ((size_t) channels);
    for (auto _ : state)
    {
        double peak = 0.0;
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const juce::AudioBuffer<double> chunk (signal.getArrayOfWritePointers(), channels, start, blockSize);
            peak = std::max (peak, TruePeakEstimator::processChannels (supportedSimdLevel(), estimators.data(),
                                                                       chunk.getArrayOfReadPointers(), channels,
                                                                       blockSize, table));
        }
        benchmark::DoNotOptimize (peak);
    }
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) signal.getNumSamples() / rate,
                                                          benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (BM_TruePeakChannels)->Arg (2)->Arg (12)->Unit (benchmark::kMillisecond);

// K-weighted power of 2 and 12 channels over blocks of 512 at the widest path this processor
// runs (each meter set runs this once per chunk).
void BM_KWeightingAddPowers (benchmark::State& state)
{
    const int channels = (int) state.range (0);
    auto signal = noise (channels, blockSize * 94);
    std::vector<KWeightingFilter> filters ((size_t) channels);
    std::vector<KWeightingFilter*> bank;
    for (auto& filter : filters)
    {
        filter.prepare (rate, KWeightingDesign::bs1770);
        bank.push_back (&filter);
    }
    std::vector<double> power ((size_t) blockSize);
    for (auto _ : state)
    {
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const juce::AudioBuffer<double> chunk (signal.getArrayOfWritePointers(), channels, start, blockSize);
            std::fill (power.begin(), power.end(), 0.0);
            KWeightingFilter::addPowers (supportedSimdLevel(), chunk.getArrayOfReadPointers(), bank.data(), channels,
                                         blockSize, power.data());
        }
        benchmark::DoNotOptimize (power.data());
    }
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) signal.getNumSamples() / rate,
                                                          benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (BM_KWeightingAddPowers)->Arg (2)->Arg (12)->Unit (benchmark::kMillisecond);

// Short-term values of a programme: a wandering level with quiet passages.
std::vector<double> programmeValues (int count)
{
    std::mt19937 rng (5u);
    std::normal_distribution<double> step (0.0, 1.5);
    std::vector<double> values;
    double level = -23.0;
    for (int i = 0; i < count; ++i)
    {
        level = std::clamp (level + step (rng), -60.0, -5.0);
        values.push_back (i % 50 == 0 ? -80.0 : level);
    }
    return values;
}

// Ten hours of programme, one update per second: the mean cost of one update over the whole run.
void BM_LoudnessRangeTenHours (benchmark::State& state)
{
    const auto values = programmeValues (LoudnessRangeHistory::capacity);
    LoudnessRangeHistory history;
    for (auto _ : state)
    {
        history.clear();
        for (const double v : values)
        {
            history.add (v);
            benchmark::DoNotOptimize (history.range());
        }
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * (int64_t) values.size());
}
BENCHMARK (BM_LoudnessRangeTenHours)->Unit (benchmark::kMillisecond);

// The worst single update at the cap: the last value is the quietest, so it is inserted in
// front of all 35,999 others.
void BM_LoudnessRangeWorstUpdateAtCap (benchmark::State& state)
{
    LoudnessRangeHistory history;
    const int n = LoudnessRangeHistory::capacity - 1;
    for (auto _ : state)
    {
        state.PauseTiming();
        history.clear();
        for (int i = 0; i < n; ++i)
            history.add (-60.0 + 50.0 * i / n);
        state.ResumeTiming();

        history.add (-65.0);
        benchmark::DoNotOptimize (history.range());
    }
}
BENCHMARK (BM_LoudnessRangeWorstUpdateAtCap)->Unit (benchmark::kMicrosecond);

// The group integrator's per-block cost with full lists (the integrated rule walks the gating
// blocks every 100 ms).
void BM_GroupIntegratorBlockWithFullLists (benchmark::State& state)
{
    LoudnessIntegrator integrator;
    integrator.prepare();
    const auto values = programmeValues (GatedBlockList::capacity + 8);
    for (const double v : values)
        integrator.pushBlockPower (std::pow (10.0, v / 10.0));
    for (auto _ : state)
    {
        integrator.pushBlockPower (1.0e-3);
        benchmark::DoNotOptimize (integrator.getIntegratedLufs());
    }
}
BENCHMARK (BM_GroupIntegratorBlockWithFullLists)->Unit (benchmark::kMicrosecond);
} // namespace
