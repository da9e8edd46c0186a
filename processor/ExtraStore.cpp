#include "processor/ExtraEntries.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

// The EXTRA store lives in the parameter tree itself, so that the host's state carries it. The
// parameter tree's own lock is not taken: every writer holds stateLock, and the tree's flush
// timer touches only the PARAM children.

juce::String PluginProcessor::getExtra (const juce::String& key) const
{
    const juce::ScopedLock lock (stateLock);

    return extraEntries::find (parameters.state, key, ids::extra).getProperty (ids::valueAttribute).toString();
}

void PluginProcessor::setExtra (const juce::var& value, const juce::String& key, const juce::String& type)
{
    const juce::ScopedLock lock (stateLock);
    auto& state = parameters.state;
    bool matched = false;

    for (auto child : state)
    {
        if (extraEntries::matches (child, key, type))
        {
            child.setProperty (ids::valueAttribute, value, nullptr);
            matched = true;
        }
    }

    if (matched)
        return;

    juce::ValueTree entry (type);
    entry.setProperty (ids::idAttribute, key, nullptr);
    entry.setProperty (ids::valueAttribute, value, nullptr);
    state.appendChild (entry, nullptr);
}

juce::var PluginProcessor::getExtraValueObject (const juce::String& key, const juce::String& type) const
{
    const juce::ScopedLock lock (stateLock);

    const auto entry = extraEntries::find (parameters.state, key, type);
    return entry.isValid() ? entry.getProperty (ids::valueAttribute) : juce::var (juce::String ("-1"));
}

void PluginProcessor::resetMatchInSavedState (juce::ValueTree& tree)
{
    for (auto child : tree)
    {
        if (child.getProperty (ids::idAttribute).toString() == ids::match)
        {
            child.setProperty (ids::valueAttribute, 0.0, nullptr);
            return;
        }
    }
}
