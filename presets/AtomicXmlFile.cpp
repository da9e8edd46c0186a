#include "presets/AtomicXmlFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileInfo.h"
#include "platform/FolderWalk.h"
#include "platform/ReadOnly.h"
#include "platform/SafeRename.h"
#include "presets/XmlBlob.h"

namespace
{
juce::Random& temporaryNameRandom()
{
    // One generator per thread (seeded randomly by its constructor), so the poll thread and
    // the message thread never share one.
    thread_local juce::Random random;
    return random;
}

// "<stem>_temp<hex><ext>" beside the target: a name the naming rules refuse and the bank walk
// skips, so a temporary file left by a crash is never taken for a preset.
juce::File temporarySibling (const juce::File& target)
{
    const auto digits = juce::String::toHexString ((juce::int64) (juce::uint32) temporaryNameRandom().nextInt());
    return target.getSiblingFile (target.getFileNameWithoutExtension() + "_temp" + digits + target.getFileExtension());
}

bool isAbsolute (const juce::String& path) { return path.startsWithChar ('/'); }

bool stillAsExpected (const juce::File& target, juce::int64 expectedTimeMs, juce::int64 expectedSize)
{
    const auto info = platform::statPath (target);
    return info.has_value() && info->modificationTimeMs == expectedTimeMs && info->sizeBytes == expectedSize;
}
} // namespace

juce::String checkWritableTarget (const juce::String& target)
{
    if (target.isEmpty() || ! isAbsolute (target))
        return {};

    const juce::File file (target);
    const auto info = platform::statPath (file);

    if (info.has_value() && info->isFolder)
        return "\"" + file.getFileName() + "\" is a folder on disk, not a preset. Move it or remove it, then try again.";

    if (! info.has_value() || ! platform::isReadOnly (file))
        return {};

    return "\"" + file.getFileNameWithoutExtension() + "\" is locked (read-only). Unlock it, then save again.";
}

bool writeXmlAtomically (const juce::String& target, const juce::XmlElement& xml,
                         juce::int64 expectedTimeMs, juce::int64 expectedSize, bool renameIntoPlace)
{
    if (target.isEmpty() || ! isAbsolute (target) || checkWritableTarget (target).isNotEmpty())
        return false;

    const juce::File targetFile (target);
    const auto blob = xmlToBlob (xml);
    platform::StagedFile staged (targetFile, blob.getData(), blob.getSize(), temporarySibling);

    if (! staged.result())
        return false;

    if (expectedTimeMs != 0 && ! stillAsExpected (targetFile, expectedTimeMs, expectedSize))
        return false; // someone changed the file since it was read

    const auto placed = renameIntoPlace ? staged.moveToTargetIfFree() : staged.replaceTarget();
    if (! placed)
        return false;

    if (platform::isReadOnly (targetFile))
        platform::clearReadOnly (targetFile);

    return true;
}

bool renameFileSafely (const juce::String& source, const juce::String& target)
{
    if (source == target)
        return true;

    if (! isAbsolute (source) || ! isAbsolute (target))
        return false;

    const juce::File targetFile (target);
    const auto parent = platform::statPath (targetFile.getParentDirectory());
    if (! parent.has_value() || ! parent->isFolder)
        return false;

    return platform::renameNoReplace (juce::File (source), targetFile).ok();
}

std::unique_ptr<juce::XmlElement> readXmlFileGuarded (const juce::String& path)
{
    if (path.isEmpty() || ! isAbsolute (path))
        return {};

    const juce::File file (path);
    const auto info = platform::statPath (file);

    // Only regular files: opening a FIFO or a device would block or read forever.
    if (! info.has_value() || ! info->isRegularFile)
        return {};

    if (info->sizeBytes <= 0 || (juce::uint64) info->sizeBytes > maxPresetFileBytes)
        return {};

    juce::MemoryBlock bytes;
    {
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return {};

        bytes.setSize ((size_t) info->sizeBytes);
        if (in.read (bytes.getData(), (int) bytes.getSize()) != (int) bytes.getSize())
            return {};
    }

    return xmlFromGuardedBlob (bytes.getData(), bytes.getSize(), maxPresetFileBytes);
}

juce::String onDiskFileName (const juce::String& path)
{
    if (path.isEmpty() || ! isAbsolute (path))
        return {};

    const juce::File file (path);
    const auto wanted = file.getFileName();
    juce::String lastCaseMatch;

    juce::String exactMatch;
    platform::listFolder (file.getParentDirectory(), [&] (const platform::FolderEntry& entry) {
        if (entry.name == wanted)
        {
            exactMatch = entry.name;
            return platform::WalkStep::stop;
        }
        if (entry.name.equalsIgnoreCase (wanted))
            lastCaseMatch = entry.name;
        return platform::WalkStep::carryOn;
    });

    return exactMatch.isNotEmpty() ? exactMatch : lastCaseMatch;
}

bool changedOnDiskSince (const juce::String& path, juce::int64 loadedTimeMs)
{
    if (loadedTimeMs == 0)
        return false;

    if (path.isEmpty() || ! isAbsolute (path))
        return true;

    const auto info = platform::statPath (juce::File (path));
    if (! info.has_value() || info->modificationTimeMs != loadedTimeMs)
        return true;

    const auto onDisk = onDiskFileName (path);
    return onDisk.isNotEmpty() && onDisk != juce::File (path).getFileName();
}
