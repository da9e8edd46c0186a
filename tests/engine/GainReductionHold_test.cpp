#include "engine/GainReductionHold.h"
#include "engine/LoudnessMeter.h"
#include "tests/engine/MeterTestSignals.h"

#include <gtest/gtest.h>

#include <vector>

TEST (GainReductionHold, HoldsAFastReductionHalfASecondThenFallsAt20dBPerSecond)
{
    GainReductionHold hold;
    hold.prepare (48000.0);
    ASSERT_EQ (hold.holdLengthSamples(), 24000);

    hold.update (0.0f, 6.0f, 1);
    EXPECT_EQ (hold.getHeldPeakDb(), 6.0f);
    for (int k = 1; k <= 24000; ++k)
        hold.update (0.0f, 0.0f, 1);
    EXPECT_EQ (hold.getHeldPeakDb(), 6.0f); // held for round(0.5 fs) samples

    for (int k = 0; k < 4800; ++k)
        hold.update (0.0f, 0.0f, 1);
    EXPECT_NEAR (hold.getHeldPeakDb(), 4.0f, 1e-3f); // 100 ms of fall at 20 dB/s

    for (int k = 0; k < 48000; ++k)
        hold.update (0.0f, 0.0f, 1);
    EXPECT_EQ (hold.getHeldPeakDb(), 0.0f); // and never below 0
}

TEST (GainReductionHold, CurveIsTheSameForChunksOf1_32And512)
{
    // Gain reduction constant over 512-sample spans: a pattern of peaks, gaps longer than the
    // hold, and steps up and down. The readouts agree at every multiple of 512 samples.
    std::vector<float> spans;
    for (int s = 0; s < 420; ++s)
        spans.push_back (s % 97 == 0 ? 9.0f : s % 53 < 3       ? 4.5f
                                          : s % 31 == 5        ? 2.0f
                                          : s > 300 && s < 310 ? 7.0f
                                                               : 0.0f);
    const float sustained = 1.25f;

    auto curve = [&] (int chunk) {
        GainReductionHold hold;
        hold.prepare (48000.0);
        std::vector<float> readings;
        for (const float peak : spans)
        {
            for (int done = 0; done < 512; done += chunk)
                hold.update (sustained, peak, chunk);
            readings.push_back (hold.getHeldPeakDb());
        }
        return readings;
    };

    const auto big = curve (512);
    for (const int chunk : { 1, 32 })
    {
        const auto small = curve (chunk);
        for (size_t i = 0; i < spans.size(); ++i)
            ASSERT_NEAR (small[i], big[i], 1e-4f) << "chunk " << chunk << " span " << i;
    }
}

TEST (GainReductionHold, MaximumTakesTheTotalAndReadoutsNeverGoNegative)
{
    GainReductionHold hold;
    hold.prepare (44100.0);
    hold.update (2.0f, 3.0f, 64);
    hold.update (-1.0f, -2.0f, 64);
    EXPECT_EQ (hold.getMaximumDb(), 5.0f);
    EXPECT_EQ (hold.getSustainedDb(), 0.0f);
    EXPECT_EQ (hold.getHeldPeakDb(), 3.0f);
    hold.resetMaximum();
    EXPECT_EQ (hold.getMaximumDb(), 0.0f);

    // Through the meter: only while active, and reset target 4 clears the maximum.
    LoudnessMeter meter;
    metertest::prepareMeter (meter, 48000.0, ChannelInfo::forCount (2));
    meter.setActive (false);
    meter.updateGainReductionHold (1.0f, 6.0f, 32);
    EXPECT_EQ (meter.getGainReductionMaxDb(), 0.0f);
    meter.setActive (true);
    meter.updateGainReductionHold (1.0f, 6.0f, 32);
    EXPECT_EQ (meter.getGainReductionMaxDb(), 7.0f);
    EXPECT_EQ (meter.getSustainedGainReductionDb(), 1.0f);
    EXPECT_EQ (meter.getPeakGainReductionDb(), 6.0f);
    EXPECT_TRUE (meter.resetForTarget (MeterResetTarget::gainReductionMax));
    EXPECT_EQ (meter.getGainReductionMaxDb(), 0.0f);
    EXPECT_EQ (meter.getPeakGainReductionDb(), 6.0f);
}
