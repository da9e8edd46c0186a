#include "platform/FileInfo.h"
#include "presets/DisplayText.h"
#include "presets/PresetFile.h"
#include "processor/GrStripRange.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

#include <cmath>

// Every change of the settings as a whole goes through here: the browser's loads, the A/B
// switch, "Back to" and the start-up Default.

namespace
{
float defaultValueOf (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue())));
}
} // namespace

ParameterValues PluginProcessor::snapshotParameters() const
{
    ParameterValues values;

    for (auto* parameter : getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        if (withId == nullptr)
            continue;

        if (auto* raw = parameters.getRawParameterValue (withId->paramID))
            values[withId->paramID] = raw->load();
    }

    return values;
}

PresetSnapshot PluginProcessor::makePresetFromCurrentState (const juce::String& name, const juce::String& note) const
{
    PresetSnapshot snapshot;

    for (const auto& [id, value] : snapshotParameters())
        if (! isNonPresetParameter (id))
            snapshot.params[id] = value;

    for (const auto& entry : getExtraStateKeys())
        if (const auto value = getExtra (entry.key); value.isNotEmpty())
            snapshot.extras[entry.key] = value;

    snapshot.name = withModeLabelSuffix (name, false, 0);
    snapshot.note = describeSavedMode (note, false, 0);
    return snapshot;
}

PresetSnapshot PluginProcessor::captureSlotState() const
{
    auto snapshot = makePresetFromCurrentState ({}, {});
    snapshot.params.erase (ids::bypass);
    snapshot.extras.clear();
    return snapshot;
}

void PluginProcessor::applyPresetValues (const PresetSnapshot& snapshot)
{
    for (const auto& [id, value] : snapshot.params)
    {
        if (isNonPresetParameter (id))
            continue;

        auto* parameter = parameters.getParameter (id);
        // Nothing non-finite ever reaches a parameter.
        if (parameter == nullptr || ! std::isfinite (value))
            continue;

        if (parameters.getRawParameterValue (id)->load() == value)
            continue;

        const auto& range = parameter->getNormalisableRange();
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
        parameter->endChangeGesture();
    }

    // The audio path jumps to the new settings instead of ramping, and a loudness match taken
    // on the old settings no longer means anything.
    snapRequested.store (true);
    matchGone.store (true);

    // Match goes off at once on the message thread, else by timer 9 (which runs only once the
    // host has prepared).
    if (juce::MessageManager::existsAndIsCurrentThread())
        turnMatchOffWhenGone();
}

void PluginProcessor::applyGrStripRangeExtra (const PresetSnapshot& snapshot)
{
    const auto found = snapshot.extras.find (ids::grStripMaxRange);
    const auto range = found == snapshot.extras.end() ? grStripRange::defaultDb : grStripRange::fromText (found->second);
    setExtra (range, ids::grStripMaxRange, ids::extra);
}

int PluginProcessor::getGrStripRange() const { return grStripRange::fromText (getExtra (ids::grStripMaxRange)); }

void PluginProcessor::applyPresetWithDefaults (const PresetSnapshot& snapshot, const juce::String& name)
{
    applySettingsWithDefaults (snapshot);
    abSlots.storeActive (name);
    copySlotBaseline();
}

void PluginProcessor::applySettingsWithDefaults (const PresetSnapshot& snapshot)
{
    auto complete = snapshot;

    for (auto* parameter : getParameters())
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

    applyPresetValues (complete);
    applyGrStripRangeExtra (snapshot);
}

bool PluginProcessor::loadPresetFile (const juce::String& path)
{
    PresetSnapshot snapshot;
    if (! PresetFile::read (path, snapshot))
        return false;

    captureBackPoint();
    applyPresetWithDefaults (snapshot, snapshot.name);
    setLoadedPresetIdentity (path, snapshot.name, platform::modificationTimeMs (juce::File (path)));
    return true;
}

void PluginProcessor::captureBackPoint()
{
    const juce::ScopedLock lock (stateLock);
    backPoint.held = true;
    backPoint.values = makePresetFromCurrentState ({}, {});
    backPoint.name = loadedPresetName.isEmpty() ? ids::initName : loadedPresetName;
    backPoint.path = loadedPresetPath;
    backPoint.fileTime = loadedPresetTime;
}

bool PluginProcessor::restoreBackPoint()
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
    applyPresetValues (taken.values);
    applyGrStripRangeExtra (taken.values);
    publishLoadedPreset ({ taken.path, taken.name, taken.fileTime });
    abSlots.storeActive (taken.name);
    copySlotBaseline();
    return true;
}

BackPoint PluginProcessor::getBackPoint() const
{
    const juce::ScopedLock lock (stateLock);
    return backPoint;
}
