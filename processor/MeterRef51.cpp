#include "engine/FoldDown51.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

// The EXTRA keeps the user's request, not what the current layout allows: an editor opened
// before the first prepare, or a prepare on a smaller layout, must not erase a saved choice.

bool PluginProcessor::setMeterRef51 (bool on)
{
    setExtra (on, ids::meterRef51, ids::extra);
    applyMeterRef51Request();
    return meterRef51.load() == on;
}

bool PluginProcessor::getMeterRef51Request() const
{
    // Only a bool counts: the value setMeterRef51 stores, or the "1" or "0" a saved state holds
    // for it (the state's XML keeps a bool as that text). Any other value, or none, is off.
    const auto stored = getExtraValueObject (ids::meterRef51, ids::extra);
    if (stored.isBool())
        return static_cast<bool> (stored);
    return stored.isString() && stored.toString() == "1";
}

void PluginProcessor::applyMeterRef51Request()
{
    meterRef51.store (getMeterRef51Request() && meterRef51Allowed.load());
}

void PluginProcessor::updateMeterRef51Allowed (const juce::AudioChannelSet& mainInputLayout)
{
    meterRef51Allowed.store (canFoldDownTo51 (mainInputLayout));
    applyMeterRef51Request();
}
