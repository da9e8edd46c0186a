#include "platform/FileFaults.h"
#include "platform/FileInfo.h"
#include "platform/SafeRename.h"
#include "tests/platform/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace platform;

TEST (SafeRename, MovesAFileIntoAnotherFolder)
{
    ScratchFolder scratch;
    const auto source = scratch.file ("a.txt");
    const auto target = scratch.file ("sub/b.txt");
    ASSERT_TRUE (source.replaceWithText ("A"));
    ASSERT_TRUE (target.getParentDirectory().createDirectory());

    EXPECT_TRUE (renameNoReplace (source, target).ok());
    EXPECT_FALSE (source.exists());
    EXPECT_EQ (contentsOf (target), "A");
}

TEST (SafeRename, NeverReplacesAnExistingFileOrFolder)
{
    ScratchFolder scratch;
    const auto source = scratch.file ("a.txt");
    ASSERT_TRUE (source.replaceWithText ("A"));
    ASSERT_TRUE (scratch.file ("b.txt").replaceWithText ("B"));
    ASSERT_TRUE (scratch.file ("emptyFolder").createDirectory());

    EXPECT_EQ (renameNoReplace (source, scratch.file ("b.txt")).error, EEXIST);
    EXPECT_EQ (renameNoReplace (source, scratch.file ("emptyFolder")).error, EEXIST);

    EXPECT_EQ (contentsOf (source), "A");
    EXPECT_EQ (contentsOf (scratch.file ("b.txt")), "B");
    EXPECT_TRUE (scratch.file ("emptyFolder").isDirectory());
}

TEST (SafeRename, ACaseOnlyChangeIsAnOrdinaryRenameThatNeverDeletesAnotherFile)
{
    ScratchFolder scratch;
    const auto lower = scratch.file ("loud.V19Preset");
    const auto upper = scratch.file ("Loud.V19Preset");
    ASSERT_TRUE (lower.replaceWithText ("lower"));

    ASSERT_TRUE (renameNoReplace (lower, upper).ok());
    EXPECT_EQ (namesIn (scratch.folder), juce::StringArray ("Loud.V19Preset"));
    EXPECT_EQ (contentsOf (upper), "lower");

    // Another file already has the other letter case: it stays, and so does the source.
    ASSERT_TRUE (lower.replaceWithText ("second"));
    EXPECT_EQ (renameNoReplace (lower, upper).error, EEXIST);
    EXPECT_EQ (contentsOf (lower), "second");
    EXPECT_EQ (contentsOf (upper), "lower");
}

TEST (SafeRename, RenamesFoldersWithTheirContents)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("Old/p.V19Preset").create());

    EXPECT_TRUE (renameNoReplace (scratch.file ("Old"), scratch.file ("New")).ok());
    EXPECT_TRUE (scratch.file ("New/p.V19Preset").existsAsFile());
    EXPECT_FALSE (scratch.file ("Old").exists());
}

TEST (SafeRename, RefusesBadPathsAndReportsMissingOnes)
{
    ScratchFolder scratch;
    const auto source = scratch.file ("a.txt");
    ASSERT_TRUE (source.replaceWithText ("A"));

    EXPECT_EQ (renameNoReplace (source, juce::File()).error, EINVAL);
    EXPECT_EQ (renameNoReplace (source, scratch.file ("missing/b.txt")).error, ENOENT);
    EXPECT_EQ (renameNoReplace (scratch.file ("gone.txt"), scratch.file ("b.txt")).error, ENOENT);
    EXPECT_TRUE (renameNoReplace (source, source).ok());
    EXPECT_EQ (renameNoReplace (scratch.file ("gone.txt"), scratch.file ("gone.txt")).error, ENOENT);
    EXPECT_EQ (contentsOf (source), "A");
}

// File systems without RENAME_NOREPLACE answer EINVAL: files then go by link and unlink.
TEST (SafeRename, FallsBackToLinkThenUnlinkWithoutTheNoReplaceFlag)
{
    ScratchFolder scratch;
    const auto source = scratch.file ("a.txt");
    ASSERT_TRUE (source.replaceWithText ("A"));
    ASSERT_TRUE (scratch.file ("taken.txt").replaceWithText ("T"));
    ASSERT_TRUE (scratch.file ("folder/x").create());

    ScopedFileFault noFlag (FileOp::rename, ScopedFileFault::anyPath(), EINVAL, 3);

    EXPECT_EQ (renameNoReplace (source, scratch.file ("taken.txt")).error, EEXIST);
    EXPECT_EQ (contentsOf (scratch.file ("taken.txt")), "T");

    EXPECT_TRUE (renameNoReplace (source, scratch.file ("b.txt")).ok());
    EXPECT_EQ (contentsOf (scratch.file ("b.txt")), "A");
    EXPECT_FALSE (source.exists());

    EXPECT_EQ (renameNoReplace (scratch.file ("folder"), scratch.file ("taken.txt")).error, EEXIST);
    EXPECT_EQ (noFlag.failures(), 3);
}

// The source cannot be unlinked after the link: the new name goes again, the file stays put.
TEST (SafeRename, AFailedUnlinkInTheFallbackLeavesOnlyTheSource)
{
    ScratchFolder scratch;
    const auto source = scratch.file ("a.txt");
    ASSERT_TRUE (source.replaceWithText ("A"));

    ScopedFileFault noFlag (FileOp::rename, ScopedFileFault::anyPath(), EINVAL, 1);
    ScopedFileFault busy (FileOp::remove, ScopedFileFault::exactly (source), EBUSY);
    const auto result = renameNoReplace (source, scratch.file ("b.txt"));

    EXPECT_EQ (result.error, EBUSY);
    EXPECT_EQ (result.failedAt, FileOp::remove);
    EXPECT_EQ (namesIn (scratch.folder), juce::StringArray ("a.txt"));
}

TEST (SafeRename, AnotherFileSystemFailsCleanly)
{
    ScratchFolder scratch;
    const auto source = scratch.file ("a.txt");
    ASSERT_TRUE (source.replaceWithText ("A"));

    ScopedFileFault otherDevice (FileOp::rename, ScopedFileFault::exactly (source), EXDEV);
    const auto result = renameNoReplace (source, scratch.file ("b.txt"));

    EXPECT_EQ (result.error, EXDEV);
    EXPECT_EQ (result.failedAt, FileOp::rename);
    EXPECT_EQ (namesIn (scratch.folder), juce::StringArray ("a.txt"));
}
