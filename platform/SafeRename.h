#pragma once

#include "platform/FileResult.h"

// Renaming and moving that never replace what is already there. Any thread; no state.
namespace platform
{
// Renames or moves a file, folder or symbolic link from `source` to `target` (both absolute),
// failing with EEXIST when anything exists at `target`, and never replacing or deleting it.
// Uses renameat2(RENAME_NOREPLACE); where the file system lacks it, a file is hard-linked to
// the target and then unlinked from the source (link fails when the target exists), and a
// folder is renamed after checking that the target is free.
//
// Paths are exact (Linux names are case-sensitive): a change of letter case only is an
// ordinary rename, and fails with EEXIST when another file has the new name.
// The same path for both: success when something is there, else ENOENT.
// Another file system: EXDEV; nothing is copied.
// On success both folders are fsynced (best effort).
FileResult renameNoReplace (const juce::File& source, const juce::File& target);
} // namespace platform
