#include "tests/browser/BrowserTestSupport.h"

#include "presets/BankIndex.h"

#include <pthread.h>

namespace
{
const juce::String bankChanged { "The bank changed on disk; the list has been re-read." };

} // namespace

TEST_F (BrowserTest, OpeningBuildsTheIndexOnThePollThreadAndHandsItOver)
{
    EXPECT_FALSE (browser->pollThread.isThreadRunning()); // not started by construction

    browser->setOpen (true);
    const auto pass = finishedPass();
    ASSERT_NE (pass.index, nullptr);
    EXPECT_EQ (pass.fingerprint, pass.index->fingerprint);
    EXPECT_EQ (pass.refreshGeneration, browser->refreshGeneration);
    EXPECT_EQ (browserFromWeakReference (pass.browser), browser.get());
    EXPECT_EQ (browser->bankIndex, nullptr); // nothing installed before delivery

    deliverIndex (pass);
    ASSERT_NE (browser->bankIndex, nullptr);
    EXPECT_EQ (browser->bankIndex->entries.size(), 6u);
    EXPECT_EQ (browser->unreadCount, 0);
    EXPECT_EQ (browser->pendingRefreshGeneration, -1);
    EXPECT_TRUE (browser->statusText.isEmpty()); // the bank is as the browser listed it
}

TEST_F (BrowserTest, ThePassRunsUnderTheFullNameAndTheSystemKeepsItsFirst15Characters)
{
    juce::String threadName, systemName;
    browser->pollThread.onPassStarted = [&] (BankPollThread&) {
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
    const auto first = browser->bankIndex;

    const auto added = bank.preset ("Drums/Snare Crack", "added by the file manager", { "drums" });

    for (int i = 1; i < QMBankBrowser::ticksPerPass; ++i)
        browser->timerCallback();
    EXPECT_FALSE (browser->pollThread.isThreadRunning()); // five ticks start nothing
    EXPECT_EQ (passes.count(), 0);

    browser->timerCallback();
    const auto second = finishedPass();
    deliverIndex (second);

    EXPECT_EQ (browser->statusText, bankChanged);
    EXPECT_NE (browser->bankIndex->find (added), nullptr);
    EXPECT_NE (browser->bankIndex, first);

    browser->showFolder (browser->folderIndexOf (bank.folder ("Drums")));
    EXPECT_EQ (namesOf (browser->shownPresetPaths), (juce::StringArray { "Kick Punch", "Snare Crack" }));

    // The status goes once its 4000 ms have passed on the browser's clock.
    nowMs += 3999;
    browser->timerCallback();
    EXPECT_EQ (browser->statusText, bankChanged);
    nowMs += 1;
    browser->timerCallback();
    EXPECT_TRUE (browser->statusText.isEmpty());
    EXPECT_EQ (browser->statusUntilMs, 0u);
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
    EXPECT_TRUE (browser->statusText.isEmpty());

    // ...and the next one sees the bank as the browser listed it.
    tickToNextPass();
    deliverIndex (finishedPass());
    EXPECT_TRUE (browser->statusText.isEmpty());
}

TEST_F (BrowserTest, TombstonesLastUntilAPassThatStartedAfterThem)
{
    openAndInstallFirstPass();
    search ("kick");
    EXPECT_EQ (browser->shownPresetPaths, (juce::StringArray { bank.kick }));

    tickToNextPass(); // a pass starts, then the preset is deleted from the browser
    ASSERT_TRUE (juce::File (bank.kick).deleteFile());
    browser->forgetFile (bank.kick);
    browser->forgetFolderPrefix (bank.folder ("Drums/Soft"));
    browser->refreshAll();
    EXPECT_TRUE (browser->shownPresetPaths.isEmpty());

    deliverIndex (finishedPass()); // it saw the file still there, or not: it started before
    EXPECT_EQ (browser->removedFiles.count (bank.kick), 1u);
    EXPECT_EQ (browser->removedFolderPrefixes.size(), 1u);
    browser->showSearchResults();
    EXPECT_TRUE (browser->shownPresetPaths.isEmpty());

    tickToNextPass();
    deliverIndex (finishedPass());
    EXPECT_TRUE (browser->removedFiles.empty());
    EXPECT_TRUE (browser->removedFolderPrefixes.empty());
    EXPECT_EQ (browser->bankIndex->find (bank.kick), nullptr);
    EXPECT_TRUE (browser->statusText.isEmpty());
}

TEST_F (BrowserTest, WhileTheSavePanelIsOpenNoPassStarts)
{
    openAndInstallFirstPass();
    browser->savePanel.setVisible (true);

    for (int i = 0; i < 3 * QMBankBrowser::ticksPerPass; ++i)
        browser->timerCallback();
    EXPECT_FALSE (browser->pollThread.isThreadRunning());
    EXPECT_EQ (passes.count(), 0);

    browser->closeSavePanel();
    tickToNextPass();
    EXPECT_NE (finishedPass().index, nullptr);
}

TEST_F (BrowserTest, AMissingBankRootIsReportedOnceAndKeepsTheInstalledIndex)
{
    openAndInstallFirstPass();
    const auto installed = browser->bankIndex;

    ASSERT_TRUE (bank.root.deleteRecursively());
    tickToNextPass();
    const auto failed = finishedPass();
    EXPECT_EQ (failed.index, nullptr);
    EXPECT_EQ (failed.fingerprint, 0u);

    deliverIndex (failed);
    EXPECT_EQ (browser->bankIndex, installed);
    EXPECT_EQ (browser->statusText, bankChanged);
    EXPECT_TRUE (bank.root.isDirectory()); // the refresh created the root again
}

TEST_F (BrowserTest, ClosingDuringAPassOnlySignalsItAndThePassPostsNothing)
{
    gate.install (browser->pollThread);
    browser->setOpen (true);
    ASSERT_TRUE (gate.started.wait (passWaitMs));

    browser->setOpen (false); // returns at once; the pass is still held in the gate
    EXPECT_TRUE (browser->pollThread.threadShouldExit());

    ASSERT_TRUE (browser->pollThread.waitForThreadToExit (passWaitMs));
    EXPECT_EQ (passes.count(), 0);

    // Reopening starts a fresh pass from the installed index.
    gate.exitSignalled.reset();
    browser->pollThread.onPassStarted = nullptr;
    browser->setOpen (true);
    EXPECT_NE (finishedPass().index, nullptr);
}

TEST_F (BrowserTest, DestroyingTheBrowserDuringAPassWaitsForTheThread)
{
    gate.install (browser->pollThread);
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
        browser->pollThread.setPoster (passes.poster());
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

    EXPECT_TRUE (dispatchUntil ([&] { return browser.bankIndex != nullptr; }));
    EXPECT_EQ (browser.bankIndex->entries.size(), 6u);
}

TEST (BankBrowserMessageQueue, AnAsynchronousRefreshAfterTheBrowserIsGoneDoesNothing)
{
    SmallBank bank;
    bool delivered = false;

    {
        FakePresetHost noProcessor;
        QMBankBrowser browser { noProcessor };
        browser.triggerAsyncRefresh();
    }
    juce::MessageManager::callAsync ([&] { delivered = true; }); // queued behind the refresh
    EXPECT_TRUE (dispatchUntil ([&] { return delivered; }));
}
