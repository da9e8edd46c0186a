#include "presets/SavePlan.h"

#include "presets/AtomicXmlFile.h"
#include "presets/DefaultPreset.h"
#include "presets/NamingRules.h"
#include "presets/PresetPaths.h"
#include "processor/StringIds.h"

namespace
{
bool isFile (const juce::String& path) { return pathKind (path) == PathKind::file; }
bool isFolder (const juce::String& path) { return pathKind (path) == PathKind::folder; }

// A name clash counts ignoring case, so that the bank stays usable on case-insensitive file
// systems: another file whose name differs only in letter case takes the name too.
bool nameIsTakenBy (const juce::String& path, const juce::String& except)
{
    if (isFile (path))
        return true;

    const auto onDisk = onDiskFileName (path);
    if (onDisk.isEmpty())
        return false;

    const auto sibling = juce::File (path).getSiblingFile (onDisk).getFullPathName();
    return sibling != except && isFile (sibling);
}

// The file name of a path up to its last ".", when that is not the first character.
juce::String stemOfFileName (const juce::String& path)
{
    const auto fileName = juce::File (path).getFileName();
    const auto lastDot = fileName.lastIndexOfChar ('.');
    return lastDot > 0 ? fileName.substring (0, lastDot) : fileName;
}

SavePlan refused (const juce::String& message) { return { {}, {}, message }; }
} // namespace

namespace PresetBank
{
juce::String loadedPresetGoneText (const juce::String& loadedPath)
{
    if (! isFolder (juce::File (loadedPath).getParentDirectory().getFullPathName()))
        return "The folder that held the loaded preset was renamed, moved or deleted outside V19. "
               "V19 does not guess which folder it became. Open the preset again, or use SAVE AS.";

    if (isFolder (loadedPath))
        return "A folder now has the loaded preset's name. The preset file is gone. Use SAVE AS.";

    return "The loaded preset's file is gone (moved or deleted outside V19). Use SAVE AS.";
}

SavePlan checkSaveOver (const juce::String& loadedPath, juce::int64 loadedFileTimeMs,
                        const juce::String& folder, bool isSaveAs, const juce::String& name)
{
    const bool sameName = ! isSaveAs && loadedPath.isNotEmpty() && stemOfFileName (loadedPath) == name;

    if (sameName)
    {
        // An unchanged name is not checked against the later rules: a file whose existing name
        // breaks one can still be saved over.
        if ((int) name.getNumBytesAsUTF8() > maxPresetNameBytes())
            return refused ("That preset's file name is too long to save over (the limit is "
                            + juce::String (maxPresetNameBytes()) + " bytes). Use SAVE AS.");
    }
    else if (const auto problem = validatePresetName (name); problem.isNotEmpty())
    {
        return refused (capitaliseFirstLetter (problem));
    }

    const auto fileName = name + ids::presetExtension;

    if (isSaveAs)
    {
        const auto target = joinBankPath (folder, fileName);

        if (loadedPath.isNotEmpty() && loadedPath.equalsIgnoreCase (target))
            return refused ("That IS the loaded preset. Use SAVE.");

        if (nameIsTakenBy (target, {}))
            return refused ("\"" + name + "\" is taken here. Pick another name, or rename the other one first.");

        return { target, {}, {} };
    }

    if (loadedPath.isEmpty())
        return refused ("Nothing loaded to overwrite. Use SAVE AS (or load a preset first).");

    if (! isFile (loadedPath))
        return refused (loadedPresetGoneText (loadedPath));

    if (changedOnDiskSince (loadedPath, loadedFileTimeMs))
        return refused ("Changed on disk since you loaded it (another instance, or Explorer). Reload it, or use SAVE AS.");

    const auto target = sameName ? loadedPath
                                 : joinBankPath (juce::File (loadedPath).getParentDirectory().getFullPathName(), fileName);

    if (target == loadedPath)
        return { target, {}, {} };

    if (target.equalsIgnoreCase (loadedPath))
        return { target, loadedPath, {} }; // a change of letter case only: write, then rename

    if (nameIsTakenBy (target, loadedPath))
        return refused ("Renaming to \"" + name + "\" would overwrite an existing preset. Rename or delete it first.");

    // The Default is never renamed: the save writes a new file beside it.
    if (juce::File (loadedPath) == juce::File (DefaultPreset::path()))
        return { target, {}, {} };

    return { target, loadedPath, {} };
}
} // namespace PresetBank
