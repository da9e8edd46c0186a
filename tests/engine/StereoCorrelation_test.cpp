#include "engine/LoudnessMeter.h"
#include "engine/StereoCorrelation.h"
#include "tests/engine/MeterTestSignals.h"

#include <gtest/gtest.h>

#include <random>

using namespace metertest;

namespace
{
// Correlation of the last `window` samples computed directly.
double directCorrelation (const std::vector<double>& l, const std::vector<double>& r, size_t end, size_t window)
{
    const size_t begin = end > window ? end - window : 0;
    double ml = 0, mr = 0;
    for (size_t i = begin; i < end; ++i)
    {
        ml += l[i];
        mr += r[i];
    }
    const double n = (double) (end - begin);
    ml /= n;
    mr /= n;
    double cov = 0, vl = 0, vr = 0;
    for (size_t i = begin; i < end; ++i)
    {
        cov += (l[i] - ml) * (r[i] - mr);
        vl += (l[i] - ml) * (l[i] - ml);
        vr += (r[i] - mr) * (r[i] - mr);
    }
    return cov / std::sqrt (vl * vr);
}

juce::AudioBuffer<double> noisePair (int samples, double correlation, unsigned seed, double level = 0.5)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> g (0.0, level);
    juce::AudioBuffer<double> b (2, samples);
    const double other = std::sqrt (1.0 - correlation * correlation);
    for (int i = 0; i < samples; ++i)
    {
        const double a = g (rng), c = g (rng);
        b.setSample (0, i, a);
        b.setSample (1, i, correlation * a + other * c);
    }
    return b;
}

float correlationOf (juce::AudioBuffer<double>& signal)
{
    StereoCorrelation meter;
    meter.prepare (48000.0);
    feedInChunks (
        signal, 512, [&] (auto& piece, int n, int) { meter.process (piece, n); }, [] (int) {});
    return meter.getCorrelation();
}
} // namespace

TEST (StereoCorrelation, IdenticalInvertedSilentAndMono)
{
    auto same = stereoSine (48000.0, 440.0, { { 1.5, -10.0 } });
    EXPECT_FLOAT_EQ (correlationOf (same), 1.0f);

    auto inverted = stereoSine (48000.0, 440.0, { { 1.5, -10.0 } });
    inverted.applyGain (1, 0, inverted.getNumSamples(), -1.0);
    EXPECT_FLOAT_EQ (correlationOf (inverted), -1.0f);

    juce::AudioBuffer<double> silence (2, 48000);
    silence.clear();
    EXPECT_EQ (correlationOf (silence), 1.0f);

    auto mono = noisePair (60000, 0.0, 5u);
    juce::AudioBuffer<double> left (mono.getArrayOfWritePointers(), 1, mono.getNumSamples());
    EXPECT_EQ (correlationOf (left), 1.0f);

    StereoCorrelation fresh;
    fresh.prepare (48000.0);
    EXPECT_EQ (fresh.getCorrelation(), 1.0f);
    EXPECT_EQ (fresh.windowLength(), 48000);
}

TEST (StereoCorrelation, DigitalSilenceAfterLoudAudioReadsOne)
{
    // Two seconds of loud, partly correlated noise, then silence: once the noise has left the
    // one-second window the readout must be 1, not the residue of the running sums.
    auto loud = noisePair (96000, 0.3, 9u, 0.9);
    StereoCorrelation meter;
    meter.prepare (48000.0);
    feedInChunks (
        loud, 512, [&] (auto& piece, int n, int) { meter.process (piece, n); }, [] (int) {});
    EXPECT_NEAR (meter.getCorrelation(), 0.3f, 0.05f);

    juce::AudioBuffer<double> silence (2, 48000 + 512);
    silence.clear();
    feedInChunks (
        silence, 512, [&] (auto& piece, int n, int) { meter.process (piece, n); }, [] (int) {});
    EXPECT_EQ (meter.getCorrelation(), 1.0f);
}

TEST (StereoCorrelation, LongRunStaysOnTheDirectValue)
{
    // Two minutes whose correlation drifts from -0.9 to 0.9 at changing levels, checked against
    // a direct computation over the window every ten seconds.
    const int seconds = 120, rate = 48000;
    StereoCorrelation meter;
    meter.prepare (rate);
    std::vector<double> l, r;
    l.reserve ((size_t) (seconds * rate));
    r.reserve ((size_t) (seconds * rate));
    for (int s = 0; s < seconds; ++s)
    {
        auto second = noisePair (rate, -0.9 + 1.8 * s / seconds, (unsigned) s + 100u, 0.1 + 0.8 * (s % 7) / 7.0);
        for (int i = 0; i < rate; ++i)
        {
            l.push_back (second.getSample (0, i));
            r.push_back (second.getSample (1, i));
        }
        feedInChunks (
            second, 480, [&] (auto& piece, int n, int) { meter.process (piece, n); }, [] (int) {});
        if (s % 10 == 9)
        {
            ASSERT_NEAR (meter.getCorrelation(), directCorrelation (l, r, l.size(), (size_t) rate), 1e-6) << s;
        }
    }
}

TEST (StereoCorrelation, MeterRunsItOnlyWhileActive)
{
    LoudnessMeter meter;
    prepareMeter (meter, 48000.0, ChannelInfo::forCount (2));
    auto inverted = stereoSine (48000.0, 440.0, { { 0.5, -10.0 } });
    inverted.applyGain (1, 0, inverted.getNumSamples(), -1.0);
    meter.setActive (false);
    meter.processCorrelation (inverted, inverted.getNumSamples());
    EXPECT_EQ (meter.getCorrelation(), 1.0f);
    meter.setActive (true);
    meter.processCorrelation (inverted, inverted.getNumSamples());
    EXPECT_FLOAT_EQ (meter.getCorrelation(), -1.0f);
}

TEST (StereoCorrelation, EveryCutReadsAsOneSampleAtATime)
{
    // A 100-sample window, so that the cuts fall before, on and after its wrap, its filling and
    // each fresh set's completion; the readout at a block's end does not depend on the blocks.
    auto signal = noisePair (1500, 0.3, 9u);
    for (int i = 700; i < 900; ++i)
        signal.setSample (1, i, -0.6 * signal.getSample (0, i));

    std::vector<float> perSample;
    StereoCorrelation one;
    one.prepare (100.0);
    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        const juce::AudioBuffer<double> piece (signal.getArrayOfWritePointers(), 2, i, 1);
        one.process (piece, 1);
        perSample.push_back (one.getCorrelation());
    }

    for (const int cut : { 2, 7, 99, 100, 101, 512 })
    {
        StereoCorrelation meter;
        meter.prepare (100.0);
        for (int start = 0; start < signal.getNumSamples(); start += cut)
        {
            const int n = std::min (cut, signal.getNumSamples() - start);
            const juce::AudioBuffer<double> piece (signal.getArrayOfWritePointers(), 2, start, n);
            meter.process (piece, n);
            ASSERT_EQ (meter.getCorrelation(), perSample[(size_t) (start + n - 1)]) << "cut " << cut << " at " << start;
        }
    }
}
