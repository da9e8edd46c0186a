#include <gtest/gtest.h>

#include "presets/BankIndex.h"
#include "presets/BankListing.h"
#include "presets/SearchKeys.h"
#include "tests/presets/SmallBank.h"

namespace
{
// A thread object that is never started, only told to exit: what a closing browser does to
// the poll thread.
struct StoppedThread : juce::Thread
{
    StoppedThread() : juce::Thread ("stopped") { signalThreadShouldExit(); }
    void run() override {}
};

juce::StringArray pathsOf (const BankIndex& index)
{
    juce::StringArray paths;
    for (const auto& e : index.entries)
        paths.add (e.path);
    return paths;
}

std::shared_ptr<BankIndex> indexOf (const juce::String& root, const BankIndex* previous = nullptr)
{
    auto index = std::make_shared<BankIndex>();
    EXPECT_TRUE (buildBankIndex (root, nullptr, *index, previous));
    return index;
}

void makeLink (const juce::String& target, const juce::String& link)
{
    ASSERT_TRUE (juce::File (target).createSymbolicLink (juce::File (link), false)) << link;
}

class BankIndexTest : public ::testing::Test
{
protected:
    SmallBank bank;
    juce::String root = bank.root.getFullPathName();
};
} // namespace

TEST_F (BankIndexTest, HoldsEveryPresetInNaturalOrderWithItsTextsAndTheFingerprint)
{
    const auto index = indexOf (root);

    EXPECT_EQ (pathsOf (*index),
               (juce::StringArray { bank.broken, bank.subGlue, bank.defaultPreset, bank.kick, bank.brush, bank.initWarm }));
    EXPECT_EQ (index->unreadCount, 0);
    EXPECT_EQ (index->fingerprint, bankFingerprint (root));
    EXPECT_NE (index->fingerprint, 0u);

    for (int i = 0; i < (int) index->entries.size(); ++i)
        EXPECT_EQ (index->positionOfPath.at (index->entries[(size_t) i].path), i);

    const auto* kick = index->find (bank.kick);
    ASSERT_NE (kick, nullptr);
    EXPECT_TRUE (kick->read && kick->readable);
    EXPECT_EQ (kick->description, "tight kick");
    EXPECT_EQ (kick->tags, (juce::StringArray { "drums", "punchy" }));
    EXPECT_EQ (kick->searchText, "kick punch drums tight kick drums punchy");
    EXPECT_EQ (kick->fileTime, platform::modificationTimeMs (juce::File (bank.kick)));

    const auto* broken = index->find (bank.broken);
    ASSERT_NE (broken, nullptr);
    EXPECT_TRUE (broken->read);
    EXPECT_FALSE (broken->readable);

    EXPECT_EQ (index->find (bank.litter), nullptr);
    EXPECT_EQ (index->find (bank.kick.toUpperCase()), nullptr); // exact path keys
}

TEST_F (BankIndexTest, SearchKeysFoldTheTagsAndTheFolderPath)
{
    const auto utf8 = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };
    const auto path = bank.preset (utf8 ("Drums/Soft/Über Größe"), utf8 ("Crème"), { utf8 ("Wärme") });
    const auto index = indexOf (root);
    const auto* entry = index->find (path);
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->tagKeys, (juce::StringArray { "warme" }));
    EXPECT_EQ (entry->searchText, normaliseSearchKey (utf8 ("Über Größe Drums/Soft Crème Wärme")));
    EXPECT_TRUE (matchesSearchWord ("#warm", entry->searchText, entry->tagKeys));
    EXPECT_TRUE (matchesSearchWord ("grosse", entry->searchText, entry->tagKeys));
}

TEST_F (BankIndexTest, TemporaryAndOtherFilesAreNoEntriesButChangeTheFingerprint)
{
    const auto before = indexOf (root);

    for (const auto& name : { "Drums/Kick Punch_temp3fa9c2.V19Preset", "Drums/notes.txt" })
    {
        const auto extra = bank.file (name, "x");
        const auto after = indexOf (root);
        EXPECT_EQ (pathsOf (*after), pathsOf (*before)) << name;
        EXPECT_NE (after->fingerprint, before->fingerprint) << name;
        juce::File (extra).deleteFile();
    }
}

TEST_F (BankIndexTest, DotEntriesAndFolderLinksAreIgnoredEntirelyAndALinkLoopEnds)
{
    const auto before = indexOf (root);
    const juce::File drums (bank.folder ("Drums"));
    const auto drumsTime = platform::modificationTimeMs (drums);

    bank.preset (".cache/Hidden", "inside a dot folder");
    bank.file ("Drums/.hidden.V19Preset", "x");
    makeLink (root, bank.path ("Drums/Loop"));                // back up the tree
    makeLink (bank.folder ("Bass"), bank.path ("Bass Link")); // a second way into a folder

    // Adding entries moved the time of Drums, which counts; put it back to see that nothing
    // else did.
    platform::setModificationTimeMs (drums, drumsTime);

    const auto after = indexOf (root);
    EXPECT_EQ (pathsOf (*after), pathsOf (*before));
    EXPECT_EQ (after->fingerprint, before->fingerprint);

    juce::StringArray folders;
    listFoldersRecursive (root, folders);
    std::sort (folders.begin(), folders.end());
    EXPECT_EQ (folders, (juce::StringArray { bank.folder ("Bass"), bank.folder ("Drums"), bank.folder ("Drums/Soft") }));
}

