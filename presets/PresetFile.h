#pragma once

#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/PresetSnapshot.h"

// One preset file (".V19Preset"): the binary XML container with root "V19Zelna", "fmt" = 1,
// one PARAM child (id, value) per parameter and EXTRA children (id, value) for the name, the
// note, the tags, the extra-state keys, the version code and, in the Default only, the window
// width. Free functions without shared state. Message thread, except that read also runs on
// the bank's poll thread and write in the processor's constructor (the host's thread).
namespace PresetFile
{
// Changes an XML tree in place; false refuses (nothing is written).
using Visitor = std::function<bool (juce::XmlElement& root)>;

// True when the file was read; `out` is then a fresh snapshot from it (name from the file
// name, not from its EXTRA). On false `out` is untouched. Values that are not finite, also
// after the conversion to float, are left out.
bool read (const juce::String& path, PresetSnapshot& out);

// Builds the whole file and writes it atomically. With `processor`, stepped parameters are
// written with their range's decimals; without, in JUCE's double form. renameIntoPlace: fail
// when a file of the target's name exists (else the target is replaced). Missing parent
// folders are created first.
bool write (const juce::String& path, const PresetSnapshot& snapshot, const juce::AudioProcessor* processor,
            bool renameIntoPlace);

// Reads the file, lets `visitor` change it and writes it back, refusing to write over a file
// that changed on disk meanwhile (then reads once more; at most two attempts).
bool rewrite (const juce::String& path, const Visitor& visitor);

// Sets one EXTRA value: the first EXTRA child with that id takes it, later duplicates are
// removed, and a new child is appended when there is none.
void setIntExtra (juce::XmlElement& root, const juce::String& key, int value);
void setStringExtra (juce::XmlElement& root, const juce::String& key, const juce::String& value);

// Visitors for rewrite.
Visitor setNoteAndTagsVisitor (const juce::String& note, const juce::StringArray& tags);
// Holds a reference: `record` must outlive the rewrite.
Visitor setNameNoteAndTagsVisitor (const PresetSnapshot& record);
Visitor setWindowWidthVisitor (int width);

// Version code this build writes (1.4.5 as 0x010405).
constexpr int currentVersionCode = 0x010405;

// The adaptation step for values read from an older version; nothing to adapt in this version.
void upgradeFromVersion (int versionCode);
} // namespace PresetFile

// True when `id` is a key of the extra-state key list (exact comparison).
bool isKnownExtraKey (const juce::String& id);

// The current parameter ID for an ID from an older file; an unknown ID maps to itself.
juce::String mapLegacyParameterId (const juce::String& id);
