#include "engine/LinkGroupStats.h"

#include <algorithm>

LinkGroupStats computeLinkGroupStats (const InstanceLinkBus& bus, int ownIndex, std::int64_t block, double rate) noexcept
{
    LinkGroupStats stats;
    if (block < 0)
        return stats;

    float composureSum = 0.0f, energySum = 0.0f, ceilingSum = 0.0f;
    LinkBlockValues record;

    for (int i = 0; i < InstanceLinkBus::numSlots; ++i)
    {
        const auto& slot = bus.slots[(size_t) i];
        if (slot.used.load (std::memory_order_acquire) == 0 || slot.linked.load (std::memory_order_relaxed) == 0
            || slot.sampleRate.load (std::memory_order_relaxed) != rate)
            continue;
        if (! InstanceLinkBus::readBlockRecord (InstanceLinkBus::blockRecordFor (slot, block), block, record))
            continue;

        ++stats.count;
        stats.ownMember = stats.ownMember || i == ownIndex;
        stats.memberMask |= std::uint64_t { 1 } << i;

        stats.powerSum += record.loudnessPower;
        stats.largestFastGrDb = std::max (stats.largestFastGrDb, record.fastGrDb);
        stats.largestSlopeTerm = std::max (stats.largestSlopeTerm, record.slopeTerm);
        stats.largestTruePeakDb = std::max (stats.largestTruePeakDb, record.outputTruePeakDb);
        composureSum += record.composure;
        energySum += record.energy;
        ceilingSum += record.ceilingDb;
        stats.gate = stats.gate || record.gate;
        stats.firstBlock = stats.firstBlock || record.firstBlock;

        // The first member in slot order that offers a recent state supplies it.
        if (! stats.stateFound && record.stateValid && record.stateBlock >= block - (LinkSlot::numBlockRecords - 1)
            && record.stateBlock < block)
        {
            stats.stateFound = true;
            stats.stateBlock = record.stateBlock;
            stats.state.output = record.groupOutput;
            stats.state.velocity = record.groupVelocity;
            stats.state.resyncing = record.groupResync;
            stats.state.resyncStart = record.groupResyncStart;
            stats.state.resyncEnd = record.groupResyncEnd;
            stats.state.resyncCount = record.groupResyncCount;
        }
    }

    if (stats.count > 0)
    {
        const auto n = (float) stats.count;
        stats.meanComposure = composureSum / n;
        stats.meanEnergy = energySum / n;
        stats.meanCeilingDb = ceilingSum / n;
    }
    return stats;
}
