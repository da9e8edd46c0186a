#pragma once

// The one seam through which tests reach inside the processor: the steps they drive by hand,
// and the requests it raises for the engine and timer 9, the 5.1 reference, Key Link's host side
// and the gain-reduction readouts as the meters publish them, which no caller outside the
// processor reads or writes.

#include "engine/InstanceLinkBus.h"
#include "processor/PluginProcessor.h"

struct PluginProcessorTestAccess
{
    // Steps the tests drive by hand
    static void turnMatchOffWhenGone (PluginProcessor& p) { p.turnMatchOffWhenGone(); }
    static void updateMeterRef51Allowed (PluginProcessor& p, const juce::AudioChannelSet& mainInputLayout)
    {
        p.updateMeterRef51Allowed (mainInputLayout);
    }
    static bool isFixedLagHost (juce::AudioProcessor::WrapperType type, const juce::PluginHostType& host)
    {
        return PluginProcessor::isFixedLagHost (type, host);
    }
    static bool audioThreadDrivesGainReduction (const PluginProcessor& p) { return p.audioThreadDrivesGainReduction(); }

    // The IDs the layout added, in its order (the listener's list).
    static const juce::StringArray& parameterIds (const PluginProcessor& p) { return p.parameterIds; }

    // Requests
    static std::atomic<bool>& snapRequested (PluginProcessor& p) { return p.snapRequested; }
    static std::atomic<bool>& matchGone (PluginProcessor& p) { return p.matchGone; }
    static std::atomic<bool>& latencyUpdateRequested (PluginProcessor& p) { return p.latencyUpdateRequested; }

    // The 5.1 reference as it runs.
    static std::atomic<bool>& meterRef51 (PluginProcessor& p) { return p.meterRef51; }

    // Key Link's host side and the values the saved state carries.
    static std::shared_ptr<InstanceLinkBus>& linkBus (PluginProcessor& p) { return p.linkBus; }
    static int keyLinkSlot (const PluginProcessor& p) { return p.keyLinkSlot; }
    static bool& fixedLagHost (PluginProcessor& p) { return p.fixedLagHost; }
    static std::atomic<bool>& keyLinkOn (PluginProcessor& p) { return p.keyLinkOn; }
    static std::atomic<int>& linkLag (PluginProcessor& p) { return p.linkLag; }
    // This instance's slot of the bus; it must have one.
    static LinkSlot& ownLinkSlot (PluginProcessor& p) { return p.linkBus->slots[(size_t) p.keyLinkSlot]; }

    // The preset session's seeder: whether a seeding waits for the message thread, and running it.
    static PresetSession::SlotSeeder& slotSeeder (PluginProcessor& p) { return p.session.seeder; }

    // The gain-reduction readouts as the meters published them for the last block.
    static std::atomic<float>& sustainedGainReductionDb (PluginProcessor& p) { return p.sustainedGainReductionDb; }
    static std::atomic<float>& peakGainReductionDb (PluginProcessor& p) { return p.peakGainReductionDb; }
};
