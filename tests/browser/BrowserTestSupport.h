#pragma once

#include <gtest/gtest.h>

#include <deque>

#include "browser/IndexDelivery.h"
#include "browser/QMBankBrowser.h"
#include "tests/browser/QMBankBrowserTestAccess.h"
#include "tests/browser/FakePresetHost.h"
#include "tests/presets/SmallBank.h"
#include "tests/support/SettingsFiles.h"

// Bounded waits: long enough for a loaded machine, never part of what a test measures.
constexpr int passWaitMs = 20000;

// Runs the message loop until `done` holds, at most `boundMs`.
template <typename Condition>
bool dispatchUntil (Condition done, int boundMs = passWaitMs)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) boundMs;
    while (! done())
    {
        if ((juce::int32) (giveUpAt - juce::Time::getMillisecondCounter()) <= 0)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

// Takes the poll thread's finished passes instead of the message queue, so a test decides
// when a pass is delivered (deliverIndex on the test's own thread, the message thread).
struct CapturedPasses
{
    BankPollThread::Poster poster()
    {
        return [this] (BankIndexMessage&& message) {
            const juce::ScopedLock hold (lock);
            messages.push_back (std::move (message));
            arrived.signal();
        };
    }

    // The next finished pass; fails the test when none comes within the bound.
    BankIndexMessage next()
    {
        for (;;)
        {
            {
                const juce::ScopedLock hold (lock);
                if (! messages.empty())
                {
                    auto message = std::move (messages.front());
                    messages.pop_front();
                    return message;
                }
            }
            if (! arrived.wait (passWaitMs))
            {
                ADD_FAILURE() << "no pass arrived";
                return {};
            }
        }
    }

    int count() const
    {
        const juce::ScopedLock hold (lock);
        return (int) messages.size();
    }

    juce::CriticalSection lock;
    std::deque<BankIndexMessage> messages;
    juce::WaitableEvent arrived;
};

// Holds every pass at its start until the thread is told to exit.
struct PassGate : juce::Thread::Listener
{
    void install (BankPollThread& thread)
    {
        thread.addListener (this);
        thread.onPassStarted = [this] (BankPollThread&) {
            started.signal();
            exitSignalled.wait (-1);
        };
    }

    void exitSignalSent() override { exitSignalled.signal(); }

    juce::WaitableEvent started, exitSignalled { true };
};

// What the browser asked of its processor.
struct RecordingProcessor : FakePresetHost
{
    juce::String getLoadedPresetPath() const override { return loadedPath; }
    void clearLoadedPreset() override { calls.add ("clear"); }
    void setRememberedPreset (const juce::String& path, const juce::String& name) override
    {
        calls.add ("remember " + path + " as " + name);
    }
    bool browserShowsFavourites() const override { return showsFavourites; }
    void setBrowserShowsFavourites (bool shows) override { showsFavourites = shows; }

    juce::String loadedPath;
    bool showsFavourites = false;
    juce::StringArray calls;
};

class BrowserTest : public testfiles::WithoutSettingsFolders
{
protected:
    void SetUp() override
    {
        testfiles::WithoutSettingsFolders::SetUp();
        browser = makeBrowser();
    }

    void TearDown() override
    {
        browser.reset();
        testfiles::WithoutSettingsFolders::TearDown();
    }

    std::unique_ptr<QMBankBrowser> makeBrowser()
    {
        auto b = std::make_unique<QMBankBrowser> (processor, [this] { return nowMs; });
        inside (*b).pollThread().setPoster (passes.poster());
        b->onStatus = [this] (const juce::String& text) { editorStatus.add (text); };
        return b;
    }

    // The pass in flight, after its thread has ended (so the next tick may start another).
    BankIndexMessage finishedPass()
    {
        auto message = passes.next();
        EXPECT_TRUE (inside (*browser).pollThread().waitForThreadToExit (passWaitMs));
        return message;
    }

    void openAndInstallFirstPass()
    {
        browser->setOpen (true);
        deliverIndex (finishedPass());
    }

    // What typing into the search box does (the box itself tells its listeners later).
    void search (const juce::String& text)
    {
        inside (*browser).searchBox().setText (text, false);
        inside (*browser).showSearchResults();
    }

    // Ticks until the next pass starts (the sixth tick, counting from the last pass).
    void tickToNextPass()
    {
        for (int i = 0; i < QMBankBrowser::ticksPerPass; ++i)
            inside (*browser).timerCallback();
    }

    SmallBank bank;
    RecordingProcessor processor;
    juce::uint32 nowMs = 1000;
    CapturedPasses passes;
    juce::StringArray editorStatus;
    PassGate gate; // outlives the browser: the poll thread calls it
    std::unique_ptr<QMBankBrowser> browser;
};

inline juce::StringArray namesOf (const juce::StringArray& paths)
{
    juce::StringArray names;
    for (const auto& p : paths)
        names.add (juce::File (p).getFileNameWithoutExtension());
    return names;
}
