#include "engine/GatedBlockList.h"

#include "engine/LoudnessMath.h"

#include <cmath>

void GatedBlockList::prepare()
{
    list.clear();
    list.reserve ((size_t) capacity);
    sum = 0.0;
    count = 0;
}

void GatedBlockList::offer (double meanPower) noexcept
{
    if (meanPower > 1.0e-20 && powerToLufs (meanPower) > absoluteGateLufs && count < capacity
        && list.size() < list.capacity())
    {
        list.push_back (meanPower);
        sum += meanPower;
        ++count;
    }
}

double GatedBlockList::integratedLufs() const noexcept
{
    if (count == 0)
        return -140.0;

    const double ungated = powerToLufs (sum / (double) count);
    const double threshold = (ungated - 10.0 <= -140.0) ? 0.0
                                                        : std::pow (10.0, (ungated - 10.0 + meterLufsOffset) / 10.0);
    double gatedSum = 0.0;
    int gatedCount = 0;
    for (const double p : list)
    {
        if (p >= threshold)
        {
            gatedSum += p;
            ++gatedCount;
        }
    }
    return gatedCount > 0 ? powerToLufs (gatedSum / (double) gatedCount) : -140.0;
}

void GatedBlockList::clear() noexcept
{
    list.clear();
    sum = 0.0;
    count = 0;
}
