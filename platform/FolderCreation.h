#pragma once

#include "platform/FileResult.h"

// Creating folders through the file layer's own system calls, so a failure can be injected
// (FileFaults.h) like any other write. Any thread; no state.
namespace platform
{
// Creates `folder` and every missing parent (mode 0777 less the umask). Success also when it
// already exists as a folder; ENOTDIR when it, or a parent, is something else; EINVAL for a
// path that is not absolute.
FileResult createFolderWithParents (const juce::File& folder);
} // namespace platform
