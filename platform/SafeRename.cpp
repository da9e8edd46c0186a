#include "platform/SafeRename.h"
#include "platform/detail/SystemCalls.h"

#include <cerrno>
#include <sys/stat.h>

namespace platform
{
namespace
{
void syncFolders (const juce::File& source, const juce::File& target)
{
    sys::fsyncFolder (target.getParentDirectory());

    if (source.getParentDirectory() != target.getParentDirectory())
        sys::fsyncFolder (source.getParentDirectory());
}

// For file systems without RENAME_NOREPLACE.
FileResult renameWithoutNoReplaceFlag (const char* from, const char* to)
{
    struct stat st
    {};
    if (::lstat (from, &st) != 0)
        return FileResult::failure (errno, FileOp::rename);

    if (S_ISREG (st.st_mode))
    {
        // link() refuses an existing target, so nothing can be replaced in between.
        if (sys::link (from, to) == 0)
        {
            if (sys::unlink (from) == 0)
                return FileResult::success();

            const int error = errno;
            sys::unlink (to); // the source is still there: undo the second name
            return FileResult::failure (error, FileOp::remove);
        }

        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
            return FileResult::failure (errno, FileOp::link);
        // no hard links here (some FUSE and FAT mounts): fall through to check-then-rename
    }

    // Folders (and files where links are impossible): a race could at worst replace an empty
    // folder that appeared after this check; rename() never replaces a non-empty one.
    struct stat existing
    {};
    if (::lstat (to, &existing) == 0)
        return FileResult::failure (EEXIST, FileOp::rename);

    if (sys::rename (from, to) != 0)
        return FileResult::failure (errno, FileOp::rename);

    return FileResult::success();
}
} // namespace

FileResult renameNoReplace (const juce::File& source, const juce::File& target)
{
    const auto from = source.getFullPathName();
    const auto to = target.getFullPathName();

    if (from.isEmpty() || to.isEmpty() || ! juce::File::isAbsolutePath (from) || ! juce::File::isAbsolutePath (to))
        return FileResult::failure (EINVAL, FileOp::rename);

    if (from == to)
    {
        struct stat st
        {};
        return ::lstat (from.toRawUTF8(), &st) == 0 ? FileResult::success()
                                                    : FileResult::failure (ENOENT, FileOp::rename);
    }

    FileResult result;

    if (sys::renameNoReplace (from.toRawUTF8(), to.toRawUTF8()) == 0)
        result = FileResult::success();
    else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
        result = renameWithoutNoReplaceFlag (from.toRawUTF8(), to.toRawUTF8());
    else
        result = FileResult::failure (errno, FileOp::rename);

    if (result)
        syncFolders (source, target);

    return result;
}
} // namespace platform
