#include "presets/DefaultPreset.h"
#include "presets/PresetFile.h"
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

void PluginProcessor::applyDefaultPresetOnce()
{
    if (defaultPresetApplied)
        return;

    defaultPresetApplied = true;

    PresetSnapshot snapshot;
    const auto path = DefaultPreset::path();
    if (path.isEmpty() || ! PresetFile::read (path, snapshot) || snapshot.params.empty())
        return;

    // The Default never changes bypass.
    if (auto* bypass = parameters.getRawParameterValue (ids::bypass))
        snapshot.params[ids::bypass] = bypass->load();
    else
        snapshot.params.erase (ids::bypass);

    applySettingsWithDefaults (snapshot);

    const auto values = snapshotParameters();
    {
        const juce::ScopedLock lock (stateLock);
        loadedPresetName = ids::defaultPresetName;
        baselineValues = values;
    }

    // Both slots take the Default. The constructor may run on a host thread, and the slots
    // belong to the message thread: there they fill at once, else on its next turn (or when
    // the first editor opens). No prior values: an empty map never differs, so both reset.
    requestSlotSeeding (ids::defaultPresetName, values, {});
}

bool PluginProcessor::isFreshEditorState() const
{
    const juce::ScopedLock lock (stateLock);

    // A state the host restored is never fresh, even when it records no editor values: the
    // Default must not overwrite it.
    return ! stateRestored && ! parameters.state.hasProperty (ids::windowWidth)
        && getExtra (ids::meterRef51).isEmpty() && getExtra (ids::windowWidth).isEmpty();
}
