#include "presets/DisplayText.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

#include <cmath>

// The current settings as a whole: read into a snapshot (every parameter, a preset, an A/B
// slot's settings) and set from one. Which preset is applied, and what follows from it, is the
// preset session's (processor/PresetApplication.cpp).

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
