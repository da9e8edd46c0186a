#include "platform/AtomicFile.h"
#include "platform/FileFaults.h"
#include "platform/FileInfo.h"
#include "tests/platform/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform;

TEST (AtomicFile, ReplacesAnExistingFileAndLeavesNothingElse)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("settings.xml");
    ASSERT_TRUE (target.replaceWithText ("old"));

    const auto result = replaceFileAtomically (target, bytesOf ("new contents"));

    EXPECT_TRUE (result.ok()) << result.describe();
    EXPECT_EQ (contentsOf (target), "new contents");
    EXPECT_EQ (namesIn (scratch.folder), juce::StringArray ("settings.xml"));
}

TEST (AtomicFile, CreatesAMissingTargetAndWritesEmptyFiles)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("new.bin");

    EXPECT_TRUE (replaceFileAtomically (target, nullptr, 0).ok());
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.getSize(), 0);
    EXPECT_EQ (namesIn (scratch.folder), juce::StringArray ("new.bin"));
}

TEST (AtomicFile, KeepsThePermissionsOfTheFileItReplaces)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("private.txt");
    ASSERT_TRUE (target.replaceWithText ("old"));
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);

    ASSERT_TRUE (replaceFileAtomically (target, bytesOf ("new")).ok());

    EXPECT_EQ (statPath (target)->mode & 07777, 0600u);
}

TEST (AtomicFile, RefusesAFolderAtTheTarget)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("Foo.V19Preset");
    ASSERT_TRUE (target.createDirectory());

    const auto result = replaceFileAtomically (target, bytesOf ("x"));

    EXPECT_EQ (result.error, EISDIR);
    EXPECT_TRUE (target.isDirectory());
    EXPECT_EQ (namesIn (scratch.folder), juce::StringArray ("Foo.V19Preset"));
}

TEST (AtomicFile, SkipsTemporaryNamesThatAreTaken)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("a.txt");
    const auto taken = scratch.file ("a_taken.txt");
    ASSERT_TRUE (taken.replaceWithText ("someone else's"));
    ASSERT_TRUE (scratch.file ("a_taken_folder.txt").createDirectory());

    juce::StringArray offered { "a_taken.txt", "a_taken_folder.txt", "a_free.txt" };
    int next = 0;
    StagedFile staged (target, "abc", 3, [&] (const juce::File& t) { return t.getSiblingFile (offered[next++]); });

    ASSERT_TRUE (staged.result().ok());
    EXPECT_EQ (staged.temporaryFile(), scratch.file ("a_free.txt"));
    EXPECT_EQ (contentsOf (taken), "someone else's");
    ASSERT_TRUE (staged.replaceTarget().ok());
    EXPECT_EQ (contentsOf (target), "abc");
}

TEST (AtomicFile, MoveIfFreeNeverReplacesAndCleansUp)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("a.txt");
    ASSERT_TRUE (target.replaceWithText ("keep me"));

    {
        StagedFile staged (target, "new", 3);
        ASSERT_TRUE (staged.result().ok());
        EXPECT_EQ (staged.moveToTargetIfFree().error, EEXIST);
    }

    EXPECT_EQ (contentsOf (target), "keep me");
    EXPECT_EQ (namesIn (scratch.folder), juce::StringArray ("a.txt"));

    StagedFile fresh (scratch.file ("b.txt"), "new", 3);
    EXPECT_TRUE (fresh.moveToTargetIfFree().ok());
    EXPECT_EQ (contentsOf (scratch.file ("b.txt")), "new");
}

TEST (AtomicFile, DiscardedStagingLeavesNoTemporaryFile)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("a.txt");

    StagedFile staged (target, "new", 3);
    ASSERT_TRUE (staged.temporaryFile().existsAsFile());
    staged.discard();

    EXPECT_TRUE (namesIn (scratch.folder).isEmpty());
    EXPECT_FALSE (staged.replaceTarget().ok());
    EXPECT_FALSE (target.exists());
}

// A failure at each step of the write leaves the old file byte for byte and nothing else.
struct FailedStep
{
    const char* name;
    FileOp op;
    int error;
};

void PrintTo (const FailedStep& step, std::ostream* os) { *os << step.name; }

class AtomicFileFailure : public ::testing::TestWithParam<FailedStep>
{
};

TEST_P (AtomicFileFailure, LeavesTheOldFileAndNoTemporaryFile)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("Loud.V19Preset");
    juce::MemoryBlock oldBytes;
    for (int i = 0; i < 70000; ++i)
        oldBytes.append ("\x00\xff\x7f", 3);
    ASSERT_TRUE (target.replaceWithData (oldBytes.getData(), oldBytes.getSize()));
    const auto oldTime = modificationTimeMs (target);

    FileResult result;
    {
        ScopedFileFault fault (GetParam().op, ScopedFileFault::folderAndChildren (scratch.folder), GetParam().error);
        result = replaceFileAtomically (target, bytesOf ("replacement"));
        EXPECT_GE (fault.failures(), 1);
    }

    EXPECT_EQ (result.error, GetParam().error);
    EXPECT_EQ (result.failedAt, GetParam().op);
    juce::MemoryBlock now;
    ASSERT_TRUE (target.loadFileAsData (now));
    EXPECT_TRUE (now == oldBytes);
    EXPECT_EQ (modificationTimeMs (target), oldTime);
    EXPECT_EQ (namesIn (scratch.folder), juce::StringArray ("Loud.V19Preset"));
}

INSTANTIATE_TEST_SUITE_P (EachStep, AtomicFileFailure,
                          ::testing::Values (FailedStep { "open", FileOp::open, EACCES },
                                             FailedStep { "write_diskFull", FileOp::write, ENOSPC },
                                             FailedStep { "fsync", FileOp::fsync, EIO },
                                             FailedStep { "rename", FileOp::rename, EBUSY }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (AtomicFile, AFolderFsyncFailureAfterTheRenameIsNotAFailedWrite)
{
    ScratchFolder scratch;
    const auto target = scratch.file ("a.txt");
    ASSERT_TRUE (target.replaceWithText ("old"));

    ScopedFileFault fault (FileOp::fsync, ScopedFileFault::exactly (scratch.folder), EINVAL);
    EXPECT_TRUE (replaceFileAtomically (target, bytesOf ("new")).ok());
    EXPECT_EQ (fault.failures(), 1);
    EXPECT_EQ (contentsOf (target), "new");
}
