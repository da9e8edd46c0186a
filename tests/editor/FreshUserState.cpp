// Every test of this program starts in the user folders a fresh process finds in an empty HOME:
// no settings files (preferences, global switches, favourites), an empty preset bank, an empty
// Trash, and the process-wide help-line and wheel switches as an empty settings file gives
// them. CTest runs each test in its own process anyway; this keeps the tests independent of
// their order when the whole program runs in one process (a test that picks green, sets a
// default size or deletes a preset leaves nothing behind for the next one).
//
// The reset runs as a GoogleTest event listener because OnTestStart comes before the test's
// fixture is built: a fixture's processor then writes its Default into the empty bank, as it
// would in a fresh process.
#include "platform/Trash.h"
#include "presets/PresetBank.h"
#include "processor/GlobalSettings.h"
#include "tests/support/SettingsFiles.h"

#include <gtest/gtest.h>

namespace
{
class FreshUserState : public testing::EmptyTestEventListener
{
    void OnTestStart (const testing::TestInfo&) override
    {
        testfiles::makerFolder().deleteRecursively();
        loadGlobalUiSettings(); // from the missing file: help lines off, wheel on

        // The bank's own folder stays: the process made it once, when it first asked for it.
        const juce::File bankRoot (getPresetRoot());
        if (bankRoot != juce::File())
        {
            bankRoot.getParentDirectory().getParentDirectory().deleteRecursively(); // <documents>/Quenmar
            bankRoot.createDirectory();
        }

        if (const auto trash = platform::homeTrashFolder(); trash != juce::File())
            trash.deleteRecursively();
    }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append (new FreshUserState); // GoogleTest owns it
    return true;
}();
} // namespace
