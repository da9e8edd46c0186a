#include "tests/browser/BankOperationsSupport.h"

#include "presets/DisplayText.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileOpName.h"

// Every write of the preset operations made to fail in the file layer: each operation reports
// its failure and leaves the bank, the Trash and the settings byte for byte as they were, and
// the processor's record as it was.

namespace
{
using Arrange = std::function<void (BankOperationsTest&)>;

struct Operation
{
    const char* name;
    std::vector<platform::FileOp> failingOps; // the steps whose failure ends the operation
    juce::String expected;
};

const std::vector<platform::FileOp> everyWriteStep { platform::FileOp::open, platform::FileOp::write,
                                                     platform::FileOp::fsync, platform::FileOp::rename };

const Operation operations[] {
    { "SaveOverTheLoaded", everyWriteStep, "Could not write that file." },
    { "SaveAs", everyWriteStep, "Could not write that file." },
    { "SaveThatRenames", everyWriteStep, "Could not write that file. Nothing was changed." },
    { "StartupDefault", everyWriteStep, "Could not write the startup default." },
    { "Rename", { platform::FileOp::rename }, "Could not rename that file to \"Kick 2\". Something took that name just now, or the folder refused the write. "
                                              "Nothing was renamed." },
    { "RenameToTheSameName", everyWriteStep,
      "Renamed to Kick Punch, but could not update the file's contents - its description and tags are still the old "
      "ones." },
    { "EditDescription", everyWriteStep, "Could not update that preset's description and tags." },
    { "Delete", everyWriteStep, "Could not move that preset to the Trash (permissions?). It was NOT deleted." },
};

struct FaultCase
{
    std::string name;
    const Operation* operation;
    platform::FileOp op;
};

void PrintTo (const FaultCase& c, std::ostream* out) { *out << c.name; }

std::vector<FaultCase> everyFaultCase()
{
    std::vector<FaultCase> cases;
    for (const auto& operation : operations)
        for (const auto op : operation.failingOps)
            cases.push_back ({ std::string (operation.name) + "_" + fileOpName (op), &operation, op });
    return cases;
}
} // namespace

class BankOperationFaults : public BankOperationsTest, public testing::WithParamInterface<FaultCase>
{
protected:
    // Brings the operation up to the step that writes; returns the step itself.
    std::function<void()> prepare (const juce::String& which)
    {
        const auto labelled = bank.preset ("Drums/Kick" + channelModeLabels()[0], "labelled", { "drums" });
        juce::String message;
        Favourites::toggleStarred (bank.kick, message);
        Favourites::toggleStarred (labelled, message);
        browser->refreshAll();
        // An existing Trash, so that a failed move has no folders of its own to leave behind.
        platform::homeTrashFolder().getChildFile ("files").createDirectory();
        platform::homeTrashFolder().getChildFile ("info").createDirectory();

        if (which == "SaveOverTheLoaded" || which == "SaveThatRenames")
        {
            load (which == "SaveOverTheLoaded" ? bank.kick : labelled);
            processor->parameters.getParameter (ids::gain)->setValueNotifyingHost (0.75f);
            inside (*browser).openSavePanel (false);
            type (inside (*browser).savePanel().descriptionEditor, "changed");
            return [this] { pressOk(); };
        }
        if (which == "SaveAs")
        {
            load (bank.kick);
            inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Drums")));
            inside (*browser).openSavePanel (true);
            type (inside (*browser).savePanel().nameEditor, "Brand New");
            return [this] { pressOk(); };
        }
        if (which == "StartupDefault")
            return [this] { inside (*browser).saveAsStartupDefault(); };
        if (which == "Rename" || which == "RenameToTheSameName")
        {
            load (bank.kick);
            select (bank.kick);
            inside (*browser).renameSelected();
            type (inside (*browser).savePanel().nameEditor, which == "Rename" ? "Kick 2" : "Kick Punch");
            type (inside (*browser).savePanel().descriptionEditor, "changed");
            return [this] { pressOk(); };
        }
        if (which == "EditDescription")
        {
            load (bank.kick);
            select (bank.kick);
            inside (*browser).editDescriptionAndTags();
            type (inside (*browser).savePanel().descriptionEditor, "changed");
            return [this] { pressOk(); };
        }
        load (bank.kick);
        select (bank.kick);
        inside (*browser).deleteSelected();
        return [this] { inside (*browser).warningPanel().okButton.onClick(); };
    }
};

TEST_P (BankOperationFaults, AFailedWriteIsReportedAndChangesNothing)
{
    const auto& c = GetParam();
    const auto step = prepare (c.operation->name);

    const auto before = diskNow();
    const auto loadedBefore = processor->getLoadedPresetInfo();
    const bool backPointBefore = processor->presetSession().getBackPoint().held;

    {
        platform::ScopedFileFault fault (c.op, platform::ScopedFileFault::anyPath());
        step();
        EXPECT_GT (fault.failures(), 0);
    }

    EXPECT_EQ (status(), c.operation->expected);
    const auto after = diskNow();
    EXPECT_TRUE (after == before) << before.differencesFrom (after);
    EXPECT_EQ (processor->getLoadedPresetInfo().path, loadedBefore.path);
    EXPECT_EQ (processor->getLoadedPresetInfo().name, loadedBefore.name);
    EXPECT_EQ (processor->getLoadedPresetInfo().fileTime, loadedBefore.fileTime);
    if (juce::String (c.operation->name) != "RenameToTheSameName") // a rename drops the Back point of its preset
    {
        EXPECT_EQ (processor->presetSession().getBackPoint().held, backPointBefore);
    }
}

INSTANTIATE_TEST_SUITE_P (EveryWrite, BankOperationFaults, testing::ValuesIn (everyFaultCase()), CaseName());
