// The whole limiter against stored outputs of its straightforward form: the kernels may be
// rewritten for speed, but the audio must stay within 1e-7 of what the plain code gave and
// every gain-reduction and meter readout within 1e-4 dB.
//
// The reference files (tests/processor/data/limiter_reference/<case>.bin) hold, per case, every
// 24th output sample of each channel, the sum of each run of 24 output samples (so a fault
// between the kept samples still shows), and the readouts every 512 host samples. They were
// written by this test from the plain code with V19_WRITE_LIMITER_REFERENCE=1 in the
// environment; a rewrite that is meant to change the audio has to write them again.
#include "processor/ChannelLayouts.h"
#include "processor/StringIds.h"
#include "tests/support/CaseName.h"
#include "tests/support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using testing_support::ProcessorRig;
using testing_support::Signal;

constexpr int keepEvery = 24;
constexpr int readoutEvery = 512;
constexpr double sampleTolerance = 1e-7;
constexpr double sumTolerance = keepEvery * 1e-7;
constexpr double readoutToleranceDb = 1e-4;

enum class Programme
{
    tonesAndNoise, // a sine per channel under white noise, steady
    pinkBursts,    // pink noise in 150 ms bursts with 100 ms gaps
    transients     // decaying low thumps and clicks at irregular times over a quiet bed
};

struct Setting
{
    const juce::String* id;
    float value;
};

struct ReferenceCase
{
    const char* name;
    const char* layout;
    double rate;
    int block;
    double seconds;
    Programme programme;
    std::vector<Setting> settings;
    std::vector<Setting> laterSettings; // applied half-way through (the smoothers then move)

    friend void PrintTo (const ReferenceCase& c, std::ostream* os) { *os << c.name; }
};

// A small generator of its own, so that the programme never changes under the stored files.
struct Noise
{
    std::uint64_t state;
    double next() noexcept // uniform in [-1, 1)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (double) (state >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }
};

std::vector<double> programmeChannel (Programme p, int channel, double rate, int length)
{
    std::vector<double> x ((size_t) length, 0.0);
    constexpr std::uint64_t golden = 0x9e3779b97f4a7c15ULL;
    Noise noise { golden * (std::uint64_t) (unsigned) (channel + 1) };
    constexpr double twoPi = 6.283185307179586;
    switch (p)
    {
        case Programme::tonesAndNoise:
            for (int i = 0; i < length; ++i)
                x[(size_t) i] = 0.5 * std::sin (twoPi * (110.0 + 55.0 * channel) * i / rate) + 0.3 * noise.next();
            break;
        case Programme::pinkBursts:
        {
            double b0 = 0.0, b1 = 0.0, b2 = 0.0;
            for (int i = 0; i < length; ++i)
            {
                const double white = noise.next();
                b0 = 0.99765 * b0 + white * 0.0990460;
                b1 = 0.96300 * b1 + white * 0.2965164;
                b2 = 0.57000 * b2 + white * 1.0526913;
                const double pink = 0.45 * (b0 + b1 + b2 + white * 0.1848);
                const bool on = std::fmod ((double) i / rate + 0.03 * channel, 0.25) < 0.15;
                x[(size_t) i] = on ? pink : 0.02 * pink;
            }
            break;
        }
        case Programme::transients:
        {
            double next = 0.01 * rate, envelope = 0.0, frequency = 60.0, phase = 0.0;
            for (int i = 0; i < length; ++i)
            {
                if (i >= (int) next)
                {
                    envelope = 0.9 + 0.3 * noise.next();
                    frequency = noise.next() > 0.0 ? 55.0 : 2500.0;
                    next += rate * (0.06 + 0.05 * (noise.next() + 1.0));
                }
                phase += twoPi * frequency / rate;
                envelope *= frequency < 100.0 ? 0.9995 : 0.995;
                x[(size_t) i] = envelope * std::sin (phase) + 0.01 * noise.next();
            }
            break;
        }
    }
    return x;
}

struct Recording
{
    std::vector<double> kept, sums, readouts;
};

