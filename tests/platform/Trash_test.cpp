#include "platform/FileFaults.h"
#include "platform/FileInfo.h"
#include "platform/SafeRename.h"
#include "platform/Trash.h"
#include "tests/platform/ScratchFolder.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <sys/stat.h>

using namespace platform;

namespace
{
// Reads one "Key=value" line of a .trashinfo.
juce::String infoValue (const juce::File& info, const juce::String& key)
{
    juce::StringArray lines;
    info.readLines (lines);
    for (const auto& line : lines)
        if (line.startsWith (key + "="))
            return line.fromFirstOccurrenceOf ("=", false, false);
    return {};
}

// 2024-03-05 06:07:08 UTC
constexpr std::time_t fixedTime = 1709618828;
} // namespace

class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv ("TZ", "UTC", 1);
        ::tzset();
        trash = homeTrashFolder();
        ASSERT_EQ (trash, home.folder.getChildFile (".local/share/Trash"));
    }

    ScratchFolder home;
    const ScopedHome isolated { home.folder.getFullPathName() };
    juce::File trash;
    ScratchFolder scratch; // the same file system as the home
};

TEST_F (TrashTest, CreatesTheTrashAndRecordsWhereTheItemCameFrom)
{
    const auto item = scratch.file ("Loud.V19Preset");
    ASSERT_TRUE (item.replaceWithText ("preset"));

    const auto trashed = moveToTrash (item, fixedTime);

    ASSERT_TRUE (trashed.result.ok()) << trashed.result.describe();
    EXPECT_FALSE (item.exists());
    EXPECT_EQ (trashed.trashedFile, trash.getChildFile ("files/Loud.V19Preset"));
    EXPECT_EQ (contentsOf (trashed.trashedFile), "preset");
    EXPECT_EQ (trashed.infoFile, trash.getChildFile ("info/Loud.V19Preset.trashinfo"));

    juce::StringArray lines;
    trashed.infoFile.readLines (lines);
    EXPECT_EQ (lines[0], "[Trash Info]");
    EXPECT_EQ (infoValue (trashed.infoFile, "Path"), item.getFullPathName());
    EXPECT_EQ (infoValue (trashed.infoFile, "DeletionDate"), "2024-03-05T06:07:08");

    EXPECT_EQ (statPath (trash.getChildFile ("files"))->mode & 0777, 0700u);
    EXPECT_EQ (statPath (trash.getChildFile ("info"))->mode & 0777, 0700u);
}

TEST_F (TrashTest, ASecondItemOfTheSameNameGetsItsOwnEntry)
{
    const auto first = scratch.file ("A/Loud.V19Preset");
    const auto second = scratch.file ("B/Loud.V19Preset");
    ASSERT_TRUE (first.create() && first.replaceWithText ("first"));
    ASSERT_TRUE (second.create() && second.replaceWithText ("second"));

    const auto one = moveToTrash (first, fixedTime);
    const auto two = moveToTrash (second, fixedTime);

    ASSERT_TRUE (one.result.ok() && two.result.ok());
    EXPECT_EQ (two.trashedFile, trash.getChildFile ("files/Loud.2.V19Preset"));
    EXPECT_EQ (two.infoFile, trash.getChildFile ("info/Loud.2.V19Preset.trashinfo"));
    EXPECT_EQ (contentsOf (one.trashedFile), "first");
    EXPECT_EQ (contentsOf (two.trashedFile), "second");
    EXPECT_EQ (infoValue (one.infoFile, "Path"), first.getFullPathName());
    EXPECT_EQ (infoValue (two.infoFile, "Path"), second.getFullPathName());
}

TEST_F (TrashTest, ANameTakenOnlyInFilesIsSkippedToo)
{
    ASSERT_TRUE (trash.getChildFile ("files/Loud.V19Preset").create()); // a leftover without its info
    const auto item = scratch.file ("Loud.V19Preset");
    ASSERT_TRUE (item.replaceWithText ("mine"));

    const auto trashed = moveToTrash (item, fixedTime);

    ASSERT_TRUE (trashed.result.ok());
    EXPECT_EQ (trashed.trashedFile.getFileName(), "Loud.2.V19Preset");
    EXPECT_EQ (namesIn (trash.getChildFile ("info")), juce::StringArray ("Loud.2.V19Preset.trashinfo"));
}

