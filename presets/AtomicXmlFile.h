#pragma once

#include <juce_core/juce_core.h>
#include <memory>

// Writing and reading preset files safely. Every preset file is written through
// writeXmlAtomically and read through readXmlFileGuarded. Paths are absolute juce::String
// paths; failures are reported by the result only, never thrown or shown. Message thread,
// except readXmlFileGuarded, which the bank's poll thread also runs; no shared state.

constexpr size_t maxPresetFileBytes = 1048576;

// Writes `xml` as a binary XML container into a temporary sibling ("<stem>_temp<hex><ext>"),
// flushed and size-checked, then puts it in the target's place: replacing the target, or with
// renameIntoPlace only where nothing exists yet. With expectedTimeMs other than 0 the write
// fails unless the target still has that modification time (ms since 1970) and expectedSize.
// A failure leaves the target byte for byte as it was and no temporary file behind.
bool writeXmlAtomically (const juce::String& target, const juce::XmlElement& xml,
                         juce::int64 expectedTimeMs, juce::int64 expectedSize, bool renameIntoPlace);

// Empty when the target may be written; otherwise the message ("... is a folder on disk, not a
// preset. ..." or "... is locked (read-only). ...").
juce::String checkWritableTarget (const juce::String& target);

// Renames a file or folder; never replaces anything at the target. Both paths must be absolute
// and the target's folder must exist. A change of letter case only is an ordinary rename.
bool renameFileSafely (const juce::String& source, const juce::String& target);

// The XML of a preset file, or null: nothing there, a folder or other non-regular file, a size
// of 0 or above maxPresetFileBytes, a short read, nesting above the limit or unsafe text
// (XmlNestingGuard.h), or a container or XML that does not parse.
std::unique_ptr<juce::XmlElement> readXmlFileGuarded (const juce::String& path);

// True when the file is gone or its modification time (or the letter case of its name on disk)
// differs from what was recorded at load; false when nothing was recorded (0).
bool changedOnDiskSince (const juce::String& path, juce::int64 loadedTimeMs);

// The name that the file has on disk: the exact entry of its folder when there is one, else the
// last entry equal ignoring case, else empty.
juce::String onDiskFileName (const juce::String& path);
