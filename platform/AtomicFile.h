#pragma once

#include "platform/FileResult.h"

#include <functional>

// Writing a file so that it is either untouched or wholly replaced.
//
// A StagedFile writes the new bytes to a fresh temporary file in the target's folder, flushes
// them and fsyncs the file, and checks its size. The caller may then check whatever it must
// (say, that nobody changed the target meanwhile) and put the file in place: replacing the
// target (rename over it) or only where nothing exists (rename that never replaces). Either way
// the folder is fsynced afterwards. A staged file that is not put in place is deleted when the
// StagedFile goes away, so a failure at any step leaves the target byte for byte as it was and
// no temporary file behind.
//
// Message thread or any other; no shared state. Not for the audio thread.
namespace platform
{
// Gives the next candidate temporary file for `target`; called again when a name is taken.
// It must name a file in the target's folder, or the rename could cross file systems.
using TemporaryNamer = std::function<juce::File (const juce::File& target)>;

// The default: a hidden sibling ".<name>.tmp<8 random hex digits>".
juce::File defaultTemporaryName (const juce::File& target);

class StagedFile
{
public:
    // Writes `numBytes` bytes to a temporary file for `target`. A name that is taken (a file or
    // a folder of that name exists) is skipped and `namer` asked again, up to 100 names. The
    // new file takes the permission bits of an existing target, otherwise the usual 0666 less
    // the umask. Check result() before placing.
    StagedFile (const juce::File& target, const void* data, size_t numBytes,
                const TemporaryNamer& namer = defaultTemporaryName);
    ~StagedFile(); // deletes the temporary file unless it was put in place

    // Of the staging: open, write, fsync, close and the size check.
    const FileResult& result() const noexcept { return staged; }
    const juce::File& target() const noexcept { return targetFile; }
    const juce::File& temporaryFile() const noexcept { return tempFile; } // empty until a name was taken

    // rename() over the target (created when missing), then fsync of the folder. A symbolic
    // link at the target is replaced by the file, not written through.
    FileResult replaceTarget();
    // renameNoReplace() onto the target: fails with EEXIST when anything is there.
    FileResult moveToTargetIfFree();
    // Deletes the temporary file now.
    void discard();

    StagedFile (const StagedFile&) = delete;
    StagedFile& operator= (const StagedFile&) = delete;

private:
    FileResult place (bool replace);

    juce::File targetFile;
    juce::File tempFile;
    FileResult staged;
    bool placed = false;
};

// Stages `numBytes` bytes and replaces `target` with them. A failure leaves the target as it
// was and no temporary file behind. The folder's fsync after the rename is best effort: the
// target already holds the new bytes then, so its failure is not reported as a failed write.
FileResult replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes);
FileResult replaceFileAtomically (const juce::File& target, const juce::MemoryBlock& bytes);
} // namespace platform
