#include "tests/browser/BrowserTestSupport.h"

#include "presets/BankIndex.h"

#include <pthread.h>

namespace
{
const juce::String bankChanged { "The bank changed on disk; the list has been re-read." };

} // namespace

TEST_F (BrowserTest, OpeningBuildsTheIndexOnThePollThreadAndHandsItOver)
{
    EXPECT_FALSE (inside (*browser).pollThread().isThreadRunning()); // not started by construction

    browser->setOpen (true);
    const auto pass = finishedPass();
    ASSERT_NE (pass.index, nullptr);
    EXPECT_EQ (pass.fingerprint, pass.index->fingerprint);
    EXPECT_EQ (pass.refreshGeneration, inside (*browser).refreshGeneration());
    EXPECT_EQ (browserFromWeakReference (pass.browser), browser.get());
    EXPECT_EQ (inside (*browser).bankIndex(), nullptr); // nothing installed before delivery

    deliverIndex (pass);
    ASSERT_NE (inside (*browser).bankIndex(), nullptr);
    EXPECT_EQ (inside (*browser).bankIndex()->entries.size(), 6u);
    EXPECT_EQ (inside (*browser).unreadCount(), 0);
    EXPECT_EQ (inside (*browser).pendingRefreshGeneration(), -1);
    EXPECT_TRUE (inside (*browser).statusText().isEmpty()); // the bank is as the browser listed it
}

TEST_F (BrowserTest, ThePassRunsUnderTheFullNameAndTheSystemKeepsItsFirst15Characters)
{
    juce::String threadName, systemName;
    inside (*browser).pollThread().onPassStarted = [&] (BankPollThread&) {
        if (auto* running = juce::Thread::getCurrentThread())
            threadName = running->getThreadName();
        char name[16] = {};
        if (pthread_getname_np (pthread_self(), name, sizeof (name)) == 0)
            systemName = name;
    };

    browser->setOpen (true);
    finishedPass(); // the thread has ended: both names were taken

    EXPECT_EQ (threadName, "V19 preset bank poll");
    EXPECT_EQ (systemName, "V19 preset bank"); // what a debugger or top shows
}

TEST_F (BrowserTest, AChangeBehindItsBackIsNoticedByTheNextPass)
{
    openAndInstallFirstPass();
    const auto first = inside (*browser).bankIndex();

    const auto added = bank.preset ("Drums/Snare Crack", "added by the file manager", { "drums" });

    for (int i = 1; i < QMBankBrowser::ticksPerPass; ++i)
        inside (*browser).timerCallback();
    EXPECT_FALSE (inside (*browser).pollThread().isThreadRunning()); // five ticks start nothing
    EXPECT_EQ (passes.count(), 0);

    inside (*browser).timerCallback();
    const auto second = finishedPass();
    deliverIndex (second);

    EXPECT_EQ (inside (*browser).statusText(), bankChanged);
    EXPECT_NE (inside (*browser).bankIndex()->find (added), nullptr);
    EXPECT_NE (inside (*browser).bankIndex(), first);

    inside (*browser).showFolder (inside (*browser).folderIndexOf (bank.folder ("Drums")));
    EXPECT_EQ (namesOf (inside (*browser).shownPresetPaths()), (juce::StringArray { "Kick Punch", "Snare Crack" }));

    // The status goes once its 4000 ms have passed on the browser's clock.
    nowMs += 3999;
    inside (*browser).timerCallback();
    EXPECT_EQ (inside (*browser).statusText(), bankChanged);
    nowMs += 1;
    inside (*browser).timerCallback();
    EXPECT_TRUE (inside (*browser).statusText().isEmpty());
    EXPECT_EQ (inside (*browser).statusUntilMs(), 0u);
}

TEST_F (BrowserTest, TheBrowsersOwnChangesAreNotReportedAsChangesOnDisk)
{
    openAndInstallFirstPass();

    // A pass that started before a bank operation of the browser (which refreshes itself)...
    tickToNextPass();
    const auto stale = finishedPass();
    bank.preset ("Saved Here", "saved from the browser");
    browser->refreshAll();

    deliverIndex (stale);
    EXPECT_TRUE (inside (*browser).statusText().isEmpty());

    // ...and the next one sees the bank as the browser listed it.
    tickToNextPass();
    deliverIndex (finishedPass());
    EXPECT_TRUE (inside (*browser).statusText().isEmpty());
}

TEST_F (BrowserTest, TombstonesLastUntilAPassThatStartedAfterThem)
{
    openAndInstallFirstPass();
    search ("kick");
    EXPECT_EQ (inside (*browser).shownPresetPaths(), (juce::StringArray { bank.kick }));

    tickToNextPass(); // a pass starts, then the preset is deleted from the browser
    ASSERT_TRUE (juce::File (bank.kick).deleteFile());
    inside (*browser).forgetFile (bank.kick);
    inside (*browser).forgetFolderPrefix (bank.folder ("Drums/Soft"));
    browser->refreshAll();
    EXPECT_TRUE (inside (*browser).shownPresetPaths().isEmpty());

    deliverIndex (finishedPass()); // it saw the file still there, or not: it started before
    EXPECT_EQ (inside (*browser).removedFiles().count (bank.kick), 1u);
    EXPECT_EQ (inside (*browser).removedFolderPrefixes().size(), 1u);
    inside (*browser).showSearchResults();
    EXPECT_TRUE (inside (*browser).shownPresetPaths().isEmpty());

    tickToNextPass();
    deliverIndex (finishedPass());
    EXPECT_TRUE (inside (*browser).removedFiles().empty());
    EXPECT_TRUE (inside (*browser).removedFolderPrefixes().empty());
    EXPECT_EQ (inside (*browser).bankIndex()->find (bank.kick), nullptr);
    EXPECT_TRUE (inside (*browser).statusText().isEmpty());
}

