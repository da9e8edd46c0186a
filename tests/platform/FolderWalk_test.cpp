#include "platform/FileFaults.h"
#include "platform/FileInfo.h"
#include "platform/FolderWalk.h"
#include "tests/platform/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace platform;

namespace
{
// Every entry visited, as paths relative to `root`, sorted (the file system's order is its own).
juce::StringArray walkedPaths (const juce::File& root, bool* completed = nullptr)
{
    juce::StringArray paths;
    const bool done = walkFolder (root, [&] (const FolderEntry& e) {
        paths.add (e.file.getRelativePathFrom (root) + (e.isSymbolicLink ? " (link)" : ""));
        return WalkStep::carryOn;
    });
    if (completed != nullptr)
        *completed = done;
    paths.sort (false);
    return paths;
}
} // namespace

TEST (FolderWalk, VisitsEveryEntryOnceWithDepthAndFileFacts)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("A/B/deep.V19Preset").create());
    ASSERT_TRUE (scratch.file ("A/B/deep.V19Preset").replaceWithText ("12345"));
    ASSERT_TRUE (scratch.file ("top.V19Preset").create());
    ASSERT_TRUE (scratch.file (".hidden/x").create());

    std::map<juce::String, FolderEntry> seen;
    ASSERT_TRUE (walkFolder (scratch.folder, [&] (const FolderEntry& e) {
        EXPECT_EQ (seen.count (e.file.getRelativePathFrom (scratch.folder)), 0u);
        seen[e.file.getRelativePathFrom (scratch.folder)] = e;
        return WalkStep::carryOn;
    }));

    EXPECT_EQ (seen.size(), 6u);
    const auto& deep = seen["A/B/deep.V19Preset"];
    EXPECT_EQ (deep.depth, 2);
    EXPECT_EQ (deep.name, "deep.V19Preset");
    EXPECT_TRUE (deep.isRegularFile);
    EXPECT_EQ (deep.sizeBytes, 5);
    EXPECT_EQ (deep.modificationTimeMs, modificationTimeMs (scratch.file ("A/B/deep.V19Preset")));
    EXPECT_TRUE (seen["A"].isFolder);
    EXPECT_EQ (seen["A"].depth, 0);
    EXPECT_EQ (seen.count (".hidden/x"), 1u); // hidden entries are the caller's to skip
}

TEST (FolderWalk, ASymbolicLinkLoopEnds)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("Bank/Sub/p.V19Preset").create());
    ASSERT_TRUE (scratch.file ("Bank").createSymbolicLink (scratch.file ("Bank/Sub/up"), false));
    ASSERT_TRUE (scratch.file ("Bank/Sub").createSymbolicLink (scratch.file ("Bank/Sub/self"), false));

    bool completed = false;
    const auto paths = walkedPaths (scratch.file ("Bank"), &completed);

    EXPECT_TRUE (completed);
    EXPECT_EQ (paths, juce::StringArray ("Sub", "Sub/p.V19Preset", "Sub/self (link)", "Sub/up (link)"));
}

TEST (FolderWalk, NeverLeavesTheTreeThroughALinkAndListsLinksAsWhatTheyPointTo)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("Outside/secret.V19Preset").create());
    ASSERT_TRUE (scratch.file ("Bank").createDirectory());
    ASSERT_TRUE (scratch.file ("Outside/secret.V19Preset").createSymbolicLink (scratch.file ("Bank/fileLink.V19Preset"), false));
    ASSERT_TRUE (scratch.file ("Outside").createSymbolicLink (scratch.file ("Bank/folderLink"), false));
    ASSERT_TRUE (scratch.file ("nowhere").createSymbolicLink (scratch.file ("Bank/dangling"), false));

    std::map<juce::String, FolderEntry> seen;
    walkFolder (scratch.file ("Bank"), [&] (const FolderEntry& e) {
        seen[e.name] = e;
        return WalkStep::carryOn;
    });

    EXPECT_EQ (seen.size(), 3u);
    EXPECT_TRUE (seen["folderLink"].isFolder && seen["folderLink"].isSymbolicLink);
    EXPECT_TRUE (seen["fileLink.V19Preset"].isRegularFile && seen["fileLink.V19Preset"].isSymbolicLink);
    EXPECT_TRUE (seen["dangling"].isSymbolicLink);
    EXPECT_FALSE (seen["dangling"].isFolder || seen["dangling"].isRegularFile);
    EXPECT_EQ (seen["dangling"].modificationTimeMs, 0);
}

TEST (FolderWalk, TheVisitorCanSkipAFolderOrStopTheWalk)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("Skip/inside").create());
    ASSERT_TRUE (scratch.file ("Keep/inside").create());

    juce::StringArray visited;
    EXPECT_TRUE (walkFolder (scratch.folder, [&] (const FolderEntry& e) {
        visited.add (e.file.getRelativePathFrom (scratch.folder));
        return e.name == "Skip" ? WalkStep::skipFolder : WalkStep::carryOn;
    }));
    visited.sort (false);
    EXPECT_EQ (visited, juce::StringArray ("Keep", "Keep/inside", "Skip"));

    int calls = 0;
    EXPECT_FALSE (walkFolder (scratch.folder, [&] (const FolderEntry&) { ++calls; return WalkStep::stop; }));
    EXPECT_EQ (calls, 1);
}

TEST (FolderWalk, ListsOneLevelOnly)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("A/inside").create());
    ASSERT_TRUE (scratch.file ("b").create());

    juce::StringArray names;
    EXPECT_TRUE (listFolder (scratch.folder, [&] (const FolderEntry& e) { names.add (e.name); return WalkStep::carryOn; }));
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ("A", "b"));
}

TEST (FolderWalk, AFolderThatCannotBeListedIsVisitedButStaysClosed)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("Locked/inside").create());
    ASSERT_TRUE (scratch.file ("Open/inside").create());

    ScopedFileFault unreadable (FileOp::open, ScopedFileFault::exactly (scratch.file ("Locked")), EACCES);
    bool completed = false;
    const auto paths = walkedPaths (scratch.folder, &completed);

    EXPECT_TRUE (completed);
    EXPECT_EQ (paths, juce::StringArray ("Locked", "Open", "Open/inside"));
}

TEST (FolderWalk, AMissingRootOrAFileFails)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("file").create());
    const auto never = [] (const FolderEntry&) { ADD_FAILURE(); return WalkStep::carryOn; };

    EXPECT_FALSE (walkFolder (scratch.file ("missing"), never));
    EXPECT_FALSE (walkFolder (scratch.file ("file"), never));
    EXPECT_FALSE (listFolder (juce::File(), never));
}
