#include "platform/Trash.h"
#include "platform/FileInfo.h"
#include "platform/SafeRename.h"
#include "platform/UserFolders.h"
#include "platform/detail/SystemCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform
{
namespace
{
constexpr int maxNameAttempts = 10000;

bool isUnreservedUriByte (unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || juce::CharPointer_ASCII ("-_.!~*'()/").indexOf ((juce::juce_wchar) c) >= 0;
}

juce::String deletionDateText (std::time_t when)
{
    std::tm local {};
    ::localtime_r (&when, &local);
    char text[32] {};
    std::strftime (text, sizeof (text), "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// "Loud.V19Preset", "Loud.2.V19Preset", "Loud.3.V19Preset", ...; folders "Mastering.2".
juce::String candidateName (const juce::File& item, bool isFolder, int attempt)
{
    if (attempt == 1)
        return item.getFileName();

    const auto number = "." + juce::String (attempt);

    if (isFolder || item.getFileExtension().isEmpty())
        return item.getFileName() + number;

    return item.getFileNameWithoutExtension() + number + item.getFileExtension();
}

bool makeFolder (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;

    if (! folder.getParentDirectory().createDirectory())
        return false;

    // The Trash holds private copies of the user's files: only the owner may look inside.
    return sys::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || errno == EEXIST;
}

// The device of `folder`, or of its nearest existing parent when it does not exist yet.
std::optional<std::uint64_t> deviceOf (juce::File folder)
{
    for (;;)
    {
        if (const auto info = statPath (folder))
            return info->device;

        const auto parent = folder.getParentDirectory();
        if (parent == folder)
            return std::nullopt;
        folder = parent;
    }
}

// Creates the ".trashinfo" exclusively (that reserves the name) and writes it out.
FileResult writeInfoFile (const juce::File& infoFile, const juce::String& contents)
{
    const auto path = infoFile.getFullPathName();
    const int fd = sys::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);

    if (fd < 0)
        return FileResult::failure (errno, FileOp::open);

    FileResult result;
    if (sys::writeAll (fd, contents.toRawUTF8(), contents.getNumBytesAsUTF8(), path.toRawUTF8()) != 0)
        result = FileResult::failure (errno, FileOp::write);
    else if (sys::fsync (fd, path.toRawUTF8()) != 0)
        result = FileResult::failure (errno, FileOp::fsync);

    if (sys::close (fd) != 0 && result)
        result = FileResult::failure (errno, FileOp::write);

    if (! result)
        sys::unlink (path.toRawUTF8());

    return result;
}
} // namespace

juce::File homeTrashFolder()
{
    const auto home = homeFolder();
    return home == juce::File() ? juce::File() : home.getChildFile (".local/share/Trash");
}

juce::String trashInfoPathValue (const juce::String& absolutePath)
{
    juce::String encoded;
    const char* bytes = absolutePath.toRawUTF8();

    for (auto i = 0u; bytes[i] != 0; ++i)
    {
        const auto c = (unsigned char) bytes[i];

        if (isUnreservedUriByte (c))
            encoded << (char) c;
        else
            encoded << "%" << juce::String::toHexString ((int) c).toUpperCase().paddedLeft ('0', 2);
    }

    return encoded;
}

TrashedItem moveToTrash (const juce::File& item, std::time_t deletionTime)
{
    const auto failed = [] (int error, FileOp step) { return TrashedItem { FileResult::failure (error, step), {}, {} }; };

    const auto itemInfo = statPath (item, FollowLinks::no);
    if (item.getFullPathName().isEmpty() || ! itemInfo)
        return failed (ENOENT, FileOp::attributes);

    const auto trash = homeTrashFolder();
    if (trash == juce::File())
        return failed (ENOENT, FileOp::open);

    // The home trash only takes items of its own file system; the rename would refuse them
    // too (EXDEV), but checking first keeps a ".trashinfo" from ever being written for them.
    if (deviceOf (trash) != itemInfo->device)
        return failed (EXDEV, FileOp::rename);

    const auto filesFolder = trash.getChildFile ("files");
    const auto infoFolder = trash.getChildFile ("info");

    if (! makeFolder (trash) || ! makeFolder (filesFolder) || ! makeFolder (infoFolder))
        return failed (errno != 0 ? errno : EACCES, FileOp::open);

    const auto contents = juce::String ("[Trash Info]\n") + "Path=" + trashInfoPathValue (item.getFullPathName())
                          + "\n" + "DeletionDate=" + deletionDateText (deletionTime) + "\n";

    for (int attempt = 1; attempt <= maxNameAttempts; ++attempt)
    {
        const auto name = candidateName (item, itemInfo->isFolder, attempt);
        const auto infoFile = infoFolder.getChildFile (name + ".trashinfo");
        const auto trashedFile = filesFolder.getChildFile (name);

        if (const auto written = writeInfoFile (infoFile, contents); ! written)
        {
            if (written.error == EEXIST && written.failedAt == FileOp::open)
                continue;
            return failed (written.error, written.failedAt);
        }

        const auto moved = renameNoReplace (item, trashedFile);

        if (moved)
            return { FileResult::success(), trashedFile, infoFile };

        sys::unlink (infoFile.getFullPathName().toRawUTF8());

        // A leftover in "files" without its info file: take the next name.
        if (moved.error != EEXIST)
            return failed (moved.error, moved.failedAt);
    }

    return failed (EEXIST, FileOp::rename);
}
} // namespace platform