TEST_F (BrowserTest, WhileTheSavePanelIsOpenNoPassStarts)
{
    openAndInstallFirstPass();
    inside (*browser).savePanel().setVisible (true);

    for (int i = 0; i < 3 * QMBankBrowser::ticksPerPass; ++i)
        inside (*browser).timerCallback();
    EXPECT_FALSE (inside (*browser).pollThread().isThreadRunning());
    EXPECT_EQ (passes.count(), 0);

    browser->closeSavePanel();
    tickToNextPass();
    EXPECT_NE (finishedPass().index, nullptr);
}

TEST_F (BrowserTest, AMissingBankRootIsReportedOnceAndKeepsTheInstalledIndex)
{
    openAndInstallFirstPass();
    const auto installed = inside (*browser).bankIndex();

    ASSERT_TRUE (bank.root.deleteRecursively());
    tickToNextPass();
    const auto failed = finishedPass();
    EXPECT_EQ (failed.index, nullptr);
    EXPECT_EQ (failed.fingerprint, 0u);

    deliverIndex (failed);
    EXPECT_EQ (inside (*browser).bankIndex(), installed);
    EXPECT_EQ (inside (*browser).statusText(), bankChanged);
    EXPECT_TRUE (bank.root.isDirectory()); // the refresh created the root again
}

TEST_F (BrowserTest, ClosingDuringAPassOnlySignalsItAndThePassPostsNothing)
{
    gate.install (inside (*browser).pollThread());
    browser->setOpen (true);
    ASSERT_TRUE (gate.started.wait (passWaitMs));

    browser->setOpen (false); // returns at once; the pass is still held in the gate
    EXPECT_TRUE (inside (*browser).pollThread().threadShouldExit());

    ASSERT_TRUE (inside (*browser).pollThread().waitForThreadToExit (passWaitMs));
    EXPECT_EQ (passes.count(), 0);

    // Reopening starts a fresh pass from the installed index.
    gate.exitSignalled.reset();
    inside (*browser).pollThread().onPassStarted = nullptr;
    browser->setOpen (true);
    EXPECT_NE (finishedPass().index, nullptr);
}

TEST_F (BrowserTest, DestroyingTheBrowserDuringAPassWaitsForTheThread)
{
    gate.install (inside (*browser).pollThread());
    browser->setOpen (true);
    ASSERT_TRUE (gate.started.wait (passWaitMs));

    browser.reset(); // signals, then waits with no time limit before any member goes
    EXPECT_EQ (passes.count(), 0);
}

TEST (BankBrowserTeardown, DestroyingTheBrowserWhileItWalksALargeBankIsClean)
{
    SmallBank bank;
    const auto bytes = fileBytes (bank.kick);
    for (int i = 0; i < 1500; ++i)
    {
        const juce::File file (bank.path ("Many/" + juce::String (i % 40) + "/P " + juce::String (i) + ".V19Preset"));
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    for (int round = 0; round < 3; ++round)
    {
        CapturedPasses passes;
        FakePresetHost noProcessor;
        auto browser = std::make_unique<QMBankBrowser> (noProcessor);
        inside (*browser).pollThread().setPoster (passes.poster());
        browser->setOpen (true);
        browser.reset();
    }
}

TEST_F (BrowserTest, APassDeliveredAfterTheBrowserWasDestroyedInstallsNothing)
{
    browser->setOpen (true);
    auto pass = finishedPass();
    browser.reset();

    EXPECT_EQ (browserFromWeakReference (pass.browser), nullptr);
    deliverIndex (pass); // nothing to install into; the index is released with the message
    EXPECT_EQ (pass.index.use_count(), 1);
}

TEST (BankBrowserMessageQueue, APassReachesTheBrowserThroughTheMessageQueue)
{
    SmallBank bank;
    FakePresetHost noProcessor;
    QMBankBrowser browser { noProcessor };

    browser.setOpen (true);
    browser.stopTimer(); // only the hand-over runs while the loop is pumped

    EXPECT_TRUE (dispatchUntil ([&] { return inside (browser).bankIndex() != nullptr; }));
    EXPECT_EQ (inside (browser).bankIndex()->entries.size(), 6u);
}

TEST (BankBrowserMessageQueue, AnAsynchronousRefreshAfterTheBrowserIsGoneDoesNothing)
{
    SmallBank bank;
    bool delivered = false;

    {
        FakePresetHost noProcessor;
        QMBankBrowser browser { noProcessor };
        inside (browser).triggerAsyncRefresh();
    }
    juce::MessageManager::callAsync ([&] { delivered = true; }); // queued behind the refresh
    EXPECT_TRUE (dispatchUntil ([&] { return delivered; }));
}
