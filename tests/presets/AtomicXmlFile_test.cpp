#include <regex>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/FileFaults.h"
#include "platform/FileInfo.h"
#include "presets/AtomicXmlFile.h"
#include "presets/XmlBlob.h"
#include "tests/presets/PresetTestSupport.h"

namespace
{
juce::XmlElement presetXml (const juce::String& note)
{
    juce::XmlElement root ("V19Zelna");
    root.setAttribute ("fmt", 1);
    auto* extra = root.createNewChildElement ("EXTRA");
    extra->setAttribute ("id", "qm_v19_presetnote");
    extra->setAttribute ("value", note);
    return root;
}

juce::String noteOf (const juce::String& path)
{
    const auto xml = readXmlFileGuarded (path);
    return xml != nullptr ? xml->getChildByName ("EXTRA")->getStringAttribute ("value") : "<unreadable>";
}

void lock (const juce::String& path) { ::chmod (path.toRawUTF8(), 0444); }

class AtomicXmlFileTest : public ScratchBankTest
{
protected:
    juce::String target = bank.path ("Foo.V19Preset");

    void writeOld() { ASSERT_TRUE (writeXmlAtomically (target, presetXml ("old"), 0, -1, false)); }
    juce::StringArray bankNames() const { return namesIn (bank.root); }
};
} // namespace

TEST_F (AtomicXmlFileTest, WritesANewTargetAndLeavesNoTemporaryFile)
{
    EXPECT_TRUE (writeXmlAtomically (target, presetXml ("first"), 0, -1, false));
    EXPECT_EQ (noteOf (target), "first");
    EXPECT_EQ (bankNames(), juce::StringArray ("Foo.V19Preset"));

    const auto bytes = fileBytes (target);
    EXPECT_EQ (bytes, xmlToBlob (presetXml ("first")));
}

TEST_F (AtomicXmlFileTest, ReplacesAndClearsNothingElse)
{
    writeOld();
    EXPECT_TRUE (writeXmlAtomically (target, presetXml ("new"), 0, -1, false));
    EXPECT_EQ (noteOf (target), "new");
    EXPECT_EQ (bankNames(), juce::StringArray ("Foo.V19Preset"));
}

TEST_F (AtomicXmlFileTest, TemporaryFileIsNamedSoTheBankSkipsIt)
{
    juce::StringArray opened;
    platform::ScopedFileFault recorder (platform::FileOp::open, [&opened] (const juce::String& p) {
        opened.add (juce::File (p).getFileName());
        return false;
    });

    writeOld();
    opened.removeString ("Presets"); // the folder's own fsync
    ASSERT_EQ (opened.size(), 1) << opened.joinIntoString (", ");
    EXPECT_TRUE (std::regex_match (opened[0].toStdString(), std::regex ("Foo_temp[0-9a-f]{1,8}\\.V19Preset")))
        << opened[0];
}

TEST_F (AtomicXmlFileTest, RenameIntoPlaceNeverReplaces)
{
    writeOld();
    const auto before = fileBytes (target);

    EXPECT_FALSE (writeXmlAtomically (target, presetXml ("new"), 0, -1, true));
    EXPECT_EQ (fileBytes (target), before);
    EXPECT_EQ (bankNames(), juce::StringArray ("Foo.V19Preset"));

    const auto fresh = bank.path ("Bar.V19Preset");
    EXPECT_TRUE (writeXmlAtomically (fresh, presetXml ("bar"), 0, -1, true));
    EXPECT_EQ (noteOf (fresh), "bar");
}

TEST_F (AtomicXmlFileTest, RefusesWhenTheTargetChangedSinceItWasRead)
{
    writeOld();
    const auto before = fileBytes (target);
    const auto time = platform::modificationTimeMs (juce::File (target));
    const auto size = platform::fileSizeBytes (juce::File (target));

    EXPECT_FALSE (writeXmlAtomically (target, presetXml ("new"), time + 1, size, false));
    EXPECT_FALSE (writeXmlAtomically (target, presetXml ("new"), time, size + 1, false));
    EXPECT_EQ (fileBytes (target), before);
    EXPECT_EQ (bankNames(), juce::StringArray ("Foo.V19Preset"));

    EXPECT_TRUE (writeXmlAtomically (target, presetXml ("new"), time, size, false));
    EXPECT_EQ (noteOf (target), "new");
}

