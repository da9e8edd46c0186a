#include "engine/Oversampler8x.h"
#include "engine/OversamplerCoefficients.h"
#include "tests/engine/support/ReferenceTruePeak.h"
#include "tests/support/SimdLevels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace
{
// The stage as plainly written: histories shifted by one per sample, sums in ascending tap
// order. The engine's block form must give the same bits.
struct ShiftingStage
{
    std::vector<double> taps, up, down;

    explicit ShiftingStage (std::vector<double> t) : taps (std::move (t)), up (taps.size()), down (taps.size()) {}

    static void push (std::vector<double>& h, double x)
    {
        for (size_t k = h.size() - 1; k > 0; --k)
            h[k] = h[k - 1];
        h[0] = x;
    }

    void processUp (const double* x, int n, double* y)
    {
        const auto N = taps.size();
        for (int i = 0; i < n; ++i)
        {
            push (up, x[i]);
            double even = 0.0, odd = 0.0;
            for (size_t k = 0; k + 1 < N; k += 2)
                even += taps[k] * up[k / 2];
            if (N % 2 == 1)
                even += taps[N - 1] * up[N / 2];
            for (size_t k = 0; k + 1 < N; k += 2)
                odd += taps[k + 1] * up[k / 2];
            y[2 * i] = 2.0 * even;
            y[2 * i + 1] = 2.0 * odd;
        }
    }

    void processDown (const double* x, int inputCount, double* y)
    {
        for (int i = 0; i < inputCount / 2; ++i)
        {
            push (down, x[2 * i]);
            push (down, x[2 * i + 1]);
            double sum = 0.0;
            for (size_t k = 0; k < taps.size(); ++k)
                sum += taps[k] * down[k];
            y[i] = sum;
        }
    }
};

std::vector<double> stageTaps (int stage)
{
    const int offsets[] = { 0, oversamplerStage1Taps, oversamplerStage1Taps + oversamplerStage2Taps, oversamplerCoefficientCount };
    return { oversamplerCoefficients + offsets[stage], oversamplerCoefficients + offsets[stage + 1] };
}

std::vector<double> randomSignal (size_t length, uint32_t seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<double> x (length);
    for (auto& v : x)
        v = uniform (random);
    return x;
}

// Runs a mono signal through up and down in host blocks; keeps the 8x signal and the output.
struct MonoRun
{
    std::vector<double> x8, output;
};

MonoRun runMono (Oversampler8x& oversampler, const std::vector<double>& input, int block)
{
    MonoRun run;
    juce::AudioBuffer<double> buffer (1, block);
    for (size_t start = 0; start < input.size(); start += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, input.size() - start);
        std::memcpy (buffer.getWritePointer (0), input.data() + start, sizeof (double) * (size_t) n);
        const int m = oversampler.processUp (buffer, n);
        const double* x8 = oversampler.getX8Buffer().getReadPointer (0);
        run.x8.insert (run.x8.end(), x8, x8 + m);
        oversampler.processDown (buffer, n);
        run.output.insert (run.output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    }
    return run;
}
// Peak of the 8x signal over host samples [from, to) against the 32x reference, in dB.
double eightTimesPeakVersusReferenceDb (const std::vector<double>& x, size_t from, size_t to)
{
    Oversampler8x oversampler;
    oversampler.prepare (48000.0, 512, 1);
    const auto run = runMono (oversampler, x, 512);
    double peak8 = 0.0;
    for (size_t i = 8 * from; i < 8 * to; ++i)
        peak8 = std::max (peak8, std::abs (run.x8[i]));
    return testref::decibels (peak8 / testref::truePeak32x (x, from, to));
}

// Pink noise faded in and out over 512 samples and followed by silence, so that its peak
// lies well inside and the filters' tails are kept.
std::vector<double> fadedPinkNoise (uint32_t seed, double bandEdge)
{
    auto noise = testref::pinkNoise (8192, 0.9, seed, bandEdge);
    for (size_t i = 0; i < 512; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (testref::pi * (double) i / 512.0);
        noise[i] *= w;
        noise[noise.size() - 1 - i] *= w;
    }
    noise.resize (noise.size() + 512, 0.0);
    return noise;
}
} // namespace

