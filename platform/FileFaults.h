#pragma once

#include "platform/FileResult.h"

#include <functional>

// The failure-injection seam of the file layer, for tests only. Tests run as root here, and
// root writes through every permission bit, so failure paths cannot be reached by permissions.
// While a ScopedFileFault lives, the layer's own system-call wrappers fail the chosen operation
// on matching paths with the chosen errno, before calling the system. With no fault installed a
// wrapper costs one relaxed atomic load.
//
// The path a wrapper checks: the file opened, written or flushed (a folder for its own fsync);
// for rename and link both the source and the target; for remove the path removed.
namespace platform
{
class ScopedFileFault
{
public:
    using PathMatch = std::function<bool (const juce::String& fullPath)>;

    // Fails `op` on every path that `matches` accepts, `times` times (-1: for as long as it lives).
    ScopedFileFault (FileOp op, PathMatch matches, int errorNumber = EIO, int times = -1);
    ~ScopedFileFault();

    // Exactly this path.
    static PathMatch exactly (const juce::File& path);
    // The folder itself and anything directly inside it (temporary files of a write land here).
    static PathMatch folderAndChildren (const juce::File& folder);
    // Every path.
    static PathMatch anyPath();

    // How many calls this fault has failed so far.
    int failures() const noexcept;

    ScopedFileFault (const ScopedFileFault&) = delete;
    ScopedFileFault& operator= (const ScopedFileFault&) = delete;

private:
    friend struct FaultRegistry;
    FileOp op;
    PathMatch matches;
    int errorNumber;
    int remaining;
    int failed = 0;
};
} // namespace platform
