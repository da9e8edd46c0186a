#include "processor/ABSlotStore.h"

#include "presets/PresetPaths.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
int clampedIndex (int index) noexcept { return index <= 0 ? 0 : 1; }

// The slot tolerance, in single precision: 5e-4 around 50, 1e-5 below 1.
bool differsBeyondTolerance (float slotValue, float value) noexcept
{
    return std::abs (value - slotValue) > std::max (std::abs (slotValue), 1.0f) * 0.00001f;
}
} // namespace

void ABSlotStore::storeActive (const juce::String& newName)
{
    slot[(size_t) active] = owner->captureSlotState();
    hasContent[(size_t) active] = true;
    name[(size_t) active] = newName;
    values[(size_t) active] = owner->snapshotParameters();
}

void ABSlotStore::resetBoth (const juce::String& newName)
{
    const auto settings = owner->captureSlotState();
    const auto parameterValues = owner->snapshotParameters();
    const auto loaded = owner->getLoadedPresetInfo();

    for (size_t i = 0; i < 2; ++i)
    {
        slot[i] = settings;
        hasContent[i] = true;
        name[i] = newName;
        values[i] = parameterValues;
        ref[i] = loaded;
    }
}

void ABSlotStore::copyActiveToOther()
{
    const auto a = (size_t) active;
    const auto o = 1 - a;

    slot[o] = owner->captureSlotState();
    hasContent[o] = true;
    name[o] = name[a];
    values[o] = values[a];
    ref[o] = owner->getLoadedPresetInfo();
}

int ABSlotStore::switchTo (int target)
{
    if (target == active || (target != 0 && target != 1))
        return 0;

    // A host restore on another thread parks the message thread before it starts, so it is
    // either wholly before this switch or wholly after it. A restore that came before may
    // still have its A/B seeding queued: it is applied first, to the slot it belongs to. No
    // lock is held here: parameters are never set under the state lock from this thread.
    owner->presetSession().seedSlotsNowIfPending();

    const auto left = (size_t) active;
    const auto next = (size_t) target;

    slot[left] = owner->captureSlotState();
    hasContent[left] = true;
    ref[left] = owner->getLoadedPresetInfo();

    if (hasContent[next])
    {
        owner->applyPresetValues (slot[next]);
        owner->presetSession().publishLoadedPreset (ref[next]);
        active = target;
        return 2;
    }

    slot[next] = slot[left];
    hasContent[next] = true;
    name[next] = name[left];
    values[next] = values[left];
    ref[next] = ref[left];
    active = target;
    return 1;
}

ParameterValues ABSlotStore::getSlotValues (int index) const { return values[(size_t) clampedIndex (index)]; }

bool ABSlotStore::otherSlotDiffers (const ParameterValues& compared) const
{
    const auto other = (size_t) (1 - active);

    if (! hasContent[other])
        return false;

    for (const auto& [id, slotValue] : slot[other].params)
    {
        const auto found = compared.find (id);
        if (found != compared.end() && differsBeyondTolerance (slotValue, found->second))
            return true;
    }

    return false;
}

void ABSlotStore::replacePresetPath (const juce::String& oldPath, const juce::String& newPath,
                                     const juce::String& newName, juce::int64 oldTime, juce::int64 newTime)
{
    for (size_t i = 0; i < 2; ++i)
    {
        auto& r = ref[i];
        if (r.path.isEmpty() || ! isSameOrInside (r.path, oldPath))
            continue;

        const bool renamed = juce::File (r.path) == juce::File (oldPath);
        r.path = repointedPath (r.path, oldPath, newPath);

        if (renamed && newName.isNotEmpty())
        {
            // A slot that shows its preset's own name follows the rename; a name the user
            // changed stays.
            if (name[i] == r.name)
                name[i] = newName;
            r.name = newName;
        }

        if (oldTime != 0 && r.fileTime == oldTime)
            r.fileTime = newTime;
    }
}

void ABSlotStore::repointPaths (const juce::String& oldPath, const juce::String& newPath)
{
    for (auto& r : ref)
        if (r.path.isNotEmpty())
            r.path = repointedPath (r.path, oldPath, newPath);
}

bool ABSlotStore::bothSlotsHoldSameState() const
{
    return hasContent[0] && hasContent[1] && ! parameterSnapshotsDiffer (slot[0].params, slot[1].params);
}