TEST (OversamplerCoefficients, EachPolyphaseHalfSumsToOneHalf)
{
    for (int stage = 0; stage < 3; ++stage)
    {
        const auto taps = stageTaps (stage);
        double even = 0.0, odd = 0.0;
        for (size_t k = 0; k < taps.size(); ++k)
            (k % 2 == 0 ? even : odd) += taps[k];
        EXPECT_NEAR (even, 0.5, 1e-15) << "stage " << stage + 1;
        EXPECT_NEAR (odd, 0.5, 1e-15) << "stage " << stage + 1;
    }
    EXPECT_EQ (stageTaps (0).size(), 65u);
    EXPECT_EQ (stageTaps (1).size(), 49u);
    EXPECT_EQ (stageTaps (2).size(), 33u);
}

TEST (HalfbandStage, ImpulseUpGivesTwiceTheTapsOnEachPhase)
{
    HalfbandStage stage (65);
    const auto taps = stageTaps (0);
    FirCoefficients::set (stage, taps.data(), 65);
    stage.prepare (1);

    std::vector<double> x (40, 0.0), y (80, -1.0);
    x[0] = 1.0;
    const double* in[] = { x.data() };
    double* out[] = { y.data() };
    stage.processUp (in, 40, out, 1);
    for (int k = 0; k < 65; ++k)
        EXPECT_EQ (y[(size_t) k], 2.0 * taps[(size_t) k]) << k;
    for (size_t k = 65; k < y.size(); ++k)
        EXPECT_EQ (y[k], 0.0) << k;
}

TEST (HalfbandStage, DownWithOddCountDropsTheLastSample)
{
    const auto taps = stageTaps (1);
    HalfbandStage odd (49), even (49);
    for (auto* stage : { &odd, &even })
    {
        FirCoefficients::set (*stage, taps.data(), 49);
        stage->prepare (1);
    }
    const auto first = randomSignal (7, 1), second = randomSignal (64, 2);
    std::vector<double> a (40), b (40);
    double* outA[] = { a.data() };
    double* outB[] = { b.data() };
    const double* in1[] = { first.data() };
    odd.processDown (in1, 7, outA, 1);
    even.processDown (in1, 6, outB, 1);
    EXPECT_EQ (std::memcmp (a.data(), b.data(), 3 * sizeof (double)), 0);

    const double* in2[] = { second.data() };
    odd.processDown (in2, 64, outA, 1);
    even.processDown (in2, 64, outB, 1);
    EXPECT_EQ (std::memcmp (a.data(), b.data(), 32 * sizeof (double)), 0);
}

// The block form against the shifting form, whatever the cut of the signal, with the plain
// kernels and with the widest this processor runs. The plain path gives the shifting form's
// bits; a wider path (fused multiply-add) stays within a few rounding steps of it. Every path
// gives the same bits at any cut. Besides the three stages, tap counts whose polyphase
// halves do not fill whole vector groups (and an even count) take the kernels' other loops.
struct TapCase
{
    const char* name;
    std::vector<double> taps;
};

void PrintTo (const TapCase& tapCase, std::ostream* os)
{
    *os << tapCase.name;
}

std::vector<double> randomTaps (size_t count, uint32_t seed)
{
    auto taps = randomSignal (count, seed);
    for (auto& t : taps)
        t *= 0.2;
    return taps;
}

class HalfbandStageTaps : public ::testing::TestWithParam<TapCase>
{};

