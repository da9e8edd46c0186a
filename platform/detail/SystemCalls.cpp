#include "platform/detail/SystemCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::sys
{
namespace
{
bool failInjected (FileOp op, const char* path)
{
    if (const int error = injectedError (op, path); error != 0)
    {
        errno = error;
        return true;
    }
    return false;
}
} // namespace

int open (const char* path, int flags, mode_t mode)
{
    if (failInjected (FileOp::open, path))
        return -1;

    int fd;
    do
        fd = ::open (path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int openFolder (const char* path) { return open (path, O_RDONLY | O_DIRECTORY); }

int openSubFolder (int parentFd, const char* name, const char* fullPathForFaults)
{
    if (failInjected (FileOp::open, fullPathForFaults))
        return -1;

    int fd;
    do
        fd = ::openat (parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int close (int fd) { return ::close (fd); }

int writeAll (int fd, const void* data, size_t numBytes, const char* pathForFaults)
{
    if (failInjected (FileOp::write, pathForFaults))
        return -1;

    auto* bytes = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        const auto written = ::write (fd, bytes, numBytes);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return -1;
        }

        if (written == 0) // no progress and no error: treat as a full disk rather than spin
        {
            errno = ENOSPC;
            return -1;
        }

        bytes += written;
        numBytes -= (size_t) written;
    }

    return 0;
}

int fsync (int fd, const char* pathForFaults)
{
    if (failInjected (FileOp::fsync, pathForFaults))
        return -1;

    int result;
    do
        result = ::fsync (fd);
    while (result != 0 && errno == EINTR);
    return result;
}

int renameNoReplace (const char* from, const char* to)
{
    if (failInjected (FileOp::rename, from) || failInjected (FileOp::rename, to))
        return -1;

    return ::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int rename (const char* from, const char* to)
{
    if (failInjected (FileOp::rename, from) || failInjected (FileOp::rename, to))
        return -1;

    return ::rename (from, to);
}

int link (const char* from, const char* to)
{
    if (failInjected (FileOp::link, from) || failInjected (FileOp::link, to))
        return -1;

    return ::link (from, to);
}

int unlink (const char* path)
{
    if (failInjected (FileOp::remove, path))
        return -1;

    return ::unlink (path);
}

int rmdir (const char* path)
{
    if (failInjected (FileOp::remove, path))
        return -1;

    return ::rmdir (path);
}

int mkdir (const char* path, mode_t mode)
{
    if (failInjected (FileOp::open, path))
        return -1;

    return ::mkdir (path, mode);
}

bool fsyncFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    const int fd = openFolder (path.toRawUTF8());

    if (fd < 0)
        return false;

    const bool synced = fsync (fd, path.toRawUTF8()) == 0;
    close (fd);
    return synced;
}
} // namespace platform::sys
