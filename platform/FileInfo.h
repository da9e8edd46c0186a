#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

// File attributes from stat(): exact millisecond times (JUCE's own are whole seconds on Linux),
// sizes, type and identity. Any thread; no state.
namespace platform
{
struct FileInfo
{
    bool isFolder = false;
    bool isRegularFile = false;
    bool isSymbolicLink = false; // only ever true when the link itself was asked about
    std::int64_t sizeBytes = 0;
    std::int64_t modificationTimeMs = 0; // milliseconds since 1970-01-01 UTC
    std::uint32_t mode = 0;              // st_mode: type and permission bits
    std::uint64_t device = 0;            // st_dev: which file system
    std::uint64_t inode = 0;
};

enum class FollowLinks
{
    no,  // lstat: a symbolic link describes itself
    yes, // stat: a symbolic link describes what it points to
};

// Attributes of whatever is at `path`; nullopt when nothing is there or it cannot be read.
std::optional<FileInfo> statPath (const juce::File& path, FollowLinks follow = FollowLinks::yes);

// Last-write time of a file or folder in milliseconds since 1970 (symbolic links followed);
// 0 when its attributes cannot be read.
std::int64_t modificationTimeMs (const juce::File& path);

// Size in bytes (symbolic links followed); 0 when its attributes cannot be read.
std::int64_t fileSizeBytes (const juce::File& path);

// Sets the last-write time (and the access time) to `timeMs` milliseconds since 1970.
bool setModificationTimeMs (const juce::File& path, std::int64_t timeMs);
} // namespace platform