namespace
{
struct FailingStep
{
    const char* name;
    platform::FileOp op;
    int error;
    bool renameIntoPlace;
};

void PrintTo (const FailingStep& s, std::ostream* os) { *os << s.name; }

class AtomicXmlFileFailure : public ScratchBankTest, public ::testing::WithParamInterface<FailingStep>
{};
} // namespace

TEST_P (AtomicXmlFileFailure, LeavesTheOldFileByteForByte)
{
    const auto target = bank.path ("Foo.V19Preset");
    ASSERT_TRUE (writeXmlAtomically (target, presetXml ("old"), 0, -1, false));
    const auto before = fileBytes (target);
    const auto& step = GetParam();

    if (step.renameIntoPlace)
        juce::File (target).moveFileTo (juce::File (target).getSiblingFile ("Moved.V19Preset"));
    const auto written = step.renameIntoPlace ? bank.path ("New.V19Preset") : target;

    {
        platform::ScopedFileFault fault (step.op, platform::ScopedFileFault::folderAndChildren (bank.root), step.error);
        EXPECT_FALSE (writeXmlAtomically (written, presetXml ("new"), 0, -1, step.renameIntoPlace));
        EXPECT_GT (fault.failures(), 0);
    }

    if (step.renameIntoPlace)
    {
        EXPECT_FALSE (juce::File (written).exists());
        EXPECT_EQ (namesIn (bank.root), juce::StringArray ("Moved.V19Preset"));
    }
    else
    {
        EXPECT_EQ (fileBytes (target), before);
        EXPECT_EQ (namesIn (bank.root), juce::StringArray ("Foo.V19Preset"));
    }
}

INSTANTIATE_TEST_SUITE_P (EachStep, AtomicXmlFileFailure,
                          ::testing::Values (FailingStep { "open", platform::FileOp::open, EACCES, false },
                                             FailingStep { "write_disk_full", platform::FileOp::write, ENOSPC, false },
                                             FailingStep { "fsync", platform::FileOp::fsync, EIO, false },
                                             FailingStep { "replace", platform::FileOp::rename, EIO, false },
                                             FailingStep { "rename_into_place", platform::FileOp::rename, EIO, true }),
                          [] (const auto& c) { return std::string (c.param.name); });

TEST_F (AtomicXmlFileTest, TargetMessages)
{
    EXPECT_EQ (checkWritableTarget (target), "");
    EXPECT_EQ (checkWritableTarget (""), "");

    juce::File (target).createDirectory();
    EXPECT_EQ (checkWritableTarget (target),
               "\"Foo.V19Preset\" is a folder on disk, not a preset. Move it or remove it, then try again.");
    EXPECT_FALSE (writeXmlAtomically (target, presetXml ("x"), 0, -1, false));
    EXPECT_TRUE (juce::File (target).isDirectory());

    const auto locked = bank.path ("Locked.V19Preset");
    ASSERT_TRUE (writeXmlAtomically (locked, presetXml ("old"), 0, -1, false));
    lock (locked);
    EXPECT_EQ (checkWritableTarget (locked), "\"Locked\" is locked (read-only). Unlock it, then save again.");
    EXPECT_FALSE (writeXmlAtomically (locked, presetXml ("new"), 0, -1, false));
    EXPECT_EQ (noteOf (locked), "old");
}

TEST_F (AtomicXmlFileTest, RenameFileSafely)
{
    writeOld();
    const auto upper = bank.path ("FOO.V19Preset");
    EXPECT_TRUE (renameFileSafely (target, upper)); // letter case only: an ordinary rename
    EXPECT_EQ (namesIn (bank.root), juce::StringArray ("FOO.V19Preset"));

    const auto other = bank.path ("Other.V19Preset");
    ASSERT_TRUE (writeXmlAtomically (other, presetXml ("other"), 0, -1, false));
    EXPECT_FALSE (renameFileSafely (upper, other));
    EXPECT_EQ (noteOf (other), "other");
    EXPECT_EQ (noteOf (upper), "old");

    EXPECT_TRUE (renameFileSafely (upper, upper));
    EXPECT_FALSE (renameFileSafely (upper, "Relative.V19Preset"));
    EXPECT_FALSE (renameFileSafely (upper, bank.path ("Missing/Foo.V19Preset")));
    EXPECT_TRUE (juce::File (upper).existsAsFile());

    // Folders move too.
    juce::File (bank.path ("Live")).createDirectory();
    EXPECT_TRUE (renameFileSafely (bank.path ("Live"), bank.path ("Stage")));
    EXPECT_TRUE (juce::File (bank.path ("Stage")).isDirectory());
}

