#include "platform/FileInfo.h"
#include "presets/DefaultPreset.h"
#include "presets/PresetFile.h"
#include "processor/GrStripRange.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetSession.h"
#include "processor/StringIds.h"

// Every change of the settings as a whole goes through here: the browser's loads, the A/B
// switch, "Back to" and the start-up Default. The processor sets the values
// (PluginProcessor::applyPresetValues); this says which, and keeps the slots, the baseline,
// the Back point and the loaded-preset record in step.

namespace
{
float defaultValueOf (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue())));
}
} // namespace

void PresetSession::applyGrStripRangeExtra (const PresetSnapshot& snapshot)
{
    const auto found = snapshot.extras.find (ids::grStripMaxRange);
    const auto range = found == snapshot.extras.end() ? grStripRange::defaultDb : grStripRange::fromText (found->second);
    processor.setExtra (range, ids::grStripMaxRange, ids::extra);
}

void PresetSession::applyPresetWithDefaults (const PresetSnapshot& snapshot, const juce::String& name)
{
    applySettingsWithDefaults (snapshot);
    slots.storeActive (name);
    copySlotBaseline();
}

void PresetSession::applySettingsWithDefaults (const PresetSnapshot& snapshot)
{
    auto complete = snapshot;

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        const auto& id = ranged->paramID;
        // A file without a bypass value leaves bypass where the user has it.
        if (isNonPresetParameter (id) || id == ids::bypass || complete.params.count (id) != 0)
            continue;

        complete.params[id] = defaultValueOf (*ranged);
    }

    processor.applyPresetValues (complete);
    applyGrStripRangeExtra (snapshot);
}

bool PresetSession::loadPresetFile (const juce::String& path)
{
    PresetSnapshot snapshot;
    if (! PresetFile::read (path, snapshot))
        return false;

    captureBackPoint();
    applyPresetWithDefaults (snapshot, snapshot.name);
    setLoadedPresetIdentity (path, snapshot.name, platform::modificationTimeMs (juce::File (path)));
    return true;
}

void PresetSession::applyDefaultPresetOnce()
{
    if (defaultPresetApplied)
        return;

    defaultPresetApplied = true;

    PresetSnapshot snapshot;
    const auto path = DefaultPreset::path();
    if (path.isEmpty() || ! PresetFile::read (path, snapshot) || snapshot.params.empty())
        return;

    // The Default never changes bypass.
    if (auto* bypass = processor.parameters.getRawParameterValue (ids::bypass))
        snapshot.params[ids::bypass] = bypass->load();
    else
        snapshot.params.erase (ids::bypass);

    applySettingsWithDefaults (snapshot);

    const auto values = processor.snapshotParameters();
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

void PresetSession::captureBackPoint()
{
    const juce::ScopedLock lock (stateLock);
    backPoint.held = true;
    backPoint.values = processor.makePresetFromCurrentState ({}, {});
    backPoint.name = loadedPresetName.isEmpty() ? ids::initName : loadedPresetName;
    backPoint.path = loadedPresetPath;
    backPoint.fileTime = loadedPresetTime;
}

bool PresetSession::restoreBackPoint()
{
    BackPoint taken;
    {
        const juce::ScopedLock lock (stateLock);
        if (! backPoint.held)
            return false;

        taken = backPoint;
        clearBackPoint();
    }

    // Parameters change with the lock released: the host's callbacks must not run under it.
    processor.applyPresetValues (taken.values);
    applyGrStripRangeExtra (taken.values);
    publishLoadedPreset ({ taken.path, taken.name, taken.fileTime });
    slots.storeActive (taken.name);
    copySlotBaseline();
    return true;
}

BackPoint PresetSession::getBackPoint() const
{
    const juce::ScopedLock lock (stateLock);
    return backPoint;
}
