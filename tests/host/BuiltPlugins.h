#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

// The bundles this build made, and the audio the host tests play into them.
namespace builtPlugins
{
// ".../V19 Zelna.vst3/Contents/x86_64-linux/V19 Zelna.so"
inline juce::File vst3Binary() { return juce::File (V19_VST3_BINARY); }
inline juce::File vst3Bundle() { return vst3Binary().getParentDirectory().getParentDirectory().getParentDirectory(); }

// ".../V19 Zelna.lv2/libV19 Zelna.so"
inline juce::File lv2Binary() { return juce::File (V19_LV2_BINARY); }
inline juce::File lv2Bundle() { return lv2Binary().getParentDirectory(); }
inline juce::String lv2Uri() { return V19_LV2_URI; }

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// A 997 Hz sine on every channel, continuing from sample `start`.
inline void fillSine (juce::AudioBuffer<float>& buffer, int64_t start, float amplitude)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i,
                              amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * (double) (start + i) / sampleRate));
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

// Waits for something the plug-in's own threads do (its timers run on its message thread),
// calling `step` between looks; false when `deadline` passes first.
inline bool waitUntil (const std::function<bool()>& done, const std::function<void()>& step,
                       std::chrono::milliseconds deadline = std::chrono::milliseconds (3000))
{
    const auto end = std::chrono::steady_clock::now() + deadline;

    while (! done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;

        step();
        std::this_thread::yield();
    }

    return true;
}
} // namespace builtPlugins
