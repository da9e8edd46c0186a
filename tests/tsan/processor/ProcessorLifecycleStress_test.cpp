// The processor itself, built with ThreadSanitizer, in the loop the host tests drive the built
// bundles through: host threads construct, prepare, play, save, restore and destroy instances,
// one or two at once, while this thread, the message thread, runs their timers and slot
// seeding. Any unsynchronised access is a report, and a report fails the run.
#include "processor/PluginProcessor.h"
#include "tests/support/HostLifeLoop.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using testing_support::HostLifeLoop;

constexpr int millisecondsPerCase = 2500;

struct TsanCase
{
    std::string name;
    int hostThreads;

    friend void PrintTo (const TsanCase& c, std::ostream* os) { *os << c.name; }
};

std::unique_ptr<juce::AudioProcessor> preparedProcessor()
{
    auto processor = std::make_unique<PluginProcessor>();
    processor->setRateAndBufferSizeDetails (48000.0, HostLifeLoop::blockSize);
    processor->prepareToPlay (48000.0, HostLifeLoop::blockSize);
    return processor;
}

class ProcessorUnderTsan : public testing::TestWithParam<TsanCase>
{
};
} // namespace

TEST_P (ProcessorUnderTsan, InstancesLiveAndDieOnHostThreads)
{
    HostLifeLoop::Tally tally;
    HostLifeLoop::run (preparedProcessor, GetParam().hostThreads, millisecondsPerCase,
                       HostLifeLoop::Overlap::everything, HostLifeLoop::Destruction::onHostThread, tally);

    EXPECT_EQ (tally.failures.load(), 0);
    EXPECT_GE (tally.lives.load(), 2 * GetParam().hostThreads) << "too few lives to mean anything";
}

INSTANTIATE_TEST_SUITE_P (Hosts, ProcessorUnderTsan,
                          testing::Values (TsanCase { "one_host_thread", 1 }, TsanCase { "two_at_once", 2 }),
                          [] (const auto& testInfo) { return testInfo.param.name; });