void apply (ProcessorRig& rig, const std::vector<Setting>& settings)
{
    for (const auto& s : settings)
        rig.set (*s.id, s.value);
}

void recordReadouts (const PluginProcessor& processor, std::vector<double>& out)
{
    const auto& readouts = processor.getLimiterReadouts();
    const auto& meter = processor.getMeter();
    for (float value : { readouts.skyGainReductionDb.load(), readouts.fastGainReductionMaxDb.load(),
                         meter.getSustainedGainReductionDb(), meter.getPeakGainReductionDb(),
                         meter.getGainReductionMaxDb(), meter.getTruePeakMaxDb(), meter.getOutputTruePeakDb(),
                         meter.getSamplePeakDb(), meter.getMomentaryLufs(), meter.getShortTermLufs(),
                         meter.getInputShortTermLufs(), meter.getCorrelation() })
        out.push_back ((double) value);
}

Recording render (const ReferenceCase& c)
{
    ProcessorRig rig (channelLayouts::fromName (c.layout));
    apply (rig, c.settings);
    rig.prepare (c.rate, c.block);
    const int channels = rig.channels();
    const int length = (int) (c.seconds * c.rate) / keepEvery * keepEvery;
    Signal input;
    for (int ch = 0; ch < channels; ++ch)
        input.push_back (programmeChannel (c.programme, ch, c.rate, length));

    Signal output = input;
    Recording r;
    juce::AudioBuffer<double> buffer (channels, c.block);
    bool later = false;
    for (int start = 0; start < length; start += c.block)
    {
        if (! later && start >= length / 2)
        {
            apply (rig, c.laterSettings);
            later = true;
        }
        const int n = std::min (c.block, length - start);
        buffer.setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            std::copy_n (input[(size_t) ch].data() + start, n, buffer.getWritePointer (ch));
        rig.processor->processBlock (buffer, rig.midi);
        rig.playHead.position += n;
        for (int ch = 0; ch < channels; ++ch)
            std::copy_n (buffer.getReadPointer (ch), n, output[(size_t) ch].data() + start);
        if ((start + n) / readoutEvery != start / readoutEvery)
            recordReadouts (*rig.processor, r.readouts);
    }
    for (const auto& channel : output)
        for (int i = 0; i < length; i += keepEvery)
        {
            r.kept.push_back (channel[(size_t) i]);
            double sum = 0.0;
            for (int k = 0; k < keepEvery; ++k)
                sum += channel[(size_t) (i + k)];
            r.sums.push_back (sum);
        }
    return r;
}

std::string referencePath (const ReferenceCase& c)
{
    return std::string (V19_SOURCE_DIR) + "/tests/processor/data/limiter_reference/" + c.name + ".bin";
}

// File: three counts (uint32) and then the kept samples, sums and readouts as doubles.
void write (const std::string& path, const Recording& r)
{
    std::ofstream file (path, std::ios::binary);
    for (const auto* v : { &r.kept, &r.sums, &r.readouts })
    {
        const auto count = (std::uint32_t) v->size();
        file.write (reinterpret_cast<const char*> (&count), sizeof count);
    }
    for (const auto* v : { &r.kept, &r.sums, &r.readouts })
        file.write (reinterpret_cast<const char*> (v->data()), (std::streamsize) (v->size() * sizeof (double)));
}

bool read (const std::string& path, Recording& r)
{
    std::ifstream file (path, std::ios::binary);
    std::uint32_t counts[3] {};
    file.read (reinterpret_cast<char*> (counts), sizeof counts);
    int k = 0;
    for (auto* v : { &r.kept, &r.sums, &r.readouts })
    {
        v->resize (counts[k++]);
        file.read (reinterpret_cast<char*> (v->data()), (std::streamsize) (v->size() * sizeof (double)));
    }
    return (bool) file;
}

// The largest difference and where it is; the caller compares it with its tolerance.
struct Worst
{
    double difference = 0.0;
    size_t index = 0;
};

