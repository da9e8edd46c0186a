#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Installed LV2 plug-ins, loaded through JUCE's LV2 hosting (message thread only).
namespace peers
{
class Lv2Host
{
public:
    Lv2Host();
    ~Lv2Host(); // after every instance it loaded

    // The plug-in `uri` found in the system's LV2 folders, prepared for `channels` in and out at
    // `sampleRate` in blocks of `blockSize`; null, with `whyNot` said, when it is not installed
    // or will not load.
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& uri, int channels, double sampleRate,
                                                     int blockSize, juce::String& whyNot);

private:
    std::unique_ptr<juce::AudioPluginFormat> format; // JUCE's LV2 format, declared in the .cpp alone
};

// Sets the control port `symbol` to the value `text` reads as: a number in the port's own units,
// or an enumeration's label. False when the plug-in has no such port.
bool setPort (juce::AudioPluginInstance& plugin, const juce::String& symbol, const juce::String& text);
} // namespace peers
