// Cost of Key Link per chunk: the decision, the publication and the peer scan of one member
// in a group of 2, 5 and 16 linked members at 48 kHz, chunks of 512 samples. The counter
// audio_s_per_s is seconds of one member's audio served per second of run time.
#include "engine/KeyLinkMember.h"
#include "tests/support/LinkMemberDriver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int block = 512;

struct BenchMember : testing_support::LinkMemberDriver
{
    explicit BenchMember (const std::shared_ptr<InstanceLinkBus>& bus) { join (bus); }

    void step (std::int64_t position)
    {
        const auto c = chunkAt (position);
        const auto outcome = link.decide (c, resetAllRequest);
        KeyLinkMember::Measurements m;
        m.loudnessDb = (float) (-12.0 + 3.0 * std::sin ((double) position / sampleRate));
        m.fastGrDb = 1.0f;
        m.gate = true;
        m.slopeRing = slopeRing.data();
        link.publish (c, m, outcome.decision);
        link.updatePeers (sampleRate);
    }
};

void linkedChunk (benchmark::State& state)
{
    auto bus = std::make_shared<InstanceLinkBus>();
    std::vector<std::unique_ptr<BenchMember>> group;
    for (int i = 0; i < state.range (0); ++i)
        group.push_back (std::make_unique<BenchMember> (bus));

    std::int64_t position = 0;
    for (int warm = 0; warm < 200; ++warm, position += block)
        for (auto& m : group)
            m->step (position);

    for (auto _ : state)
    {
        for (auto& m : group)
            m->step (position);
        position += block;
    }
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) state.iterations() * (double) group.size() * block / sampleRate,
                                                          benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (linkedChunk)->Arg (2)->Arg (5)->Arg (16)->Unit (benchmark::kMicrosecond);