TEST_F (BankIndexTest, UnchangedPresetsAreCopiedChangedOnesReadAgain)
{
    const auto first = indexOf (root);

    // Rewritten with a new description but the old file time: a copy of the old entry proves
    // the file was not opened again.
    const auto kickTime = platform::modificationTimeMs (juce::File (bank.kick));
    bank.preset ("Drums/Kick Punch", "changed behind the index");
    platform::setModificationTimeMs (juce::File (bank.kick), kickTime);

    bank.preset ("Drums/Soft/Brush", "rewritten in place");
    SmallBank::shiftTime (bank.brush, 2000);

    // Renamed in the case of a letter only, time kept: a new path, so read again.
    const auto initWarmTime = platform::modificationTimeMs (juce::File (bank.initWarm));
    const auto renamed = bank.path ("Init WARM.V19Preset");
    ASSERT_TRUE (juce::File (bank.initWarm).moveFileTo (juce::File (renamed)));
    bank.preset ("Init WARM", "renamed in case");
    platform::setModificationTimeMs (juce::File (renamed), initWarmTime);

    const auto second = indexOf (root, first.get());
    EXPECT_EQ (second->find (bank.kick)->description, "tight kick");
    EXPECT_EQ (second->find (bank.brush)->description, "rewritten in place");
    EXPECT_EQ (second->find (renamed)->description, "renamed in case");
    EXPECT_EQ (second->find (bank.initWarm), nullptr);
}

TEST (BankIndexBudget, ALargeBankFillsInOverSeveralPassesReadingEachPresetOnce)
{
    SmallBank bank;
    const auto root = bank.root.getFullPathName();
    const auto bytes = fileBytes (bank.kick);

    for (int i = 0; i < 5000 - 6; ++i)
    {
        const auto path = bank.path ("Big/" + juce::String (i / 500) + "/P " + juce::String (i) + ".V19Preset");
        juce::File (path).getParentDirectory().createDirectory();
        juce::File (path).replaceWithData (bytes.getData(), bytes.getSize());
    }

    const auto first = indexOf (root);
    EXPECT_EQ (first->entries.size(), 5000u);
    EXPECT_EQ (first->unreadCount, 3000);

    // Change the text of every file read in the first pass, keeping its time: a second read of
    // any of them would show the new text.
    for (const auto& entry : first->entries)
        if (entry.read && entry.readable)
        {
            writeText (entry.path, "no longer a preset");
            platform::setModificationTimeMs (juce::File (entry.path), entry.fileTime);
        }

    const auto second = indexOf (root, first.get());
    EXPECT_EQ (second->unreadCount, 1000);
    for (const auto& entry : first->entries)
    {
        if (entry.read)
        {
            EXPECT_EQ (second->find (entry.path)->readable, entry.readable) << entry.path;
        }
    }

    const auto third = indexOf (root, second.get());
    EXPECT_EQ (third->unreadCount, 0);
    for (const auto& entry : third->entries)
        EXPECT_TRUE (entry.read);
}

TEST_F (BankIndexTest, UnreadPresetsAreFoundByNameAndFolder)
{
    int budget = 0;
    BankIndex index;
    walkBank (root, root, nullptr, &index, nullptr, budget);

    EXPECT_EQ (index.unreadCount, (int) index.entries.size());
    for (const auto& entry : index.entries)
    {
        EXPECT_FALSE (entry.read || entry.readable);
        EXPECT_TRUE (entry.description.isEmpty() && entry.tags.isEmpty());
    }
    std::sort (index.entries.begin(), index.entries.end(), presetPathLessForIndex);
    EXPECT_EQ (index.entries[4].searchText, "brush drums/soft");
}

TEST_F (BankIndexTest, AThreadToldToExitEndsThePassWithNothing)
{
    StoppedThread stopped;
    BankIndex index;
    int budget = bankIndexReadBudget;

    EXPECT_FALSE (buildBankIndex (root, &stopped, index, nullptr));
    EXPECT_EQ (walkBank (root, root, &stopped, &index, nullptr, budget), 0u);
    EXPECT_TRUE (index.entries.empty());
    EXPECT_EQ (budget, bankIndexReadBudget);
}

TEST (BankIndexRoot, AMissingRootIsNoIndex)
{
    BankIndex index;
    EXPECT_FALSE (buildBankIndex ("/nonexistent/v19/bank", nullptr, index, nullptr));
    EXPECT_FALSE (buildBankIndex ({}, nullptr, index, nullptr));
    EXPECT_EQ (bankFingerprint ("/nonexistent/v19/bank"), 0u);
    EXPECT_EQ (bankFingerprint ({}), 0u);
}