TEST_F (AtomicXmlFileTest, GuardedReadRefusals)
{
    const auto empty = bank.path ("Empty.V19Preset");
    writeText (empty, "");
    EXPECT_EQ (readXmlFileGuarded (empty), nullptr);

    const auto blob = xmlToBlob (presetXml ("x"));
    const auto big = bank.path ("Big.V19Preset");
    juce::MemoryBlock padded (blob);
    padded.setSize (maxPresetFileBytes + 1, true);
    writeBytes (big, padded.getData(), padded.getSize());
    EXPECT_EQ (readXmlFileGuarded (big), nullptr);

    // The same blob padded to exactly the limit still reads (the text ends at its length).
    padded.setSize (maxPresetFileBytes);
    writeBytes (big, padded.getData(), padded.getSize());
    EXPECT_NE (readXmlFileGuarded (big), nullptr);

    std::string deep;
    for (int i = 0; i < 65; ++i)
        deep += "<a>";
    const auto deepPath = bank.path ("Deep.V19Preset");
    writeText (deepPath, blobOf (deep));
    EXPECT_EQ (readXmlFileGuarded (deepPath), nullptr);

    const auto noMagic = bank.path ("NoMagic.V19Preset");
    writeText (noMagic, "<?xml version=\"1.0\"?><V19Zelna/>");
    EXPECT_EQ (readXmlFileGuarded (noMagic), nullptr);

    juce::File (bank.path ("Folder.V19Preset")).createDirectory();
    EXPECT_EQ (readXmlFileGuarded (bank.path ("Folder.V19Preset")), nullptr);
    EXPECT_EQ (readXmlFileGuarded (bank.path ("Missing.V19Preset")), nullptr);
    EXPECT_EQ (readXmlFileGuarded (""), nullptr);
    EXPECT_EQ (readXmlFileGuarded ("Relative.V19Preset"), nullptr);
}

TEST_F (AtomicXmlFileTest, GuardedReadNeverOpensAFifo)
{
    const auto fifo = bank.path ("Pipe.V19Preset");
    ASSERT_EQ (::mkfifo (fifo.toRawUTF8(), 0644), 0);
    EXPECT_EQ (readXmlFileGuarded (fifo), nullptr); // would block forever if it were opened
}

TEST_F (AtomicXmlFileTest, ChangedOnDiskSince)
{
    writeOld();
    const auto time = platform::modificationTimeMs (juce::File (target));

    EXPECT_FALSE (changedOnDiskSince (target, 0));
    EXPECT_FALSE (changedOnDiskSince (target, time));
    EXPECT_TRUE (changedOnDiskSince (target, time - 1));

    ASSERT_TRUE (platform::setModificationTimeMs (juce::File (target), time + 5));
    EXPECT_TRUE (changedOnDiskSince (target, time));

    // Renamed to another letter case outside: the recorded path names nothing now.
    ASSERT_TRUE (renameFileSafely (target, bank.path ("foo.V19Preset")));
    EXPECT_TRUE (changedOnDiskSince (target, time + 5));
    EXPECT_TRUE (changedOnDiskSince (bank.path ("Gone.V19Preset"), time));
}

TEST_F (AtomicXmlFileTest, OnDiskFileName)
{
    writeOld();
    EXPECT_EQ (onDiskFileName (target), "Foo.V19Preset");
    EXPECT_EQ (onDiskFileName (bank.path ("FOO.v19preset")), "Foo.V19Preset");
    EXPECT_EQ (onDiskFileName (bank.path ("Bar.V19Preset")), "");

    writeText (bank.path (".hidden"), "x");
    EXPECT_EQ (onDiskFileName (bank.path (".HIDDEN")), ".hidden");
}
