#include "engine/LoudnessRangeHistory.h"

#include "engine/LoudnessMath.h"

#include <algorithm>

namespace
{
constexpr double relativeGateLu = 20.0;
} // namespace

void LoudnessRangeHistory::prepare()
{
    aboveGate.clear();
    aboveGate.reserve ((size_t) capacity);
    aboveGateSum = 0.0;
    totalCount = 0;
}

bool LoudnessRangeHistory::add (double shortTermLufs) noexcept
{
    if (totalCount >= capacity)
        return false;

    ++totalCount;
    if (shortTermLufs > absoluteGateLufs && aboveGate.size() < aboveGate.capacity())
    {
        aboveGate.insert (std::upper_bound (aboveGate.begin(), aboveGate.end(), shortTermLufs), shortTermLufs);
        aboveGateSum += shortTermLufs;
    }
    return true;
}

double LoudnessRangeHistory::range() const noexcept
{
    const int aboveCount = (int) aboveGate.size();
    if (totalCount < 2 || aboveCount < 2)
        return 0.0;

    const double relativeGate = aboveGateSum / (double) aboveCount - relativeGateLu;
    const auto first = std::lower_bound (aboveGate.begin(), aboveGate.end(), relativeGate);
    const int gatedCount = (int) (aboveGate.end() - first);
    if (gatedCount < 2)
        return 0.0;

    const double* gated = aboveGate.data() + (first - aboveGate.begin());
    return std::max (0.0, percentileInterpolated (gated, gatedCount, 0.95) - percentileInterpolated (gated, gatedCount, 0.10));
}

void LoudnessRangeHistory::clear() noexcept
{
    aboveGate.clear();
    aboveGateSum = 0.0;
    totalCount = 0;
}
