#include "tests/browser/BrowserTestSupport.h"

// Two editors open on one bank: what one browser changes, the other one's poll thread finds.

class TwoBrowsersTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        other = std::make_unique<QMBankBrowser> (otherProcessor, [this] { return nowMs; });
        inside (*other).pollThread().setPoster (otherPasses.poster());
    }

    void TearDown() override
    {
        other.reset();
        BrowserTest::TearDown();
    }

    void deliverOthersNextPass()
    {
        for (int i = 0; i < QMBankBrowser::ticksPerPass; ++i)
            inside (*other).timerCallback();
        auto pass = otherPasses.next();
        EXPECT_TRUE (inside (*other).pollThread().waitForThreadToExit (passWaitMs));
        deliverIndex (pass);
    }

    RecordingProcessor otherProcessor;
    CapturedPasses otherPasses;
    std::unique_ptr<QMBankBrowser> other;
};

TEST_F (TwoBrowsersTest, ADeletionInOneBrowserReachesTheOtherThroughItsPollThread)
{
    openAndInstallFirstPass();
    other->setOpen (true);
    deliverIndex (otherPasses.next());
    ASSERT_TRUE (inside (*other).pollThread().waitForThreadToExit (passWaitMs));
    inside (*other).showFolder (inside (*other).folderIndexOf (bank.folder ("Drums")));
    ASSERT_EQ (inside (*other).shownPresetPaths(), (juce::StringArray { bank.kick }));

    inside (*browser).deletePresetConfirmed (bank.kick);
    ASSERT_FALSE (juce::File (bank.kick).exists());
    const auto added = bank.preset ("Drums/Snare", "written by the first editor's SAVE AS");

    deliverOthersNextPass();
    EXPECT_EQ (inside (*other).statusText(), "The bank changed on disk; the list has been re-read.");
    EXPECT_EQ (inside (*other).shownPresetPaths(), (juce::StringArray { added })); // still in Drums, re-read
    EXPECT_EQ (inside (*other).bankIndex()->find (bank.kick), nullptr);
    EXPECT_NE (inside (*other).bankIndex()->find (added), nullptr);
}
