#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
// The system calls of the file layer, named so that a result can say where it failed and a
// test can make one of them fail (FileFaults.h).
enum class FileOp
{
    none,
    open, // open, create or list a file or folder
    write,
    fsync,      // flush to the disk, of a file or of a folder
    rename,     // rename or move, with or without replacing
    link,       // hard link (the no-replace fallback for files)
    remove,     // unlink or rmdir
    attributes, // stat or chmod
};

// What a file operation reports: success, or the errno of the step that failed. Never thrown.
struct FileResult
{
    int error = 0; // errno of the failing step; 0 on success
    FileOp failedAt = FileOp::none;

    static FileResult success() noexcept { return {}; }
    static FileResult failure (int errorNumber, FileOp step) noexcept
    {
        return { errorNumber != 0 ? errorNumber : EIO, step };
    }

    bool ok() const noexcept { return error == 0; }
    explicit operator bool() const noexcept { return ok(); }

    // The system's text for the error ("No space left on device"), for logs; callers word
    // what the user sees themselves.
    juce::String describe() const;
};
} // namespace platform
