// The chunk's calls into Key Link: the engine's side of the lag (its delay lines) and the
// measurements it hands the link member; the member does the rest.
#include "engine/SignalEngine.h"
#include "engine/TimelineMath.h"

#include <algorithm>

int SignalEngine::pollLinkLag() noexcept
{
    const int pending = keyLink.getPendingLatency();
    const int r = pending < 0 ? 0 : std::min (pending, linkLag.getLength8x() / 8);

    if (lagResetRequest.exchange (false))
    {
        linkLag.restart();
        keyLink.skipNextLagFade();
        if (r > 0)
            dryDelay.restartFill();
    }

    if (const auto change = keyLink.applyLatency (r, sampleRate); change.changed)
    {
        linkLag.followLagChange (change.from, r, change.skipFade);
        dryDelay.setDelay (oversampler.latencySamples() + r);
    }
    return r;
}

LinkDecision SignalEngine::computeLinkedDecision (int n) noexcept
{
    constexpr int maxBlocks = 4;
    KeyLinkMember::LoudnessBlock blocks[maxBlocks];
    const int count = std::min (meter.pendingGroupRecordCount(), maxBlocks);
    for (int i = 0; i < count; ++i)
        blocks[i] = { meter.pendingGroupRecord (i).blockIndex, (float) meter.pendingGroupRecord (i).meanPower };

    const auto outcome = keyLink.decide (linkChunk (n, blocks, count), resetAllRequest);
    if (outcome.resetMeters)
        meter.resetAll();
    if (outcome.restartFade)
        sky.restartSourceFade();
    return outcome.decision;
}

KeyLinkMember::Chunk SignalEngine::linkChunk (int n, const KeyLinkMember::LoudnessBlock* blocks, int count) const noexcept
{
    KeyLinkMember::Chunk c;
    c.position = timelinePosition;
    c.timelineValid = timelineValid;
    c.numSamples = n;
    c.sampleRate = sampleRate;
    c.meterActive = meter.isActive();
    c.offline = host.isNonRealtime();
    c.meterBlockLength = meter.getBlockLength();
    c.loudness = blocks;
    c.loudnessCount = count;
    return c;
}

void SignalEngine::publishLinkBlock (int n, float loudness, float fastGainReductionDb, float composure, float ceilingDb,
                                     bool gateOpen, const LinkDecision& decision) noexcept
{
    KeyLinkMember::Measurements m;
    m.loudnessDb = loudness;
    m.fastGrDb = fastGainReductionDb;
    m.composure = composure;
    m.energy = std::clamp (smoothedValue (SmootherBank::energyLane) / 100.0f, 0.0f, 1.0f);
    m.ceilingDb = ceilingDb;
    m.gate = gateOpen;
    m.outputTruePeak = meter.getTruePeakAfterTrim();
    m.slopeRing = slopeRing.data();
    keyLink.publish (linkChunk (n, nullptr, 0), m, decision);
}

void SignalEngine::updateLinkPeers() noexcept { keyLink.updatePeers (sampleRate); }

void SignalEngine::clearLinkSlot() noexcept { keyLink.clearSlot(); }

void SignalEngine::noteBypassedBlockForLink() noexcept { keyLink.noteBypassedBlock(); }

float SignalEngine::readGroupReference (std::int64_t step) const noexcept { return keyLink.readGroupReference (step); }

void SignalEngine::resetGroupMeter() noexcept { keyLink.resetGroupReadouts(); }

void SignalEngine::checkKeyLinkHeartbeat (bool offline) noexcept
{
    if (! keyLink.watchdogTick (offline, meter.isActive(), resetAllRequest))
        return;
    meter.storeEmptyReadouts();
    keyLink.storeEmptyGroupReadouts();
    requestMeterReset();
}
