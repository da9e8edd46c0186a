#include "platform/FileFaults.h"
#include "platform/FolderCreation.h"
#include "tests/platform/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace platform;

TEST (FolderCreation, CreatesMissingParentsAndAcceptsAnExistingFolder)
{
    ScratchFolder scratch;
    const auto deep = scratch.file ("a/b/c");

    ASSERT_TRUE (createFolderWithParents (deep).ok());
    EXPECT_TRUE (deep.isDirectory());
    EXPECT_TRUE (createFolderWithParents (deep).ok());
}

TEST (FolderCreation, RefusesAFileInTheWayAndARelativePath)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("file").replaceWithText ("x"));

    EXPECT_EQ (createFolderWithParents (scratch.file ("file")).error, ENOTDIR);
    EXPECT_EQ (createFolderWithParents (scratch.file ("file/sub")).error, ENOTDIR);
    EXPECT_EQ (createFolderWithParents (juce::File()).error, EINVAL);
}

TEST (FolderCreation, AnInjectedFailureOfALevelLeavesTheLevelsBelowUncreated)
{
    ScratchFolder scratch;
    const ScopedFileFault fault (FileOp::open, ScopedFileFault::exactly (scratch.file ("a/b")), ENOSPC);

    const auto result = createFolderWithParents (scratch.file ("a/b/c"));

    EXPECT_EQ (result.error, ENOSPC);
    EXPECT_EQ (result.failedAt, FileOp::open);
    EXPECT_TRUE (scratch.file ("a").isDirectory());
    EXPECT_FALSE (scratch.file ("a/b").exists());
}
