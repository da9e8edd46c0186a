#pragma once

#include "platform/FileResult.h"

#include <cstdint>
#include <ctime>
#include <sys/types.h>

// The file layer's own wrappers of the system calls it makes. Each asks the failure-injection
// seam (FileFaults.h) first; with no fault installed that is one relaxed atomic load. They
// return what the system call returns and set errno the same way. Internal to platform/.
namespace platform::sys
{
// errno to fail `op` on `path` with, or 0 to go ahead.
int injectedError (FileOp op, const char* path);

int open (const char* path, int flags, mode_t mode = 0);
int openFolder (const char* path); // O_RDONLY | O_DIRECTORY, for fsync and listing
// A sub-folder `name` of the open folder `parentFd`, never through a symbolic link (O_NOFOLLOW).
int openSubFolder (int parentFd, const char* name, const char* fullPathForFaults);
int close (int fd);
// Writes all `numBytes` (partial writes and EINTR retried); 0 or -1 with errno.
int writeAll (int fd, const void* data, size_t numBytes, const char* pathForFaults);
int fsync (int fd, const char* pathForFaults);
// renameat2 (RENAME_NOREPLACE)
int renameNoReplace (const char* from, const char* to);
int rename (const char* from, const char* to);
int link (const char* from, const char* to);
int unlink (const char* path);
int rmdir (const char* path);
int mkdir (const char* path, mode_t mode);

// A stat time in milliseconds since 1970 (tv_nsec is never negative: floor also before 1970).
inline std::int64_t millisecondsOf (const struct timespec& t)
{
    return (std::int64_t) t.tv_sec * 1000 + (std::int64_t) (t.tv_nsec / 1000000);
}

// fsync of a folder, best effort (some file systems refuse it); true when it went through.
bool fsyncFolder (const juce::File& folder);
} // namespace platform::sys
