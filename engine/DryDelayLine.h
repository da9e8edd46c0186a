#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The ring that delays the unprocessed signal by the engine's latency, so that the dry path
// lines up with the processed one. After a restart it gives silence until it has been
// filled as far as the delay.
//
// Thread: prepare allocates; the rest runs on the audio thread.
class DryDelayLine
{
public:
    // Sizes the ring (channels x capacity samples), clears it, restarts it.
    void prepare (int channels, int capacitySamples, int delaySamples);
    void setDelay (int delaySamples) noexcept { delay = delaySamples; }

    // A delay of 1 .. capacity samples; otherwise the line does nothing.
    bool isValid() const noexcept { return delay > 0 && delay <= capacity; }

    // Records n samples of the first `channels` channels; with replace, the block leaves
    // delayed (silent while the ring is not yet filled that far).
    void run (juce::AudioBuffer<double>& buffer, int n, int channels, bool replace) noexcept;
    // Writes the delayed input into dry (a plain copy when the line is not valid or the ring
    // lacks the channel), recording the input. The input is not changed.
    void delayInto (const juce::AudioBuffer<double>& input, juce::AudioBuffer<double>& dry, int n, int channels) noexcept;

    void restartFill() noexcept { fill = 0; }
    void restartWrite() noexcept { writeIndex = 0; }

    int getDelay() const noexcept { return delay; }
    int getCapacity() const noexcept { return capacity; }
    int getFillCount() const noexcept { return fill; }
    int getWriteIndex() const noexcept { return writeIndex; }

private:
    // One channel through the ring from the current write index; returns nothing, indices
    // advance only in advance().
    void delayChannel (const double* in, double* out, double* ring, int n) const noexcept;
    void advance (int n) noexcept;

    juce::AudioBuffer<double> ring;
    int writeIndex = 0;
    int delay = 0;
    int capacity = 0;
    int fill = 0;
};
