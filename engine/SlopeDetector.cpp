#include "engine/SlopeDetector.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double floorDb = -140.0;

int smallestPowerOfTwoAtLeast (int n) noexcept
{
    int length = 1;
    while (length < n)
        length <<= 1;
    return length;
}
}

void SlopeDetector::prepare (double rate)
{
    attack = 1.0 - std::exp (-1.0 / (rate * 1e-4));
    release = 1.0 - std::exp (-1.0 / (rate * 0.005));
    lag1 = std::max (1, (int) std::round (rate * 5e-5));
    lag2 = std::max (lag1 + 1, (int) std::round (rate * 0.005));
    scale1 = rate / lag1;
    scale2 = rate / lag2;

    ring.assign ((size_t) smallestPowerOfTwoAtLeast (lag2 + 1), 0.0);
    indexMask = (int) ring.size() - 1;
    reset();
}

void SlopeDetector::reset() noexcept
{
    envelope = 0.0;
    shortRate = 0.0;
    longRate = 0.0;
    std::fill (ring.begin(), ring.end(), 0.0);
    writeIndex = 0;
    accumulatorA = {};
    accumulatorB = {};
}

void SlopeDetector::processSample (double detector) noexcept
{
    envelope += (detector - envelope) * (detector > envelope ? attack : release);

    const double level = (envelope > 1e-12 && envelope > 0.0) ? std::max (20.0 * std::log10 (envelope), floorDb)
                                                               : floorDb;

    // An unprepared detector has no ring: it measures no rise rather than reading past it.
    if (! ring.empty())
    {
        const int length = indexMask + 1;
        ring[(size_t) writeIndex] = level;
        shortRate = (level - ring[(size_t) ((writeIndex + length - lag1) & indexMask)]) * scale1;
        longRate = (level - ring[(size_t) ((writeIndex + length - lag2) & indexMask)]) * scale2;
        writeIndex = (writeIndex + 1) & indexMask;
    }

    const double r = combinedRate();
    accumulatorA.sum += r;
    ++accumulatorA.count;
    accumulatorB.sum += r;
    ++accumulatorB.count;
}

double SlopeDetector::combinedRate() const noexcept
{
    return std::clamp ((0.5 * std::max (shortRate, 0.0) + 0.3 * std::max (longRate, 0.0)) / 1000.0, 0.0, 6.0);
}

float SlopeDetector::Accumulator::take (float amount) noexcept
{
    const double mean = count > 0 ? sum / count : 0.0;
    *this = {};
    if (amount <= 0.0f)
        return 0.0f;
    return (float) ((double) std::min (amount, 1.0f) * mean);
}

float SlopeDetector::takeAverageA (float amount) noexcept { return accumulatorA.take (amount); }

float SlopeDetector::takeAverageB (float amount) noexcept { return accumulatorB.take (amount); }
