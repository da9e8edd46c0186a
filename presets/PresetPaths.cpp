#include "presets/PresetPaths.h"

#include "platform/FileInfo.h"

namespace
{
constexpr juce::juce_wchar separator = '/';
}

PathKind pathKind (const juce::String& path)
{
    if (! path.startsWithChar (separator))
        return PathKind::nothing;

    const auto info = platform::statPath (juce::File (path));
    if (! info.has_value())
        return PathKind::nothing;
    return info->isFolder ? PathKind::folder : PathKind::file;
}

juce::String normalisedAbsolutePath (const juce::String& path)
{
    if (! path.startsWithChar (separator))
        return {};

    juce::StringArray kept;
    int start = 1;

    for (;;)
    {
        const auto end = path.indexOfChar (start, separator);
        const auto part = end < 0 ? path.substring (start) : path.substring (start, end);

        if (part == "..")
            kept.remove (kept.size() - 1);
        else if (part.isNotEmpty() && part != ".")
            kept.add (part);

        if (end < 0)
            break;
        start = end + 1;
    }

    return juce::String::charToString (separator) + kept.joinIntoString (juce::String::charToString (separator));
}

juce::String joinBankPath (const juce::String& folder, const juce::String& name)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};

    const auto joined = folder.endsWithChar (separator) ? folder + name : folder + separator + name;
    return normalisedAbsolutePath (joined);
}

bool isSameOrInside (const juce::String& path, const juce::String& base)
{
    if (path.isEmpty() || base.isEmpty())
        return false;

    const juce::File file (path), folder (base);
    return file == folder || file.isAChildOf (folder);
}

juce::String repointedPath (const juce::String& path, const juce::String& oldPath, const juce::String& newPath)
{
    if (path.isEmpty() || oldPath.isEmpty())
        return path;

    const juce::File file (path), from (oldPath);

    if (file == from)
        return newPath;

    if (file.isAChildOf (from))
        return joinBankPath (newPath, file.getRelativePathFrom (from));

    return path;
}

juce::String presetNameFromPath (const juce::String& path)
{
    const auto lastSeparator = path.lastIndexOfChar (separator);
    const auto fileName = path.substring (lastSeparator + 1);
    const auto lastDot = fileName.lastIndexOfChar ('.');
    return lastDot >= 0 ? fileName.substring (0, lastDot) : fileName;
}
