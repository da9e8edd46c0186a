// The built bundles driven as a strict validator drives them: instances created, played, saved,
// restored and destroyed on host threads that are not the message thread, for a few seconds,
// while the message thread keeps dispatching; one host thread, or two whose instances play at
// once (the calls that LV2 and JUCE's VST3 host do not allow to overlap take turns). A VST3
// instance is released on the host's message thread, as that format requires; the plug-in's
// processor is destroyed off its own message thread in both formats. A restore off the plug-in's
// message thread queues the A/B seeding there, and prepare starts its timer; a destruction that
// overlapped either used to corrupt the heap.
#include "tests/host/BuiltPlugins.h"
#include "tests/host/HostedFormat.h"
#include "tests/support/HostLifeLoop.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using testing_support::HostLifeLoop;

constexpr int millisecondsPerCase = 2000;

struct StressCase
{
    std::string name;
    bool vst3;
    int hostThreads;

    friend void PrintTo (const StressCase& c, std::ostream* os) { *os << c.name; }
};

class LifecycleStress : public testing::TestWithParam<StressCase>
{
protected:
    void SetUp() override { hosted.load (GetParam().vst3); }

    HostedFormat hosted;
};
} // namespace

TEST_P (LifecycleStress, InstancesLiveAndDieOnHostThreadsWithoutFault)
{
    ASSERT_FALSE (hosted.description.name.isEmpty());
    static_assert (HostLifeLoop::blockSize == builtPlugins::blockSize);

    HostLifeLoop::Tally tally;
    HostLifeLoop::run ([this]() -> std::unique_ptr<juce::AudioProcessor> { return hosted.makeInstance(); },
                       GetParam().hostThreads, millisecondsPerCase, HostLifeLoop::Overlap::onlyAudio,
                       GetParam().vst3 ? HostLifeLoop::Destruction::onMessageThread : HostLifeLoop::Destruction::onHostThread,
                       tally);

    EXPECT_EQ (tally.failures.load(), 0);
    EXPECT_GE (tally.lives.load(), 2 * GetParam().hostThreads) << "too few lives to mean anything";
    EXPECT_GE (tally.restores.load(), tally.lives.load());
}

INSTANTIATE_TEST_SUITE_P (Formats, LifecycleStress,
                          testing::Values (StressCase { "VST3", true, 1 }, StressCase { "VST3_two_at_once", true, 2 },
                                           StressCase { "LV2", false, 1 }, StressCase { "LV2_two_at_once", false, 2 }),
                          [] (const auto& testInfo) { return testInfo.param.name; });
