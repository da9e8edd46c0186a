// The sorted loudness-range history against the plain rule (copy the history, keep the values
// above -70, gate 20 LU under their arithmetic mean, sort, interpolate the percentiles): the
// same range, bit for bit. And the integrator that is built on it.
#include "engine/LoudnessIntegrator.h"
#include "engine/LoudnessMath.h"
#include "engine/LoudnessMeter.h"
#include "tests/engine/MeterTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{
double plainRange (const std::vector<double>& history)
{
    if (history.size() < 2)
        return 0.0;
    std::vector<double> above;
    for (const double v : history)
        if (v > -70.0)
            above.push_back (v);
    if (above.size() < 2)
        return 0.0;
    double sum = 0.0;
    for (const double v : above)
        sum += v;
    const double gate = sum / (double) above.size() - 20.0;
    std::vector<double> kept;
    for (const double v : above)
        if (v >= gate)
            kept.push_back (v);
    if (kept.size() < 2)
        return 0.0;
    std::sort (kept.begin(), kept.end());
    return std::max (0.0, percentileInterpolated (kept.data(), (int) kept.size(), 0.95)
                              - percentileInterpolated (kept.data(), (int) kept.size(), 0.10));
}

// Programme-like short-term values: a wandering level, quiet passages, some below the gate,
// repeated values and a few exactly at -70.
std::vector<double> shortTermValues (int count, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> step (0.0, 1.5);
    std::uniform_int_distribution<int> event (0, 99);
    std::vector<double> values;
    double level = -23.0;
    for (int i = 0; i < count; ++i)
    {
        level = std::clamp (level + step (rng), -60.0, -5.0);
        const int e = event (rng);
        values.push_back (e < 5 ? -90.0 + e : e < 7                    ? -70.0
                                          : e < 12 && ! values.empty() ? values.back()
                                                                       : level);
    }
    return values;
}
} // namespace

TEST (LoudnessRangeHistory, MatchesThePlainRuleBitForBitAtEveryStep)
{
    LoudnessRangeHistory history;
    std::vector<double> plain;
    for (const double v : shortTermValues (2500, 7u))
    {
        history.add (v);
        plain.push_back (v);
        ASSERT_EQ (history.range(), plainRange (plain)) << plain.size();
    }
}

TEST (LoudnessRangeHistory, MatchesThePlainRuleAtTheTenHourCapAndStopsThere)
{
    LoudnessRangeHistory history;
    const auto values = shortTermValues (LoudnessRangeHistory::capacity + 10, 11u);
    const double* storage = history.sortedAboveAbsoluteGate().data();
    std::vector<double> plain;
    for (const double v : values)
        if (history.add (v))
            plain.push_back (v);

    EXPECT_EQ (history.size(), LoudnessRangeHistory::capacity);
    EXPECT_EQ ((int) plain.size(), LoudnessRangeHistory::capacity);
    EXPECT_EQ (history.range(), plainRange (plain));
    EXPECT_EQ (history.sortedAboveAbsoluteGate().data(), storage); // reserved up front, never grown
}

TEST (LoudnessRangeHistory, NeedsTwoValuesPastBothGates)
{
    LoudnessRangeHistory history;
    history.add (-20.0);
    EXPECT_EQ (history.range(), 0.0);
    history.add (-75.0);
    EXPECT_EQ (history.range(), 0.0); // only one above -70
    history.add (-30.0);
    EXPECT_GT (history.range(), 0.0);
    history.clear();
    EXPECT_EQ (history.size(), 0);
    EXPECT_EQ (history.range(), 0.0);
}

TEST (LoudnessIntegrator, ReservesEveryListUpFront)
{
    LoudnessIntegrator integrator;
    integrator.prepare();
    EXPECT_GE (integrator.gatedBlocks().blocks().capacity(), (size_t) GatedBlockList::capacity);
    EXPECT_GE (integrator.rangeHistory().sortedAboveAbsoluteGate().capacity(), (size_t) LoudnessRangeHistory::capacity);

    GatedBlockList gated;
    const double* storage = gated.blocks().data();
    for (int i = 0; i < GatedBlockList::capacity + 5; ++i)
        gated.offer (1.0e-3 * (1 + i % 7));
    EXPECT_EQ (gated.blocks().data(), storage);
    EXPECT_EQ (gated.size(), GatedBlockList::capacity);
}

TEST (LoudnessIntegrator, GivesTheMeterOutputSetsValuesForTheSameBlocks)
{
    LoudnessIntegrator integrator;
    integrator.prepare();
    LoudnessMeter meter;
    metertest::prepareMeter (meter, 48000.0, ChannelInfo::forCount (2));

    std::mt19937 rng (3u);
    std::uniform_real_distribution<double> db (-45.0, -5.0);
    for (int block = 0; block < 1500; ++block)
    {
        const double power = std::pow (10.0, (block % 200 < 20 ? -80.0 : db (rng)) / 10.0);
        integrator.pushBlockPower (power);
        meter.pushBlockOut (power);
        ASSERT_EQ (integrator.getIntegratedLufs(), meter.getIntegratedLufs()) << block;
        ASSERT_EQ (integrator.getLoudnessRange(), meter.getLoudnessRange()) << block;
    }
    EXPECT_GT (integrator.getLoudnessRange(), 1.0f);

    integrator.reset();
    EXPECT_EQ (integrator.getIntegratedLufs(), -140.0f);
    EXPECT_EQ (integrator.getLoudnessRange(), 0.0f);
    EXPECT_EQ (integrator.meanOfLastBlocks (30), 0.0);
    EXPECT_EQ (integrator.historySize(), 0);
}
