#include "platform/IntegerText.h"
#include "platform/WindowWidth.h"
#include "presets/DisplayText.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "presets/PresetPaths.h"
#include "presets/XmlBlob.h"
#include "processor/ExtraEntries.h"
#include "processor/GrStripRange.h"
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

#include <algorithm>
#include <charconv>
#include <cmath>

// The host's state: the parameter tree (PARAM and EXTRA children) as JUCE's binary XML, with the
// loaded preset's identity and the baseline values that differ from the saved parameters. The
// A/B slots are never saved; a restore re-seeds them. Both directions hold stateLock throughout
// and take the parameter tree's own lock inside it.

namespace
{
constexpr size_t maxStateBytes = 65536;
constexpr int stateFormatNumber = 1;
constexpr int defaultSavedLinkLag = 8; // not written; a state without a lag restores this
constexpr int maxRestoredLinkLag = 64;
const juce::String noEntry { "-1" };

bool hasTag (const juce::XmlElement& element, const juce::String& tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

juce::XmlElement* firstChildWithTag (juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (hasTag (*child, tag))
            return child;

    return nullptr;
}

// A value from outside is used only when it stays finite as the float a parameter holds.
bool isFiniteAsFloat (double value) { return std::isfinite (value) && std::isfinite ((float) value); }

// "%.9g" in the C locale, whatever locale the host runs in.
juce::String formatBaselineValue (float value)
{
    char text[32];
    const auto end = std::to_chars (text, text + sizeof (text), (double) value, std::chars_format::general, 9).ptr;
    return juce::String (text, (size_t) (end - text));
}

// Current IDs for the PARAM entries; values that are not finite are dropped, so the parameter
// tree gives those parameters their defaults.
void scrubParameterEntries (juce::XmlElement& root)
{
    for (auto* child : root.getChildIterator())
    {
        if (! hasTag (*child, ids::param))
            continue;

        if (child->hasAttribute (ids::idAttribute))
            child->setAttribute (ids::idAttribute, mapLegacyParameterId (child->getStringAttribute (ids::idAttribute)));

        if (child->hasAttribute (ids::valueAttribute) && ! isFiniteAsFloat (child->getDoubleAttribute (ids::valueAttribute)))
            child->removeAttribute (ids::valueAttribute);
    }
}

// The value of "qm_v19_loadedname", else the file name held by the EXTRA "qm_v19_presetname"
// (which older states stored as a full path, often a Windows one).
juce::String restoredPresetName (const juce::ValueTree& tree, const juce::String& presetNameExtra)
{
    if (auto name = sanitiseDisplayText (tree.getProperty (ids::loadedName).toString()); name.isNotEmpty())
        return name;

    auto fileName = presetNameExtra.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    if (fileName.endsWithIgnoreCase (ids::presetExtension))
        fileName = fileName.dropLastCharacters (ids::presetExtension.length());

    return fileName.isEmpty() || fileName == noEntry ? juce::String() : sanitiseDisplayText (fileName);
}

// Each strip range entry holds a valid whole-dB range afterwards.
void checkGrStripRange (juce::ValueTree& tree)
{
    for (auto child : tree)
        if (extraEntries::matches (child, ids::grStripMaxRange, ids::extra))
            child.setProperty (ids::valueAttribute, grStripRange::fromText (child.getProperty (ids::valueAttribute).toString()),
                               nullptr);
}
} // namespace

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);

    auto copy = parameters.copyState();
    resetMatchInSavedState (copy);

    if (auto slots = copy.getChildWithName (ids::abSlots); slots.isValid())
        copy.removeChild (slots, nullptr);

    // The default lag is implied; only a longer one is saved.
    const auto lag = linkLag.load();
    auto lagEntry = extraEntries::find (copy, ids::linkLag, ids::extra);
    if (lag > defaultSavedLinkLag)
    {
        if (! lagEntry.isValid())
        {
            lagEntry = juce::ValueTree (ids::extra);
            lagEntry.setProperty (ids::idAttribute, ids::linkLag, nullptr);
            copy.appendChild (lagEntry, nullptr);
        }
        lagEntry.setProperty (ids::valueAttribute, lag, nullptr);
    }
    else if (lagEntry.isValid())
    {
        copy.removeChild (lagEntry, nullptr);
    }

    const auto loaded = session.getLoadedPresetInfo();
    const auto presetPath = loaded.path.isNotEmpty() ? loaded.path : session.getRememberedPresetPath();
    copy.setProperty (ids::loadedName, loaded.name, nullptr);
    copy.setProperty (ids::loadedPath, PresetBank::bankKey (presetPath), nullptr);
    copy.setProperty (ids::loadedMtime, juce::String (loaded.fileTime), nullptr);
    copy.setProperty (ids::stateFormat, stateFormatNumber, nullptr);
    copy.setProperty (ids::versionCode, PresetFile::currentVersionCode, nullptr);

    auto xml = copy.createXml();
    if (xml == nullptr)
        return;

    if (auto* stale = firstChildWithTag (*xml, ids::presetBaseline))
        xml->removeChildElement (stale, true);

    std::map<juce::String, double> savedValues;
    for (auto* child : xml->getChildIterator())
        if (hasTag (*child, ids::param))
            savedValues[child->getStringAttribute (ids::idAttribute)] = child->getDoubleAttribute (ids::valueAttribute);

    // Only baseline values that differ from what is saved anyway.
    auto* baseline = xml->createNewChildElement (ids::presetBaseline);
    for (const auto& [id, value] : session.getBaselineValues())
    {
        if (isNonPresetParameter (id))
            continue;

        const auto saved = savedValues.find (id);
        const bool differsFromSaved = saved == savedValues.end() || (float) saved->second != value;
        const auto* live = parameters.getRawParameterValue (id);
        const bool differsFromLive = live == nullptr || live->load() != value;

        if (differsFromSaved && differsFromLive)
        {
            auto* entry = baseline->createNewChildElement (ids::baselineEntry);
            entry->setAttribute (ids::idAttribute, id);
            entry->setAttribute (ids::baselineValueAttribute, formatBaselineValue (value));
        }
    }

    destData = xmlToBlob (*xml);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // JUCE's parameter tree swaps its state tree unguarded against its own flush timer on the
    // message thread: a restore from a host thread parks that thread first, before any lock.
    const MessageThreadHold hold (true);

    // Taken before the lock: what was live before anything changed, for the A/B seeding.
    const auto priorValues = snapshotParameters();

    const juce::ScopedLock lock (stateLock);

    if (sizeInBytes <= 0)
        return;

    auto xml = xmlFromGuardedBlob (data, (size_t) sizeInBytes, maxStateBytes);
    if (xml == nullptr || ! hasTag (*xml, ids::treeType))
        return;

    scrubParameterEntries (*xml);

    auto* baselineElement = firstChildWithTag (*xml, ids::presetBaseline);
    const bool baselineFound = baselineElement != nullptr;
    ParameterValues blobBaseline;
    if (baselineFound)
    {
        for (auto* entry : baselineElement->getChildIterator())
        {
            if (! hasTag (*entry, ids::baselineEntry) || ! entry->hasAttribute (ids::baselineValueAttribute))
                continue;

            const auto id = mapLegacyParameterId (entry->getStringAttribute (ids::idAttribute));
            const auto value = entry->getDoubleAttribute (ids::baselineValueAttribute);
            if (parameters.getParameter (id) != nullptr && isFiniteAsFloat (value))
                blobBaseline[id] = (float) value;
        }
        xml->removeChildElement (baselineElement, true);
    }

    const auto version = std::max (platform::readSaturatingInteger (xml->getStringAttribute (ids::versionCode), 0), 0);
    if (version < PresetFile::currentVersionCode)
        PresetFile::upgradeFromVersion (version);

    auto restored = juce::ValueTree::fromXml (*xml);
    if (! restored.isValid())
        return;

    // Saved again under the tree's own type, whatever letter case the blob used.
    if (restored.getType().toString() != ids::treeType)
    {
        juce::ValueTree renamed (ids::treeType);
        renamed.copyPropertiesAndChildrenFrom (restored, nullptr);
        restored = renamed;
    }

    if (auto slots = restored.getChildWithName (ids::abSlots); slots.isValid())
        restored.removeChild (slots, nullptr);

    checkGrStripRange (restored);

    parameters.replaceState (restored);
    gainReductionResendRequested.store (true);
    snapRequested.store (true);
    restoreKeyLink();

    // The restored name, with no preset file until the saved path proves to name one; the
    // remembered preset and the Back point go.
    const auto name = restoredPresetName (restored, getExtra (ids::presetName));
    session.clearLoadedPreset();
    session.setLoadedPresetIdentity ({}, name, 0);

    if (const auto key = restored.getProperty (ids::loadedPath).toString(); key.isNotEmpty())
    {
        const auto path = PresetBank::absolutePath (key);

        if (path.isEmpty() || pathKind (path) != PathKind::file)
        {
            if (path.isNotEmpty())
                session.setRememberedPreset (path, name);
        }
        else
        {
            session.setLoadedPresetIdentity (
                path, name, platform::readSaturatingInteger64 (restored.getProperty (ids::loadedMtime).toString(), 0));
        }
    }

    auto finalBaseline = snapshotParameters();
    for (const auto& [id, value] : blobBaseline)
        if (auto found = finalBaseline.find (id); found != finalBaseline.end())
            found->second = value;
    session.setBaselineValues (finalBaseline);

    const auto seedName = name.isEmpty() ? ids::initName : name;
    const auto seedBaseline = baselineFound ? finalBaseline : ParameterValues();

    session.requestSlotSeeding (seedName, seedBaseline, priorValues);

    session.clearBackPoint();
    savedWindowWidth.store (platform::clampWindowWidth (platform::readSaturatingInteger (restored.getProperty (ids::windowWidth).toString(), 0)));
    stateRestored = true;
    applyMeterRef51Request();
    ++baselineGeneration;
    requestLv2HostValues();
}

void PluginProcessor::restoreKeyLink()
{
    const auto linkState = getExtraValueObject (ids::linkState, ids::extra).toString();

    // A state from before Key Link keeps this instance's switch, and records it.
    if (linkState == noEntry)
    {
        setExtra (keyLinkOn.load(), ids::linkState, ids::extra);
        return;
    }

    const bool on = platform::readSaturatingInteger (linkState, 0) == 1;
    keyLinkOn.store (on);

    const auto savedText = getExtraValueObject (ids::linkLag, ids::extra).toString();
    const auto saved = savedText == noEntry ? defaultSavedLinkLag : platform::readSaturatingInteger (savedText, 0);
    auto& link = engine.getKeyLink();
    const auto base = link.defaultLag();
    auto lag = saved >= base ? std::min (saved, maxRestoredLinkLag) : base;

    if (on)
        lag = link.maxPeerLag (lag, linkSampleRate());

    linkLag.store (lag);
    latencyUpdateRequested.store (true);
}
