#include "presets/DefaultPreset.h"

#include <cmath>

#include "platform/ReadOnly.h"
#include "presets/AtomicXmlFile.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "presets/PresetPaths.h"
#include "presets/PresetValueText.h"
#include "processor/StringIds.h"

namespace
{
const juce::String widthOnlyNote { "Window size only - no startup sound is stored here yet. Save over this preset to set one." };

bool isFolderOrNothing (const juce::String& path) { return pathKind (path) != PathKind::file; }
bool existsAsFile (const juce::String& path) { return pathKind (path) == PathKind::file; }
} // namespace

namespace DefaultPreset
{
juce::String path()
{
    return joinBankPath (getPresetRoot(), ids::defaultPresetName + ids::presetExtension);
}

int readWindowWidth()
{
    const auto p = path();
    if (p.isEmpty() || isFolderOrNothing (p))
        return 0;

    const auto xml = readXmlFileGuarded (p);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (ids::treeType))
        return 0;

    for (auto* child : xml->getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase (ids::extra) || child->getStringAttribute ("id") != ids::windowWidth)
            continue;

        const auto value = child->getStringAttribute ("value").getDoubleValue();
        if (! std::isfinite (value))
            return 0;

        const auto rounded = std::nearbyint (value); // the default rounding mode: halves to even
        return rounded >= minWindowWidth && rounded <= maxWindowWidth ? (int) rounded : 0;
    }

    return 0;
}

bool writeWindowWidth (int width)
{
    const auto p = path();

    if (p.isNotEmpty() && existsAsFile (p))
        return PresetFile::rewrite (p, PresetFile::setWindowWidthVisitor (width));

    juce::XmlElement root (ids::treeType);
    root.setAttribute ("fmt", 1);
    PresetFile::setStringExtra (root, ids::presetNote, widthOnlyNote);
    PresetFile::setIntExtra (root, ids::windowWidth, width);

    const auto bankRoot = getPresetRoot();
    if (bankRoot.isEmpty() || (! juce::File (bankRoot).exists() && PresetBank::createFolders (bankRoot).isNotEmpty()))
        return false;

    return writeXmlAtomically (p, root, 0, -1, false);
}

juce::String writeFailedText (const juce::String& p)
{
    const auto kind = pathKind (p);

    if (kind == PathKind::folder)
        return "The Default is a folder. Remove it.";

    if (kind == PathKind::nothing || ! platform::isReadOnly (juce::File (p)))
        return "Cannot write the Default to the bank.";

    return "The Default is locked. Unlock it.";
}

juce::String writeStartupDefaultIfMissing (PresetSnapshot snapshot, const juce::AudioProcessor& processor)
{
    const auto p = path();

    for (auto& [id, value] : snapshot.params)
    {
        if (auto* parameter = findRangedParameter (processor, id))
        {
            const auto& range = parameter->getNormalisableRange();
            value = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
        }
    }

    if (p.isNotEmpty() && existsAsFile (p))
        return {}; // an existing Default is never touched

    return PresetFile::write (p, snapshot, &processor, false) ? juce::String() : writeFailedText (p);
}
} // namespace DefaultPreset
