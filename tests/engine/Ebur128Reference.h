#pragma once

// libebur128 as an independent second opinion for the loudness tests. Every channel it is
// given counts with weight 1 unless marked unused, which is the meter's own weighting.
#if V19_HAVE_EBUR128
 #include <ebur128.h>

 #include <juce_audio_basics/juce_audio_basics.h>

 #include <vector>

namespace metertest
{
class Ebur128Reference
{
public:
    // `unused` lists channels that do not count (LFE).
    Ebur128Reference (int channels, double rate, const std::vector<int>& unused = {})
        : channelCount (channels),
          state (ebur128_init ((unsigned) channels, (unsigned long) rate,
                               EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_LRA
                                   | EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK))
    {
        for (int c = 0; c < channels; ++c)
            ebur128_set_channel (state, (unsigned) c, EBUR128_LEFT);
        for (const int c : unused)
            ebur128_set_channel (state, (unsigned) c, EBUR128_UNUSED);
    }

    ~Ebur128Reference() { ebur128_destroy (&state); }

    Ebur128Reference (const Ebur128Reference&) = delete;
    Ebur128Reference& operator= (const Ebur128Reference&) = delete;

    void add (const juce::AudioBuffer<double>& buffer, int start, int n)
    {
        interleaved.resize ((size_t) (n * channelCount));
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channelCount; ++c)
                interleaved[(size_t) (i * channelCount + c)] = buffer.getSample (c, start + i);
        ebur128_add_frames_double (state, interleaved.data(), (size_t) n);
    }

    void addAll (const juce::AudioBuffer<double>& buffer) { add (buffer, 0, buffer.getNumSamples()); }

    double momentary() { return read (ebur128_loudness_momentary); }
    double shortTerm() { return read (ebur128_loudness_shortterm); }
    double integrated() { return read (ebur128_loudness_global); }
    double range() { return read (ebur128_loudness_range); }

    double truePeakDb()
    {
        double peak = 0.0;
        for (int c = 0; c < channelCount; ++c)
        {
            double v = 0;
            ebur128_true_peak (state, (unsigned) c, &v);
            peak = std::max (peak, v);
        }
        return 20.0 * std::log10 (peak);
    }

private:
    // One of libebur128's loudness readers, which all take the state and a place for the value.
    double read (int (*reader) (ebur128_state*, double*))
    {
        double v = 0;
        reader (state, &v);
        return v;
    }

    int channelCount;
    ebur128_state* state;
    std::vector<double> interleaved;
};
} // namespace metertest
#endif