TEST_F (TrashTest, MovingTheItemBackRestoresIt)
{
    const auto folder = scratch.file ("Mastering");
    ASSERT_TRUE (folder.getChildFile ("Sub/Loud.V19Preset").create());
    ASSERT_TRUE (folder.getChildFile ("Sub/Loud.V19Preset").replaceWithText ("inside"));

    const auto trashed = moveToTrash (folder, fixedTime);
    ASSERT_TRUE (trashed.result.ok());
    EXPECT_FALSE (folder.exists());

    // What a file manager's "Restore" does: back to Path=, then the info goes.
    const juce::File original (juce::URL::removeEscapeChars (infoValue (trashed.infoFile, "Path")));
    ASSERT_TRUE (renameNoReplace (trashed.trashedFile, original).ok());
    ASSERT_TRUE (trashed.infoFile.deleteFile());

    EXPECT_EQ (contentsOf (folder.getChildFile ("Sub/Loud.V19Preset")), "inside");
}

TEST_F (TrashTest, ALinkIsTrashedItselfNotWhatItPointsTo)
{
    const auto target = scratch.file ("real.V19Preset");
    const auto link = scratch.file ("link.V19Preset");
    ASSERT_TRUE (target.replaceWithText ("real"));
    ASSERT_TRUE (target.createSymbolicLink (link, false));

    const auto trashed = moveToTrash (link, fixedTime);

    ASSERT_TRUE (trashed.result.ok());
    EXPECT_EQ (contentsOf (target), "real");
    EXPECT_TRUE (statPath (trashed.trashedFile, FollowLinks::no)->isSymbolicLink);
}

TEST_F (TrashTest, PathsArePercentEncoded)
{
    const auto item = scratch.file (juce::String (juce::CharPointer_UTF8 ("Loud 100%# \xc3\xa9.V19Preset")));
    ASSERT_TRUE (item.replaceWithText ("x"));

    const auto trashed = moveToTrash (item, fixedTime);

    ASSERT_TRUE (trashed.result.ok());
    EXPECT_EQ (infoValue (trashed.infoFile, "Path"), scratch.folder.getFullPathName() + "/Loud%20100%25%23%20%C3%A9.V19Preset");
    EXPECT_EQ (trashInfoPathValue ("/a-b_c.d!~*'()/x\n"), "/a-b_c.d!~*'()/x%0A");
}

TEST_F (TrashTest, AMissingItemFails)
{
    EXPECT_EQ (moveToTrash (scratch.file ("gone"), fixedTime).result.error, ENOENT);
    EXPECT_EQ (moveToTrash (juce::File(), fixedTime).result.error, ENOENT);
}

// The rename is refused (another file system, or anything else): the item stays, no info is left.
TEST_F (TrashTest, AFailedMoveLeavesTheItemAndNoInfoFile)
{
    const auto item = scratch.file ("Loud.V19Preset");
    ASSERT_TRUE (item.replaceWithText ("stay"));

    for (const int error : { EXDEV, EACCES })
    {
        ScopedFileFault refused (FileOp::rename, ScopedFileFault::exactly (item), error);
        const auto trashed = moveToTrash (item, fixedTime);

        EXPECT_EQ (trashed.result.error, error);
        EXPECT_EQ (trashed.trashedFile, juce::File());
        EXPECT_EQ (contentsOf (item), "stay");
        EXPECT_TRUE (namesIn (trash.getChildFile ("info")).isEmpty());
        EXPECT_TRUE (namesIn (trash.getChildFile ("files")).isEmpty());
    }
}

TEST_F (TrashTest, AFailedInfoWriteLeavesTheItemWhereItWas)
{
    const auto item = scratch.file ("Loud.V19Preset");
    ASSERT_TRUE (item.replaceWithText ("stay"));

    ScopedFileFault diskFull (FileOp::write, ScopedFileFault::anyPath(), ENOSPC);
    const auto trashed = moveToTrash (item, fixedTime);

    EXPECT_EQ (trashed.result.error, ENOSPC);
    EXPECT_EQ (contentsOf (item), "stay");
    EXPECT_TRUE (namesIn (trash.getChildFile ("info")).isEmpty());
}

TEST_F (TrashTest, AnItemOnAnotherFileSystemIsRefusedBeforeAnythingIsWritten)
{
    char pattern[] = "/dev/shm/v19-trash-test-XXXXXX";
    if (! juce::File ("/dev/shm").isDirectory() || ::mkdtemp (pattern) == nullptr)
        GTEST_SKIP() << "no second file system here";

    const juce::File otherFolder (pattern);
    const auto item = otherFolder.getChildFile ("Loud.V19Preset");
    ASSERT_TRUE (item.replaceWithText ("elsewhere"));

    if (statPath (otherFolder)->device == statPath (scratch.folder)->device)
    {
        otherFolder.deleteRecursively();
        GTEST_SKIP() << "/dev/shm is on the same file system as the test HOME";
    }

    const auto trashed = moveToTrash (item, fixedTime);

    EXPECT_EQ (trashed.result.error, EXDEV);
    EXPECT_EQ (contentsOf (item), "elsewhere");
    EXPECT_TRUE (namesIn (trash.getChildFile ("info")).isEmpty());
    otherFolder.deleteRecursively();
}
