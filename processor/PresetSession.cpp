#include "processor/PresetSession.h"

#include "processor/PluginProcessor.h"

// The part of what the browser asks (PresetHost) that the processor itself answers: its current
// settings as a preset, the processor for the Default's decimals and the favourites-view flag.

PresetSnapshot PresetSession::makePresetFromCurrentState (const juce::String& name, const juce::String& note) const
{
    return processor.makePresetFromCurrentState (name, note);
}

const juce::AudioProcessor* PresetSession::getAudioProcessor() const { return &processor; }

bool PresetSession::browserShowsFavourites() const { return processor.browserShowsFavourites.load(); }

void PresetSession::setBrowserShowsFavourites (bool shows) { processor.browserShowsFavourites = shows; }
