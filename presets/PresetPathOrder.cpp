#include "presets/PresetPathOrder.h"

#include "processor/StringIds.h"

namespace
{
// Every separator starts a new component; empty components count.
juce::StringArray pathComponents (const juce::String& path)
{
    juce::StringArray parts;
    const auto separator = juce::File::getSeparatorChar();
    int start = 0;

    for (;;)
    {
        const auto at = path.indexOfChar (start, separator);
        if (at < 0)
            break;
        parts.add (path.substring (start, at));
        start = at + 1;
    }

    parts.add (path.substring (start));
    return parts;
}

bool isPresetFileName (const juce::String& component)
{
    return component.endsWithIgnoreCase (ids::presetExtension);
}
} // namespace

int comparePresetPathsNatural (const juce::String& a, const juce::String& b)
{
    const auto partsA = pathComponents (a);
    const auto partsB = pathComponents (b);
    const auto shared = juce::jmin (partsA.size(), partsB.size());
    const auto extensionLength = ids::presetExtension.length();

    for (int i = 0; i < shared; ++i)
    {
        const auto& x = partsA.getReference (i);
        const auto& y = partsB.getReference (i);

        if (i == partsA.size() - 1 && i == partsB.size() - 1 && isPresetFileName (x) && isPresetFileName (y))
        {
            const auto byName = x.dropLastCharacters (extensionLength)
                                    .compareNatural (y.dropLastCharacters (extensionLength), false);
            if (byName != 0)
                return byName;
        }

        const auto whole = x.compareNatural (y, false);
        if (whole != 0)
            return whole;
    }

    if (partsA.size() != partsB.size())
        return partsA.size() < partsB.size() ? -1 : 1;

    return 0;
}

bool presetPathLess (const juce::String& a, const juce::String& b)
{
    return comparePresetPathsNatural (a, b) < 0;
}
