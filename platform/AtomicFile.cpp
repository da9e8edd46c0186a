#include "platform/AtomicFile.h"
#include "platform/SafeRename.h"
#include "platform/detail/SystemCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform
{
namespace
{
constexpr int maxTemporaryNames = 100;

juce::Random& threadRandom()
{
    thread_local juce::Random random = [] {
        juce::Random r;
        r.setSeedRandomly();
        return r;
    }();
    return random;
}

// Writes, flushes and closes a freshly created temporary file; the fd is closed either way.
FileResult fillAndClose (int fd, const char* path, const void* data, size_t numBytes, int permissions)
{
    auto fail = [fd] (FileOp step) {
        const auto result = FileResult::failure (errno, step);
        sys::close (fd);
        return result;
    };

    // A replacement keeps the target's permissions (a private file stays private).
    if (permissions >= 0 && ::fchmod (fd, (mode_t) permissions) != 0)
        return fail (FileOp::attributes);

    if (sys::writeAll (fd, data, numBytes, path) != 0)
        return fail (FileOp::write);

    if (sys::fsync (fd, path) != 0)
        return fail (FileOp::fsync);

    struct stat written
    {};
    if (::fstat (fd, &written) != 0)
        return fail (FileOp::attributes);

    if ((std::uint64_t) written.st_size != (std::uint64_t) numBytes)
    {
        errno = EIO;
        return fail (FileOp::write);
    }

    if (sys::close (fd) != 0)
        return FileResult::failure (errno, FileOp::write);

    return FileResult::success();
}
} // namespace

juce::File defaultTemporaryName (const juce::File& target)
{
    const auto digits = juce::String::toHexString ((juce::int64) (juce::uint32) threadRandom().nextInt()).paddedLeft ('0', 8);
    return target.getSiblingFile ("." + target.getFileName() + ".tmp" + digits);
}

StagedFile::StagedFile (const juce::File& target, const void* data, size_t numBytes, const TemporaryNamer& namer)
    : targetFile (target)
{
    const auto targetPath = target.getFullPathName();

    if (targetPath.isEmpty() || ! juce::File::isAbsolutePath (targetPath) || ! namer)
    {
        staged = FileResult::failure (EINVAL, FileOp::open);
        return;
    }

    struct stat targetStat
    {};
    const bool targetExists = ::stat (targetPath.toRawUTF8(), &targetStat) == 0;

    if (targetExists && S_ISDIR (targetStat.st_mode))
    {
        staged = FileResult::failure (EISDIR, FileOp::open);
        return;
    }

    int fd = -1;

    for (int attempt = 0; attempt < maxTemporaryNames && fd < 0; ++attempt)
    {
        const auto candidate = namer (target);

        if (candidate == target || candidate.getParentDirectory() != target.getParentDirectory())
        {
            staged = FileResult::failure (EINVAL, FileOp::open);
            return;
        }

        // O_EXCL: a name that anything already has (file, folder, link) is never reused.
        fd = sys::open (candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);

        if (fd >= 0)
            tempFile = candidate;
        else if (errno != EEXIST)
        {
            staged = FileResult::failure (errno, FileOp::open);
            return;
        }
    }

    if (fd < 0)
    {
        staged = FileResult::failure (EEXIST, FileOp::open);
        return;
    }

    const auto tempPath = tempFile.getFullPathName();
    staged = fillAndClose (fd, tempPath.toRawUTF8(), data, numBytes, targetExists ? (int) (targetStat.st_mode & 07777) : -1);

    if (! staged)
        sys::unlink (tempPath.toRawUTF8());
}

StagedFile::~StagedFile() { discard(); }

void StagedFile::discard()
{
    if (! placed && staged.ok() && tempFile != juce::File())
    {
        sys::unlink (tempFile.getFullPathName().toRawUTF8());
        staged = FileResult::failure (ECANCELED, FileOp::none);
    }
}

FileResult StagedFile::replaceTarget() { return place (true); }

FileResult StagedFile::moveToTargetIfFree() { return place (false); }

FileResult StagedFile::place (bool replace)
{
    if (! staged.ok())
        return staged;

    if (placed)
        return FileResult::success();

    if (replace)
    {
        if (sys::rename (tempFile.getFullPathName().toRawUTF8(), targetFile.getFullPathName().toRawUTF8()) != 0)
            return FileResult::failure (errno, FileOp::rename);

        sys::fsyncFolder (targetFile.getParentDirectory());
    }
    else if (const auto moved = renameNoReplace (tempFile, targetFile); ! moved)
    {
        return moved;
    }

    placed = true;
    return FileResult::success();
}

FileResult replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes)
{
    StagedFile staged (target, data, numBytes);
    return staged.result() ? staged.replaceTarget() : staged.result();
}

FileResult replaceFileAtomically (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return replaceFileAtomically (target, bytes.getData(), bytes.getSize());
}
} // namespace platform
