#include "presets/PresetFile.h"

#include <cmath>
#include <map>

#include "platform/FileInfo.h"
#include "platform/IntegerText.h"
#include "presets/AtomicXmlFile.h"
#include "presets/DefaultPreset.h"
#include "presets/DisplayText.h"
#include "presets/NamingRules.h"
#include "presets/PresetBank.h"
#include "presets/PresetPaths.h"
#include "presets/PresetValueText.h"
#include "processor/StringIds.h"

namespace
{
const juce::Identifier idAttribute { "id" };
const juce::Identifier valueAttribute { "value" };
const juce::Identifier formatAttribute { "fmt" };
constexpr int maxNoteCharacters = 800;

bool isExistingFolderOrNothing (const juce::String& path) { return pathKind (path) != PathKind::file; }

std::unique_ptr<juce::XmlElement> readWithOneRetry (const juce::String& path)
{
    if (auto xml = readXmlFileGuarded (path))
        return xml;

    // Another writer may have been replacing the file just then.
    if (path.isNotEmpty() && ! isExistingFolderOrNothing (path))
        return readXmlFileGuarded (path);

    return {};
}

bool isExtraWithId (const juce::XmlElement& child, const juce::String& key)
{
    return child.getTagName().equalsIgnoreCase (ids::extra) && child.getStringAttribute (idAttribute) == key;
}

void appendExtra (juce::XmlElement& root, const juce::String& key, const juce::String& value)
{
    auto* extra = root.createNewChildElement (ids::extra);
    extra->setAttribute (idAttribute, key);
    extra->setAttribute (valueAttribute, value);
}

template <typename SetValue>
void setExtra (juce::XmlElement& root, const juce::String& key, SetValue&& setValue)
{
    juce::XmlElement* first = nullptr;
    juce::Array<juce::XmlElement*> duplicates;

    for (auto* child : root.getChildIterator())
    {
        if (! isExtraWithId (*child, key))
            continue;
        if (first == nullptr)
            first = child;
        else
            duplicates.add (child);
    }

    for (auto* duplicate : duplicates)
        root.removeChildElement (duplicate, true);

    if (first == nullptr)
    {
        first = root.createNewChildElement (ids::extra);
        first->setAttribute (idAttribute, key);
    }

    setValue (*first);
}

bool isDefaultTarget (const juce::String& path)
{
    const auto defaultPath = DefaultPreset::path();
    return defaultPath.isNotEmpty() && juce::File (path) == juce::File (defaultPath);
}

// The keepInDefault values that the current Default file holds, in list order.
void appendKeptDefaultValues (juce::XmlElement& root, const juce::String& defaultPath)
{
    if (isExistingFolderOrNothing (defaultPath))
        return;

    const auto current = readXmlFileGuarded (defaultPath);
    if (current == nullptr || ! current->getTagName().equalsIgnoreCase (ids::treeType))
        return;

    for (auto& entry : getExtraStateKeys())
    {
        if (! entry.keepInDefault || entry.key == ids::windowWidth)
            continue;

        for (auto* child : current->getChildIterator())
        {
            if (isExtraWithId (*child, entry.key))
            {
                appendExtra (root, entry.key, child->getStringAttribute (valueAttribute));
                break;
            }
        }
    }
}

std::unique_ptr<juce::XmlElement> buildPresetXml (const juce::String& path, const PresetSnapshot& snapshot,
                                                  const juce::AudioProcessor* processor)
{
    auto root = std::make_unique<juce::XmlElement> (ids::treeType);
    root->setAttribute (formatAttribute, 1);

    // std::map keeps the parameter IDs in ascending byte order.
    for (auto& [id, value] : snapshot.params)
    {
        auto* param = root->createNewChildElement (ids::param);
        param->setAttribute (idAttribute, id);

        if (auto* ranged = processor != nullptr ? findRangedParameter (*processor, id) : nullptr)
            param->setAttribute (valueAttribute, parameterValueText (*ranged, value));
        else
            param->setAttribute (valueAttribute, (double) value);
    }

    appendExtra (*root, ids::presetName, snapshot.name);
    appendExtra (*root, ids::presetNote, snapshot.note);
    appendExtra (*root, ids::presetTags, joinTags (snapshot.tags));

    const bool isDefault = isDefaultTarget (path);

    for (auto& entry : getExtraStateKeys())
    {
        if (isDefault && (entry.keepInDefault || entry.key == ids::windowWidth))
            continue;

        const auto found = snapshot.extras.find (entry.key);
        if (found != snapshot.extras.end())
            appendExtra (*root, entry.key, found->second);
    }

    appendExtra (*root, ids::versionCode, juce::String (PresetFile::currentVersionCode));

    if (isDefault)
    {
        // The width comes from the file about to be replaced, so it survives a save over it.
        if (const auto width = DefaultPreset::readWindowWidth(); width > 0)
            appendExtra (*root, ids::windowWidth, juce::String (width));

        appendKeptDefaultValues (*root, path);
    }

    return root;
}

bool readNumber (const juce::XmlElement& param, float& value)
{
    if (! param.hasAttribute (valueAttribute))
        return false;

    const auto number = param.getStringAttribute (valueAttribute).getDoubleValue();
    value = (float) number;

    // A finite double can still overflow the float (1e300).
    return std::isfinite (number) && std::isfinite (value);
}
} // namespace

