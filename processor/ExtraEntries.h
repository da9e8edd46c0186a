#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "processor/StringIds.h"

// Finding EXTRA-style entries (children with "id" and "value") in a state tree. Types and keys
// compare ignoring case, as states from older versions may spell them differently. Pure.
namespace extraEntries
{
inline bool matches (const juce::ValueTree& child, const juce::String& key, const juce::String& type)
{
    return child.getType().toString().equalsIgnoreCase (type)
           && child.getProperty (ids::idAttribute).toString().equalsIgnoreCase (key);
}

// The first matching child of `tree`; invalid when there is none.
inline juce::ValueTree find (const juce::ValueTree& tree, const juce::String& key, const juce::String& type)
{
    for (const auto& child : tree)
        if (matches (child, key, type))
            return child;

    return {};
}
} // namespace extraEntries
