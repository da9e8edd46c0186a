#include "platform/FolderWalk.h"
#include "platform/detail/SystemCalls.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace platform
{
namespace
{
using FolderId = std::pair<dev_t, ino_t>;

struct Walker
{
    const FolderVisitor& visit;
    bool recursive;
    std::set<FolderId> entered;
    bool stopped = false;

    // Takes ownership of `fd` (an open folder).
    void walk (int fd, const juce::File& folder, int depth)
    {
        DIR* dir = ::fdopendir (fd);
        if (dir == nullptr)
        {
            sys::close (fd);
            return;
        }

        while (! stopped)
        {
            errno = 0;
            const dirent* raw = ::readdir (dir);
            if (raw == nullptr)
                break;

            const char* rawName = raw->d_name;
            if (std::strcmp (rawName, ".") == 0 || std::strcmp (rawName, "..") == 0)
                continue;

            struct stat own
            {};
            if (::fstatat (::dirfd (dir), rawName, &own, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone since the listing

            FolderEntry entry;
            entry.name = juce::String (juce::CharPointer_UTF8 (rawName));
            entry.file = folder.getChildFile (entry.name);
            entry.depth = depth;
            entry.isSymbolicLink = S_ISLNK (own.st_mode);

            struct stat target = own;
            const bool targetReadable = ! entry.isSymbolicLink || ::fstatat (::dirfd (dir), rawName, &target, 0) == 0;

            if (targetReadable)
            {
                entry.isFolder = S_ISDIR (target.st_mode);
                entry.isRegularFile = S_ISREG (target.st_mode);
                entry.modificationTimeMs = sys::millisecondsOf (target.st_mtim);
                entry.sizeBytes = (std::int64_t) target.st_size;
            }

            const auto step = visit (entry);

            if (step == WalkStep::stop)
            {
                stopped = true;
                break;
            }

            if (recursive && step == WalkStep::carryOn && S_ISDIR (own.st_mode))
                enter (::dirfd (dir), rawName, own, entry.file, depth + 1);
        }

        ::closedir (dir);
    }

    void enter (int parentFd, const char* name, const struct stat& own, const juce::File& folder, int depth)
    {
        if (! entered.insert ({ own.st_dev, own.st_ino }).second)
            return;

        // O_NOFOLLOW: a folder swapped for a link after the check above is not entered.
        const int fd = sys::openSubFolder (parentFd, name, folder.getFullPathName().toRawUTF8());
        if (fd >= 0)
            walk (fd, folder, depth);
    }
};

bool run (const juce::File& folder, const FolderVisitor& visit, bool recursive)
{
    const auto path = folder.getFullPathName();
    if (path.isEmpty() || ! visit)
        return false;

    const int fd = sys::openFolder (path.toRawUTF8());
    if (fd < 0)
        return false;

    Walker walker { visit, recursive, {} };

    struct stat rootStat
    {};
    if (::fstat (fd, &rootStat) == 0)
        walker.entered.insert ({ rootStat.st_dev, rootStat.st_ino });

    walker.walk (fd, folder, 0);
    return ! walker.stopped;
}
} // namespace

bool listFolder (const juce::File& folder, const FolderVisitor& visit) { return run (folder, visit, false); }

bool walkFolder (const juce::File& root, const FolderVisitor& visit) { return run (root, visit, true); }
} // namespace platform
