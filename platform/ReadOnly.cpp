#include "platform/ReadOnly.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
bool isReadOnly (const juce::File& path)
{
    const auto fullPath = path.getFullPathName();
    struct stat st
    {};

    if (fullPath.isEmpty() || ::stat (fullPath.toRawUTF8(), &st) != 0)
        return false;

    return (st.st_mode & S_IWUSR) == 0 || ::access (fullPath.toRawUTF8(), W_OK) != 0;
}

FileResult clearReadOnly (const juce::File& path)
{
    const auto fullPath = path.getFullPathName();
    struct stat st
    {};

    if (fullPath.isEmpty() || ::stat (fullPath.toRawUTF8(), &st) != 0)
        return FileResult::failure (fullPath.isEmpty() ? ENOENT : errno, FileOp::attributes);

    if ((st.st_mode & S_IWUSR) != 0)
        return FileResult::success();

    if (::chmod (fullPath.toRawUTF8(), (st.st_mode & 07777) | S_IWUSR) != 0)
        return FileResult::failure (errno, FileOp::attributes);

    return FileResult::success();
}
} // namespace platform