bool isKnownExtraKey (const juce::String& id)
{
    for (auto& entry : getExtraStateKeys())
        if (entry.key == id)
            return true;
    return false;
}

juce::String mapLegacyParameterId (const juce::String& id)
{
    // Old IDs of earlier versions to current ones; none have changed yet.
    static const std::map<juce::String, juce::String> legacyIds;
    const auto found = legacyIds.find (id);
    return found != legacyIds.end() ? found->second : id;
}

namespace PresetFile
{
void upgradeFromVersion (int versionCode)
{
    juce::ignoreUnused (versionCode); // every stored value still means what it meant
}

bool read (const juce::String& path, PresetSnapshot& out)
{
    if (path.isEmpty() || isExistingFolderOrNothing (path))
        return false;

    const auto xml = readWithOneRetry (path);
    if (xml == nullptr || xml->getTagName() != ids::treeType)
        return false;

    PresetSnapshot snapshot;
    snapshot.fmt = platform::readSaturatingInteger (xml->getStringAttribute (formatAttribute), 1);
    snapshot.name = presetNameFromPath (path);

    int versionCode = 0;

    for (auto* child : xml->getChildIterator())
    {
        const auto tag = child->getTagName();
        const auto id = child->getStringAttribute (idAttribute);

        if (tag.equalsIgnoreCase (ids::param))
        {
            const auto mapped = mapLegacyParameterId (id);
            float value = 0.0f;
            if (mapped.isNotEmpty() && readNumber (*child, value))
                snapshot.params[mapped] = value;
        }
        else if (tag.equalsIgnoreCase (ids::extra))
        {
            if (id == ids::versionCode)
                versionCode = juce::jmax (0, platform::readSaturatingInteger (child->getStringAttribute (valueAttribute), 0));
            else if (id == ids::presetNote)
                snapshot.note = child->getStringAttribute (valueAttribute).substring (0, maxNoteCharacters);
            else if (id == ids::presetTags)
                snapshot.tags = splitTags (child->getStringAttribute (valueAttribute));
            else if (isKnownExtraKey (id))
                snapshot.extras[id] = child->getStringAttribute (valueAttribute);
        }
    }

    if (! snapshot.params.empty())
        upgradeFromVersion (versionCode);

    out = std::move (snapshot);
    return true;
}

bool write (const juce::String& path, const PresetSnapshot& snapshot, const juce::AudioProcessor* processor,
            bool renameIntoPlace)
{
    if (path.isEmpty() || ! path.startsWithChar ('/'))
        return false;

    const auto xml = buildPresetXml (path, snapshot, processor);

    const auto folder = juce::File (path).getParentDirectory().getFullPathName();
    if (folder.isEmpty() || ! juce::File (folder).exists())
        if (PresetBank::createFolders (folder).isNotEmpty())
            return false;

    return writeXmlAtomically (path, *xml, 0, -1, renameIntoPlace);
}

bool rewrite (const juce::String& path, const Visitor& visitor)
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (path.isEmpty() || isExistingFolderOrNothing (path))
            return false;

        const juce::File file (path);
        const auto timeMs = platform::modificationTimeMs (file);
        const auto size = platform::fileSizeBytes (file);

        const auto xml = readWithOneRetry (path);
        if (xml == nullptr || ! visitor || ! visitor (*xml))
            return false;

        if (writeXmlAtomically (path, *xml, timeMs, size, false))
            return true;

        // Only a file that changed on disk between the read and the write is worth a new try.
        if (platform::modificationTimeMs (file) == timeMs && platform::fileSizeBytes (file) == size)
            return false;
    }

    return false;
}

void setIntExtra (juce::XmlElement& root, const juce::String& key, int value)
{
    setExtra (root, key, [value] (juce::XmlElement& extra) { extra.setAttribute (valueAttribute, value); });
}

void setStringExtra (juce::XmlElement& root, const juce::String& key, const juce::String& value)
{
    setExtra (root, key, [&value] (juce::XmlElement& extra) { extra.setAttribute (valueAttribute, value); });
}

Visitor setNoteAndTagsVisitor (const juce::String& note, const juce::StringArray& tags)
{
    return [note, tags] (juce::XmlElement& root) {
        if (! root.getTagName().equalsIgnoreCase (ids::treeType))
            return false;
        setStringExtra (root, ids::presetNote, describeSavedMode (note, false, 0));
        setStringExtra (root, ids::presetTags, joinTags (tags));
        return true;
    };
}

Visitor setNameNoteAndTagsVisitor (const PresetSnapshot& record)
{
    return [&record] (juce::XmlElement& root) {
        if (root.getTagName() != ids::treeType)
            return false;
        setStringExtra (root, ids::presetName, record.name);
        setStringExtra (root, ids::presetNote, record.note);
        setStringExtra (root, ids::presetTags, joinTags (record.tags));
        return true;
    };
}

Visitor setWindowWidthVisitor (int width)
{
    return [width] (juce::XmlElement& root) {
        if (! root.getTagName().equalsIgnoreCase (ids::treeType))
            return false;
        setIntExtra (root, ids::windowWidth, width);
        return true;
    };
}
} // namespace PresetFile
