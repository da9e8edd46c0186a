#include <gtest/gtest.h>

#include "presets/BankListing.h"
#include "tests/presets/SmallBank.h"

namespace
{
juce::StringArray namesOf (const juce::StringArray& paths)
{
    juce::StringArray names;
    for (const auto& p : paths)
        names.add (juce::File (p).getFileNameWithoutExtension());
    return names;
}

class BankListing : public ::testing::Test
{
protected:
    SmallBank bank;
};
} // namespace

TEST_F (BankListing, PresetsOfAFolderPutTheDefaultFirstAndLeaveCopyLitterOut)
{
    EXPECT_EQ (namesOf (listPresetsInFolder (bank.root.getFullPathName())), (juce::StringArray { "Default", "Init Warm" }));
    EXPECT_EQ (namesOf (listPresetsInFolder (bank.folder ("Drums"))), (juce::StringArray { "Kick Punch" }));

    // In every folder, not only the root; natural order otherwise; the extension in any case.
    bank.preset ("Bass/b", "");
    bank.preset ("Bass/a 10", "");
    bank.preset ("Bass/a 9", "");
    bank.preset ("Bass/DEFAULT", "");
    bank.file ("Bass/upper.V19PRESET", "x");
    bank.file ("Bass/notes.txt", "x");
    juce::File (bank.path ("Bass/Folder.V19Preset")).createDirectory();

    EXPECT_EQ (namesOf (listPresetsInFolder (bank.folder ("Bass"))),
               (juce::StringArray { "DEFAULT", "a 9", "a 10", "b", "Broken", "Sub Glue", "upper" }));
    EXPECT_TRUE (listPresetsInFolder ({}).isEmpty());
}

TEST_F (BankListing, FoldersComeDepthFirstWithoutDotFolders)
{
    juce::File (bank.path ("Drums/Soft/Deeper")).createDirectory();
    juce::File (bank.path (".git/objects")).createDirectory();

    juce::StringArray folders;
    listFoldersRecursive (bank.root.getFullPathName(), folders);

    EXPECT_EQ (folders.size(), 4);
    EXPECT_LT (folders.indexOf (bank.folder ("Drums")), folders.indexOf (bank.folder ("Drums/Soft")));
    EXPECT_LT (folders.indexOf (bank.folder ("Drums/Soft")), folders.indexOf (bank.folder ("Drums/Soft/Deeper")));
    EXPECT_TRUE (folders.contains (bank.folder ("Bass")));
}

TEST_F (BankListing, VisibleEntriesAndTheFolderFingerprint)
{
    ScratchFolder empty;
    empty.file (".hidden").create();
    EXPECT_FALSE (folderHoldsVisibleEntry (empty.folder.getFullPathName()));
    EXPECT_TRUE (folderHoldsVisibleEntry (bank.root.getFullPathName()));
    EXPECT_FALSE (folderHoldsVisibleEntry ("/nonexistent/v19"));

    const juce::StringArray folders { bank.root.getFullPathName(), bank.folder ("Bass") };
    const auto before = folderFingerprint (folders);
    EXPECT_NE (before, 0u);
    EXPECT_EQ (folderFingerprint (folders), before);

    SmallBank::shiftTime (bank.folder ("Bass"), 5000);
    EXPECT_NE (folderFingerprint (folders), before);
    std::int64_t newest = 0;
    folderFingerprint (folders, &newest);
    EXPECT_EQ (newest, std::max (platform::modificationTimeMs (bank.root), platform::modificationTimeMs (juce::File (bank.folder ("Bass")))));
}

// A listing holds while the fingerprint does only once the folders' last change lies a whole
// coarse timestamp tick (two seconds) before it.
TEST (ListingIsSettled, OnlyAfterTheFoldersTimestampTick)
{
    constexpr std::int64_t now = 1'800'000'000'000;
    EXPECT_FALSE (listingIsSettled (now, now));
    EXPECT_FALSE (listingIsSettled (now - 2000, now));
    EXPECT_TRUE (listingIsSettled (now - 2001, now));
    EXPECT_FALSE (listingIsSettled (now + 60'000, now)); // a time ahead of the clock
    EXPECT_TRUE (listingIsSettled (0, now));             // no folder there
}
