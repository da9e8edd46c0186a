#pragma once

#include "tests/browser/BankTreeSnapshot.h"
#include "tests/browser/BrowserTestSupport.h"
#include "tests/support/CaseName.h"

#include "platform/FileFaults.h"
#include "presets/Favourites.h"
#include "processor/PluginProcessor.h"

// The browser on the small bank, closed, so every status line goes to the editor's status
// callback (editorStatus). Members are public for the case tables' actions.
class BankOperationTest : public BrowserTest
{
public:
    using BrowserTest::bank;
    using BrowserTest::browser;
    using BrowserTest::editorStatus;
    using BrowserTest::processor;

    juce::String lastStatus() const { return editorStatus.isEmpty() ? juce::String() : editorStatus[editorStatus.size() - 1]; }

    int folderIndex (const juce::String& relative) const
    {
        return inside (*browser).folderIndexOf (relative.isEmpty() ? bank.root.getFullPathName() : bank.folder (relative));
    }

    BankTreeSnapshot tree() const { return BankTreeSnapshot::of (bank.root); }

    // The bank and the stars as a table case's check compares them; a case that prepares the
    // disk first takes it again afterwards.
    void takeBaseline()
    {
        baseline = tree();
        baselineStars = Favourites::load();
    }

    BankTreeSnapshot baseline;
    juce::StringArray baselineStars;

    // The index a pass of the poll thread would deliver, installed at once.
    void installIndexNow()
    {
        auto index = std::make_shared<BankIndex>();
        ASSERT_TRUE (buildBankIndex (bank.root.getFullPathName(), nullptr, *index, nullptr));
        const auto fingerprint = index->fingerprint;
        browser->installIndex (fingerprint, std::move (index), inside (*browser).tombstoneGeneration());
    }

    // The browser on a real processor, for what the loaded-preset record and the slots do. The
    // fixture keeps the processor until the browser has gone at the test's end: the browser's
    // destructor still tells it the view to reopen in.
    PluginProcessor& useProcessor()
    {
        auto plugin = std::make_unique<PluginProcessor>();
        browser.reset();
        ownProcessor = std::move (plugin);
        browser = std::make_unique<QMBankBrowser> (ownProcessor->presetSession(), [this] { return nowMs; });
        browser->onStatus = [this] (const juce::String& text) { editorStatus.add (text); };
        return *ownProcessor;
    }

    // Runs `act` with every call of `op` failing, then checks that it failed, reported
    // `expected` and left the bank and the stars exactly as they were.
    void expectFailureLeavesEverything (platform::FileOp op, const platform::ScopedFileFault::PathMatch& where,
                                        const std::function<void (BankOperationTest&)>& act, const juce::String& expected)
    {
        takeBaseline();
        {
            const platform::ScopedFileFault fault (op, where);
            act (*this);
            EXPECT_GT (fault.failures(), 0);
        }
        EXPECT_EQ (lastStatus(), expected);
        const auto after = tree();
        EXPECT_TRUE (baseline == after) << baseline.differencesFrom (after);
        EXPECT_EQ (Favourites::load(), baselineStars);
    }

    void star (const juce::String& path)
    {
        juce::String message;
        ASSERT_TRUE (Favourites::toggleStarred (path, message)) << message;
    }

    std::unique_ptr<PluginProcessor> ownProcessor; // useProcessor's; outlives the browser
};

#define EXPECT_TREE_UNCHANGED(before)                                \
 do                                                                  \
 {                                                                   \
  const auto after = tree();                                         \
  EXPECT_TRUE (before == after) << (before).differencesFrom (after); \
 } while (false)
