#include "presets/DefaultPreset.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

namespace
{
const juce::String defaultPresetNote { "Loaded on every new instance of V19 Zelna. Each install replaces it with the "
                                       "factory Default; save your own start point under a new name." };
}

void PluginProcessor::writeDefaultPresetIfMissing()
{
    const auto message = DefaultPreset::writeStartupDefaultIfMissing (
        makePresetFromCurrentState (ids::defaultPresetName, defaultPresetNote), *this);

    if (message.isNotEmpty())
    {
        const juce::ScopedLock lock (stateLock);
        pendingMessage = message;
    }
}

bool PluginProcessor::isFreshEditorState() const
{
    const juce::ScopedLock lock (stateLock);

    // A state the host restored is never fresh, even when it records no editor values: the
    // Default must not overwrite it.
    return ! stateRestored && ! parameters.state.hasProperty (ids::windowWidth)
           && getExtra (ids::meterRef51).isEmpty() && getExtra (ids::windowWidth).isEmpty();
}
