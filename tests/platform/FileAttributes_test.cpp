#include "platform/FileInfo.h"
#include "platform/ReadOnly.h"
#include "platform/UserFolders.h"
#include "tests/platform/ScratchFolder.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <sys/stat.h>

using namespace platform;

namespace
{
std::uint32_t permissionsOf (const juce::File& f) { return statPath (f)->mode & 07777; }
void setPermissions (const juce::File& f, mode_t mode) { ASSERT_EQ (::chmod (f.getFullPathName().toRawUTF8(), mode), 0); }
} // namespace

TEST (FileTimes, AreExactMillisecondsAndZeroWhenUnreadable)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("a.txt");
    ASSERT_TRUE (file.replaceWithText ("x"));

    const std::int64_t cases[] { 1700000000123, 1, 0, -1, -1500 };
    for (const auto ms : cases)
    {
        ASSERT_TRUE (setModificationTimeMs (file, ms));
        EXPECT_EQ (modificationTimeMs (file), ms);
    }

    EXPECT_EQ (modificationTimeMs (scratch.file ("missing")), 0);
    EXPECT_EQ (modificationTimeMs (juce::File()), 0);
    EXPECT_EQ (fileSizeBytes (file), 1);
    EXPECT_EQ (fileSizeBytes (scratch.file ("missing")), 0);
}

TEST (FileTimes, StatTellsALinkFromItsTarget)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("folder").createDirectory());
    ASSERT_TRUE (scratch.file ("folder").createSymbolicLink (scratch.file ("link"), false));

    EXPECT_TRUE (statPath (scratch.file ("link"))->isFolder);
    EXPECT_TRUE (statPath (scratch.file ("link"), FollowLinks::no)->isSymbolicLink);
    EXPECT_FALSE (statPath (scratch.file ("missing")).has_value());
}

TEST (ReadOnly, TheOwnerWriteBitLocksEvenForRoot)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("Foo.V19Preset");
    ASSERT_TRUE (file.replaceWithText ("x"));
    EXPECT_FALSE (isReadOnly (file));

    setPermissions (file, 0464); // owner may not write, the group may
    EXPECT_TRUE (isReadOnly (file));

    EXPECT_TRUE (clearReadOnly (file).ok());
    EXPECT_FALSE (isReadOnly (file));
    EXPECT_EQ (permissionsOf (file), 0664u); // only u+w was added

    setPermissions (file, 0444);
    ASSERT_TRUE (clearReadOnly (file).ok());
    EXPECT_EQ (permissionsOf (file), 0644u); // never group or world write
}

TEST (ReadOnly, NothingThereIsNotLockedAndCannotBeUnlocked)
{
    ScratchFolder scratch;
    EXPECT_FALSE (isReadOnly (scratch.file ("missing")));
    EXPECT_EQ (clearReadOnly (scratch.file ("missing")).error, ENOENT);
    EXPECT_FALSE (clearReadOnly (juce::File()).ok());
}

TEST (UserFolders, FollowTheHomeFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    ASSERT_TRUE (home.getFullPathName().isNotEmpty());

    EXPECT_EQ (documentsFolder(), home.getChildFile ("Documents"));
    EXPECT_EQ (applicationDataFolder(), home.getChildFile (".config"));
}

TEST (UserFolders, TakeTheXdgDocumentsFolderWhenItExists)
{
    ScratchFolder scratch;
    const ScopedHome isolated (scratch.folder.getFullPathName());
    const auto home = scratch.folder;
    const auto docs = home.getChildFile ("Dokumente");
    ASSERT_TRUE (docs.createDirectory());
    ASSERT_TRUE (home.getChildFile (".config/user-dirs.dirs").create());
    ASSERT_TRUE (home.getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));

    EXPECT_EQ (documentsFolder(), docs);
}

// JUCE takes an empty HOME as no home (and would otherwise ask the password database).
TEST (UserFolders, AreEmptyWhenNoHomeCanBeFound)
{
    const ScopedHome none ("");

    EXPECT_EQ (homeFolder(), juce::File());
    EXPECT_EQ (documentsFolder(), juce::File());
    EXPECT_EQ (applicationDataFolder(), juce::File());
}