Worst largestDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    Worst w;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
    {
        const double d = a[i] == b[i] ? 0.0 : std::abs (a[i] - b[i]);
        if (! (d <= w.difference)) // NaN counts as the worst
        {
            w.difference = std::isnan (d) ? HUGE_VAL : d;
            w.index = i;
        }
    }
    return w;
}

class LimiterReference : public ::testing::TestWithParam<ReferenceCase>
{};

TEST_P (LimiterReference, StaysWithinItsStoredOutput)
{
    const auto& c = GetParam();
    const auto got = render (c);
    const auto path = referencePath (c);
    if (std::getenv ("V19_WRITE_LIMITER_REFERENCE") != nullptr)
    {
        write (path, got);
        GTEST_SKIP() << "wrote " << path;
    }

    Recording want;
    ASSERT_TRUE (read (path, want)) << path;
    ASSERT_EQ (got.kept.size(), want.kept.size());
    ASSERT_EQ (got.sums.size(), want.sums.size());
    ASSERT_EQ (got.readouts.size(), want.readouts.size());

    const auto perChannel = (size_t) ((int) (c.seconds * c.rate) / keepEvery);
    const auto samples = largestDifference (got.kept, want.kept);
    EXPECT_LE (samples.difference, sampleTolerance)
        << "channel " << samples.index / perChannel << ", sample " << keepEvery * (samples.index % perChannel);
    const auto sums = largestDifference (got.sums, want.sums);
    EXPECT_LE (sums.difference, sumTolerance)
        << "channel " << sums.index / perChannel << ", samples from " << keepEvery * (sums.index % perChannel);
    const auto readouts = largestDifference (got.readouts, want.readouts);
    RecordProperty ("largest_sample_difference", juce::String (samples.difference, 3, true).toStdString());
    RecordProperty ("largest_readout_difference_db", juce::String (readouts.difference, 3, true).toStdString());
    EXPECT_LE (readouts.difference, readoutToleranceDb)
        << "readout " << readouts.index % 12 << " at host sample " << readoutEvery * (readouts.index / 12 + 1);
}

const std::vector<ReferenceCase> cases {
    { "stereo_tones_default", "STEREO", 48000.0, 512, 1.0, Programme::tonesAndNoise, { { &ids::gain, 6.0f }, { &ids::ceiling, -1.0f } }, {} },
    { "stereo_bursts_tight", "STEREO", 48000.0, 64, 1.0, Programme::pinkBursts, { { &ids::gain, 9.0f }, { &ids::ceiling, -0.3f }, { &ids::grip, 100.0f }, { &ids::composure, 0.0f }, { &ids::foresight, 100.0f }, { &ids::energy, 100.0f }, { &ids::trim, -2.0f } }, {} },
    { "stereo_transients_moving", "STEREO", 44100.0, 333, 1.0, Programme::transients, { { &ids::gain, 3.0f }, { &ids::ceiling, -2.0f }, { &ids::grip, 30.0f }, { &ids::composure, 80.0f }, { &ids::foresight, 40.0f } }, { { &ids::gain, 10.0f }, { &ids::ceiling, -0.5f }, { &ids::grip, 70.0f }, { &ids::trim, 1.5f } } },
    { "stereo_bursts_96k", "STEREO", 96000.0, 512, 0.5, Programme::pinkBursts, { { &ids::gain, 12.0f }, { &ids::ceiling, -1.0f }, { &ids::energy, 60.0f } }, {} },
    { "surround714_tones", "7.1.4", 48000.0, 512, 0.25, Programme::tonesAndNoise, { { &ids::gain, 6.0f }, { &ids::ceiling, -1.0f } }, { { &ids::gain, 8.0f } } },
    { "surround714_transients", "7.1.4", 48000.0, 64, 0.2, Programme::transients, { { &ids::gain, 8.0f }, { &ids::ceiling, -1.5f }, { &ids::grip, 60.0f }, { &ids::foresight, 100.0f } }, {} },
};

INSTANTIATE_TEST_SUITE_P (Cases, LimiterReference, ::testing::ValuesIn (cases), CaseName {});
} // namespace
