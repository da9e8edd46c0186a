#include "platform/FolderCreation.h"
#include "platform/FileInfo.h"
#include "platform/detail/SystemCalls.h"

#include <cerrno>

namespace platform
{
FileResult createFolderWithParents (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return FileResult::failure (EINVAL, FileOp::open);

    // The missing levels, deepest first, up to the first thing that exists.
    juce::Array<juce::File> missing;
    auto level = folder;
    for (;;)
    {
        if (const auto info = statPath (level))
        {
            if (! info->isFolder)
                return FileResult::failure (ENOTDIR, FileOp::open);
            break;
        }

        missing.add (level);
        const auto parent = level.getParentDirectory();
        if (parent == level)
            break;
        level = parent;
    }

    for (int i = missing.size(); --i >= 0;)
    {
        const auto levelPath = missing.getReference (i).getFullPathName();
        if (sys::mkdir (levelPath.toRawUTF8(), 0777) == 0)
            continue;

        // Someone else may have created it meanwhile; only a folder will do.
        const int error = errno;
        const auto info = statPath (missing.getReference (i));
        if (error == EEXIST && info.has_value() && info->isFolder)
            continue;
        return FileResult::failure (error == EEXIST ? ENOTDIR : error, FileOp::open);
    }

    return FileResult::success();
}
} // namespace platform
