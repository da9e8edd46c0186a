#include "platform/FileInfo.h"
#include "platform/detail/SystemCalls.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace platform
{
std::optional<FileInfo> statPath (const juce::File& path, FollowLinks follow)
{
    const auto fullPath = path.getFullPathName();

    if (fullPath.isEmpty())
        return std::nullopt;

    struct stat st
    {};
    const int result = follow == FollowLinks::yes ? ::stat (fullPath.toRawUTF8(), &st)
                                                  : ::lstat (fullPath.toRawUTF8(), &st);
    if (result != 0)
        return std::nullopt;

    FileInfo info;
    info.isFolder = S_ISDIR (st.st_mode);
    info.isRegularFile = S_ISREG (st.st_mode);
    info.isSymbolicLink = S_ISLNK (st.st_mode);
    info.sizeBytes = (std::int64_t) st.st_size;
    info.modificationTimeMs = sys::millisecondsOf (st.st_mtim);
    info.mode = (std::uint32_t) st.st_mode;
    info.device = (std::uint64_t) st.st_dev;
    info.inode = (std::uint64_t) st.st_ino;
    return info;
}

std::int64_t modificationTimeMs (const juce::File& path)
{
    const auto info = statPath (path);
    return info ? info->modificationTimeMs : 0;
}

std::int64_t fileSizeBytes (const juce::File& path)
{
    const auto info = statPath (path);
    return info ? info->sizeBytes : 0;
}

bool setModificationTimeMs (const juce::File& path, std::int64_t timeMs)
{
    const auto fullPath = path.getFullPathName();

    if (fullPath.isEmpty())
        return false;

    // Floor division, so times before 1970 keep a non-negative nanosecond part.
    auto seconds = timeMs / 1000;
    auto millis = timeMs % 1000;
    if (millis < 0)
    {
        millis += 1000;
        --seconds;
    }

    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = (time_t) seconds;
    times[0].tv_nsec = times[1].tv_nsec = (long) millis * 1000000L;
    return ::utimensat (AT_FDCWD, fullPath.toRawUTF8(), times, 0) == 0;
}
} // namespace platform