TEST_P (HalfbandStageTaps, MatchesTheShiftingFormAtAnyCut)
{
    const int cuts[] = { 1, 7, 8, 9, 15, 16, 17, 33, 255, 256, 257, 1000 };
    const auto& taps = GetParam().taps;
    const auto x = randomSignal (3001, 10 + (uint32_t) taps.size());
    ShiftingStage plain (taps);
    std::vector<double> upExpected (2 * x.size()), downExpected (x.size() / 2);
    plain.processUp (x.data(), (int) x.size(), upExpected.data());
    plain.processDown (x.data(), (int) x.size(), downExpected.data());

    for (auto level : testing_support::runnableSimdLevels())
    {
        std::vector<double> upFirst, downFirst;
        for (int cut : cuts)
        {
            HalfbandStage stage ((int) taps.size());
            FirCoefficients::set (stage, taps.data(), (int) taps.size());
            stage.prepare (2);
            stage.setSimdLevel (level);
            std::vector<double> up (2 * x.size()), down (x.size() / 2);
            for (size_t start = 0; start < x.size(); start += (size_t) cut)
            {
                const int n = (int) std::min ((size_t) cut, x.size() - start);
                const double* in[] = { x.data() + start, x.data() + start };
                std::vector<double> spare (2 * (size_t) n);
                double* upOut[] = { up.data() + 2 * start, spare.data() };
                stage.processUp (in, n, upOut, 2);
            }
            // down in even-sized pieces so that no sample is dropped
            const int downCut = 2 * std::max (1, cut / 2);
            for (size_t start = 0; start + 1 < x.size(); start += (size_t) downCut)
            {
                const int n = (int) std::min ((size_t) downCut, x.size() - start);
                const double* in[] = { x.data() + start, x.data() + start };
                std::vector<double> spare ((size_t) n);
                double* downOut[] = { down.data() + start / 2, spare.data() };
                stage.processDown (in, n, downOut, 2);
            }
            if (upFirst.empty())
            {
                upFirst = up;
                downFirst = down;
                if (level == SimdLevel::plain)
                {
                    EXPECT_EQ (std::memcmp (up.data(), upExpected.data(), up.size() * sizeof (double)), 0);
                    EXPECT_EQ (std::memcmp (down.data(), downExpected.data(), down.size() * sizeof (double)), 0);
                }
                for (size_t i = 0; i < up.size(); ++i)
                    ASSERT_NEAR (up[i], upExpected[i], 1e-13) << "up, sample " << i << ", level " << simdLevelName (level);
                for (size_t i = 0; i < down.size(); ++i)
                    ASSERT_NEAR (down[i], downExpected[i], 1e-13) << "down, sample " << i << ", level " << simdLevelName (level);
            }
            EXPECT_EQ (std::memcmp (up.data(), upFirst.data(), up.size() * sizeof (double)), 0)
                << "up, cut " << cut << ", level " << simdLevelName (level);
            EXPECT_EQ (std::memcmp (down.data(), downFirst.data(), down.size() * sizeof (double)), 0)
                << "down, cut " << cut << ", level " << simdLevelName (level);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Stages, HalfbandStageTaps,
                          ::testing::Values (TapCase { "stage1", stageTaps (0) }, TapCase { "stage2", stageTaps (1) },
                                             TapCase { "stage3", stageTaps (2) }, TapCase { "taps7", randomTaps (7, 3) },
                                             TapCase { "taps22", randomTaps (22, 4) }, TapCase { "taps39", randomTaps (39, 5) }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Two channels fed in different, irregular cuts (calls interleaved), over a signal several
// work windows long: wherever a piece ends and whenever a channel's window fills and its
// history moves back, each channel gives the bits of one uncut call.
class HalfbandStageWindows : public ::testing::TestWithParam<TapCase>
{};

TEST_P (HalfbandStageWindows, IrregularCutsPerChannelGiveTheUncutBits)
{
    const auto& taps = GetParam().taps;
    const size_t length = 12000;
    const std::vector<double> signals[] = { randomSignal (length, 40), randomSignal (length, 41) };
    // cut lengths per channel, cycled: odd and even, below and above a piece, one whole piece
    const std::vector<int> cuts[] = { { 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 256, 300 },
                                      { 255, 1, 64, 7, 129, 4, 511, 16 } };
    const auto makeStage = [&] (SimdLevel level) {
        auto stage = std::make_unique<HalfbandStage> ((int) taps.size());
        FirCoefficients::set (*stage, taps.data(), (int) taps.size());
        stage->prepare (2);
        stage->setSimdLevel (level);
        return stage;
    };
    for (auto level : testing_support::runnableSimdLevels())
    {
        auto uncut = makeStage (level), cut = makeStage (level);
        std::vector<double> upExpected[2], downExpected[2], up[2], down[2];
        for (int c = 0; c < 2; ++c)
        {
            upExpected[c].resize (2 * length);
            downExpected[c].resize (length / 2);
            up[c].resize (2 * length);
            down[c].resize (length / 2);
            uncut->processUpChannel (c, signals[c].data(), (int) length, upExpected[c].data());
            uncut->processDownChannel (c, signals[c].data(), (int) length, downExpected[c].data());
        }
        // down takes even cuts, so that no sample is dropped
        size_t upAt[2] = {}, downAt[2] = {}, step[2] = {};
        while (upAt[0] < length || upAt[1] < length || downAt[0] < length || downAt[1] < length)
            for (int c = 0; c < 2; ++c)
            {
                const auto& pattern = cuts[c];
                const auto n = (size_t) pattern[step[c]++ % pattern.size()];
                const int upCount = (int) std::min (n, length - upAt[c]);
                cut->processUpChannel (c, signals[c].data() + upAt[c], upCount, up[c].data() + 2 * upAt[c]);
                upAt[c] += (size_t) upCount;
                const int downCount = (int) std::min (2 * n, length - downAt[c]);
                cut->processDownChannel (c, signals[c].data() + downAt[c], downCount, down[c].data() + downAt[c] / 2);
                downAt[c] += (size_t) downCount;
            }
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ (std::memcmp (up[c].data(), upExpected[c].data(), up[c].size() * sizeof (double)), 0)
                << "up, channel " << c << ", level " << simdLevelName (level);
            EXPECT_EQ (std::memcmp (down[c].data(), downExpected[c].data(), down[c].size() * sizeof (double)), 0)
                << "down, channel " << c << ", level " << simdLevelName (level);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Stages, HalfbandStageWindows,
                          ::testing::Values (TapCase { "stage1", stageTaps (0) }, TapCase { "stage2", stageTaps (1) },
                                             TapCase { "stage3", stageTaps (2) }, TapCase { "taps22", randomTaps (22, 4) }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (Oversampler8x, IsReadyFromConstructionWithLatencyThree)
{
    Oversampler8x oversampler;
    EXPECT_TRUE (oversampler.isReady());
    EXPECT_EQ (oversampler.latencySamples(), 3);
    EXPECT_EQ (oversampler.getStage1().getTapCount(), 65);
    EXPECT_EQ (oversampler.getStage2().getTapCount(), 49);
    EXPECT_EQ (oversampler.getStage3().getTapCount(), 33);
    oversampler.prepare (48000.0, 64, 2);
    EXPECT_DOUBLE_EQ (oversampler.getRate(), 384000.0);
    EXPECT_EQ (oversampler.getX8Buffer().getNumSamples(), 512);
    EXPECT_EQ (oversampler.getX8Buffer().getNumChannels(), 2);
}

TEST (Oversampler8x, DirectCurrentSettlesWithoutRippleAtEveryRate)
{
    // Three channels: the last runs one by one at every width, so its x2 and x4 signals are
    // in those buffers (a group's are in its own lines).
    constexpr int channels = 3;
    Oversampler8x oversampler;
    oversampler.prepare (48000.0, 64, channels);
    juce::AudioBuffer<double> block (channels, 64);
    for (int round = 0; round < 4; ++round)
    {
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 1.0, 64);
        EXPECT_EQ (oversampler.processUp (block, 64), 512);
        if (round == 3)
        {
            for (auto* buffer : { &oversampler.getX2Buffer(), &oversampler.getX4Buffer(), &oversampler.getX8Buffer() })
                for (int c = buffer == &oversampler.getX8Buffer() ? 0 : channels - 1; c < channels; ++c)
                    for (int i = 0; i < buffer->getNumSamples(); ++i)
                        ASSERT_NEAR (buffer->getSample (c, i), 1.0, 1e-13) << "length " << buffer->getNumSamples() << " at " << i;
        }
        oversampler.processDown (block, 64);
    }
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < 64; ++i)
            EXPECT_NEAR (block.getSample (c, i), 1.0, 1e-13);
}

TEST (Oversampler8x, WithoutCoefficientsProducesSilence)
{
    Oversampler8x oversampler;
    oversampler.invalidateCoefficients();
    EXPECT_FALSE (oversampler.isReady());
    EXPECT_TRUE (std::isnan (oversampler.getStage1().getTaps()[0]));
    oversampler.prepare (48000.0, 32, 2);

    juce::AudioBuffer<double> block (2, 32);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5, 32);

    auto& x8 = oversampler.getX8Buffer();
    juce::FloatVectorOperations::fill (x8.getWritePointer (0), 7.0, 256); // marks it not clear
    EXPECT_EQ (oversampler.processUp (block, 16), 128);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ (x8.getSample (0, i), 0.0);
    EXPECT_EQ (x8.getSample (0, 200), 7.0) << "only the first 8n samples are cleared";
    EXPECT_FALSE (x8.hasBeenCleared());

    EXPECT_EQ (oversampler.processUp (block, 32), 256);
    EXPECT_TRUE (x8.hasBeenCleared()) << "a full-length clear marks the buffer clear";
    EXPECT_EQ (oversampler.processUp (block, 32), 256);
    EXPECT_TRUE (x8.hasBeenCleared());

    oversampler.processDown (block, 32);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ (block.getSample (c, i), 0.0);

    oversampler.setCoefficients (oversamplerCoefficients);
    EXPECT_TRUE (oversampler.isReady());
}

TEST (Oversampler8x, ResetMakesIdenticalBlocksGiveIdenticalOutput)
{
    Oversampler8x oversampler;
    oversampler.prepare (44100.0, 256, 1);
    const auto x = randomSignal (256, 5);
    const auto first = runMono (oversampler, x, 256);
    const auto carried = runMono (oversampler, x, 256);
    EXPECT_NE (std::memcmp (first.output.data(), carried.output.data(), 256 * sizeof (double)), 0)
        << "without a reset the history carries over";
    oversampler.reset();
    const auto second = runMono (oversampler, x, 256);
    EXPECT_EQ (std::memcmp (first.x8.data(), second.x8.data(), first.x8.size() * sizeof (double)), 0);
    EXPECT_EQ (std::memcmp (first.output.data(), second.output.data(), 256 * sizeof (double)), 0);
}

TEST (Oversampler8x, HostBlockSizeDoesNotChangeABit)
{
    const auto x = randomSignal (5000, 9);
    Oversampler8x reference;
    reference.prepare (48000.0, 4096, 1);
    const auto expected = runMono (reference, x, 4096);
    for (int block : { 1, 31, 32, 33, 512 })
    {
        Oversampler8x oversampler;
        oversampler.prepare (48000.0, block, 1);
        const auto got = runMono (oversampler, x, block);
        EXPECT_EQ (std::memcmp (got.x8.data(), expected.x8.data(), got.x8.size() * sizeof (double)), 0) << block;
        EXPECT_EQ (std::memcmp (got.output.data(), expected.output.data(), got.output.size() * sizeof (double)), 0) << block;
    }
}

struct RateCase
{
    const char* name;
    double sampleRate;
};

class OversamplerAtRate : public ::testing::TestWithParam<RateCase>
{};

// Sines from 20 Hz to 16 kHz through up and down keep their level within 0.02 dB, and the
// chain's delay rounds to the reported latency.
TEST_P (OversamplerAtRate, UpAndDownIsFlatTo16kHz)
{
    const double fs = GetParam().sampleRate;
    for (double hz : { 20.0, 100.0, 1000.0, 5000.0, 10000.0, 14000.0, 16000.0 })
    {
        Oversampler8x oversampler;
        oversampler.prepare (fs, 512, 1);
        const size_t length = hz < 50.0 ? 65536 : 16384;
        const auto x = testref::sine (length, hz / fs, 0.5, 0.3);
        const auto run = runMono (oversampler, x, 512);
        const auto fit = testref::fitSine (run.output, 1024, length, hz / fs);
        EXPECT_NEAR (testref::decibels (fit.amplitude / 0.5), 0.0, 0.02) << hz << " Hz";
        if (hz == 1000.0)
        {
            double delay = (0.3 - fit.phase) / (2.0 * testref::pi * hz / fs);
            EXPECT_NEAR (delay, 3.336, 0.05);
            EXPECT_EQ ((int) std::lround (delay), oversampler.latencySamples());
        }
    }
}

// The peak of the 8x signal agrees with an independent 32x linear-phase reconstruction:
// steady sines up to 16 kHz, any phase, at rational and irrational fractions of the rate.
TEST_P (OversamplerAtRate, SinePeakAt8xAgreesWithThe32xReference)
{
    const double fs = GetParam().sampleRate;
    for (double hz : { 997.0, 5000.0, fs / 4.0, 12000.0, fs / 3.0, 15000.0, 16000.0 })
        for (double phase : { 0.0, 0.37, 1.1 })
        {
            const auto x = testref::sine (4096, hz / fs, 0.8, phase);
            EXPECT_NEAR (eightTimesPeakVersusReferenceDb (x, 1024, x.size() - 256), 0.0, 0.1)
                << hz << " Hz, phase " << phase;
        }
}

INSTANTIATE_TEST_SUITE_P (Rates, OversamplerAtRate,
                          ::testing::Values (RateCase { "44k1", 44100.0 }, RateCase { "48k", 48000.0 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Pink noise against the same reference. A minimum-phase chain delays high frequencies more
// than low ones (3.3 host samples at 1 kHz, 5.5 at 16 kHz, up and down), so the 8x waveform
// of broadband material differs in shape from a linear-phase reconstruction and its peaks
// move either way, the more the higher the band reaches. That is the price of the 3-sample
// latency. Each bound is the measured worst case of the six seeds (0.075, 0.10 and 0.54 dB)
// plus a margin: it catches broken stages and leaking images, not the dispersion itself.
struct PinkCase
{
    const char* name;
    double bandEdge; // cycles per sample
    double boundDb;
};

class OversamplerPinkNoise : public ::testing::TestWithParam<PinkCase>
{};

TEST_P (OversamplerPinkNoise, EightTimesPeakStaysWithinItsBoundOfThe32xReference)
{
    for (uint32_t seed = 1; seed <= 6; ++seed)
    {
        const auto x = fadedPinkNoise (seed, GetParam().bandEdge);
        const double error = eightTimesPeakVersusReferenceDb (x, 0, x.size());
        EXPECT_LE (std::abs (error), GetParam().boundDb) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P (Bands, OversamplerPinkNoise,
                          ::testing::Values (PinkCase { "to12kHzAt48k", 0.25, 0.1 },
                                             PinkCase { "to14k4At48k", 0.3, 0.2 },
                                             PinkCase { "to20kHzAt48k", 20000.0 / 48000.0, 0.65 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
