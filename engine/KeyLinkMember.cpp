/*
 * Keeps several instances on one bus agreed on a shared reference curve. For each chunk, decide
 * settles a lag in blocks, reads the slots' records for the block that far behind the playhead,
 * and renders the curve up to it through the smoother into the ring. publish then writes this
 * member's records for blocks starting in the chunk, so peers can read them once the lag has
 * passed. Decision state lives on the audio thread; atomics carry the switch, lag, latency and
 * readouts to other threads. prepare must run before the first decide, and decide before publish.
 */
#include "engine/KeyLinkMember.h"

#include "engine/LoudnessMath.h"
#include "engine/SkyTargetRules.h"
#include "engine/SkyWander.h"
#include "engine/TimelineMath.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr std::int64_t blockSamples = timeline::linkBlockSamples;
constexpr std::int64_t catchUpBlocks = LinkSlot::numBlockRecords - 1; // oldest block a ring still holds
// Limits how many loudness blocks one call may push; a backlog carries over to the next call
// through nextLoudnessBlock.
constexpr int loudnessBlocksPerCall = LinkSlot::numLoudnessRecords;
constexpr float silentLoudnessDb = -130.0f;
constexpr double twoPi = 6.283185307179586;

float powerOfLoudness (float loudnessDb) noexcept
{
    // Members' powers are added, so levels leave the dB scale here: -20 dB becomes 0.01, while
    // -130 dB and below become exactly 0 and add nothing to the sum.
    return loudnessDb <= silentLoudnessDb ? 0.0f : std::pow (10.0f, loudnessDb / 10.0f);
}
} // namespace

KeyLinkMember::KeyLinkMember (SkyReferenceSmoother& groupSmoother) noexcept : smoother (groupSmoother) {}

KeyLinkMember::~KeyLinkMember() = default;

//==============================================================================================
void KeyLinkMember::attach (std::shared_ptr<InstanceLinkBus> linkBus, int index) noexcept
{
    bus = std::move (linkBus);
    // An index outside the bus, or a null bus, ends as -1, so hasSlot alone tells later code
    // whether the bus may be touched.
    slot = bus != nullptr && index >= 0 && index < InstanceLinkBus::numSlots ? index : -1;
}

void KeyLinkMember::detach() noexcept
{
    bus.reset();
    slot = -1;
}

void KeyLinkMember::prepare (int maximumBlock, int step)
{
    // Stored first because linkDelayCapacity, used at the end of this method, reads it. The floor
    // of 1 keeps later block-length sums positive.
    maxBlock.store (std::max (1, maximumBlock));
    stepSamples = step;
    ring.prepare (maximumBlock, step);
    groupLoudness.prepare();
    previousFixedLagMode = fixedLagMode.load();
    reset();
    lagState.appliedLatency = std::clamp (pendingLatency.load(), 0, linkDelayCapacity());
}

void KeyLinkMember::reset() noexcept
{
    // release does the shared part; a reset additionally drops the hold and returns the fixed lag
    // to its starting value.
    release();
    lagState.hold = 0;
    fixedLag = linkLatency::maximumDefaultLag;
}

void KeyLinkMember::release() noexcept
{
    lagState.skipFade = true;
    ring.forget();
    smoother.reset();
    clearDecisionState();
    resetGroupReadouts();
    decidingWhenActive = false;
    statusLit.store (false);
    statusWaiting.store (false);
    statusDeciding.store (false);
}

void KeyLinkMember::clearDecisionState() noexcept
{
    // With no previous chunk on record, the next active chunk counts as a jump in decide. That is
    // what clears the peer tracks, the hold-off and the group wait, which are left as they are
    // here.
    lastChunkStart = lastChunkEnd = noLinkPosition;
    groupStateValid = false;
    lastRendered = noLinkPosition;
    groupOutput = 0.0f;
}

//==============================================================================================
void KeyLinkMember::setSwitch (bool on, double sampleRate) noexcept
{
    // The lag goes up before the linked byte is set, so a peer that sees us linked finds a lag
    // already matched to the group. The search starts from the default lag, not from the lag of an
    // earlier session.
    if (on && ! switchOn.load())
        lag.store (maxPeerLag (defaultLag(), sampleRate));
    switchOn.store (on);
    if (hasSlot())
        ownSlot().linked.store (on ? 1 : 0);
}

int KeyLinkMember::countLinkedPeers() const noexcept
{
    return hasSlot() ? bus->countLinkedPeers (slot) : 0;
}

int KeyLinkMember::maxPeerLag (int start, double rate) const noexcept
{
    // Written as a negated comparison so that a NaN rate is turned away together with zero and
    // negative ones.
    if (! hasSlot() || ! (rate > 0.0))
        return start;
    auto result = start;
    for (int i = 0; i < InstanceLinkBus::numSlots; ++i)
    {
        const auto& peer = bus->slots[(size_t) i];
        if (i == slot || peer.used.load (std::memory_order_acquire) == 0 || peer.linked.load() == 0)
            continue;
        // Rates must match exactly, since block numbers describe the same stretch of time only at
        // one sample rate. A peer without a position has nothing running to align with.
        if (peer.sampleRate.load() != rate || peer.endPosition.load (std::memory_order_acquire) == noLinkPosition)
            continue;
        result = std::max (result, std::min ((int) peer.lag.load(), linkLatency::maximumLag));
    }
    return result;
}

int KeyLinkMember::refreshPendingLatency (bool aax, double sampleRate) noexcept
{
    linkLatency::Inputs in;
    in.hasSlot = hasSlot();
    in.linked = switchOn.load();
    in.maxBlock = maxBlock.load();
    in.lag = lag.load();
    in.fixedLagMode = fixedLagMode.load();
    in.aax = aax;
    in.sampleRate = sampleRate;
    const int pending = linkLatency::pendingSamples (in);
    if (pending != pendingLatency.load())
        pendingLatency.store (pending);
    return pending;
}

bool KeyLinkMember::watchdogTick (bool offline, bool meterActive, std::atomic<bool>& resetAllRequest) noexcept
{
    const int beat = heartbeat.load();
    // A moved heartbeat, an offline render or an active meter restarts the count of quiet ticks,
    // leaving requests to decide.
    if (offline || beat != watchdogHeartbeat || meterActive)
    {
        watchdogHeartbeat = beat;
        idleTicks = 0;
        return false;
    }

    // Three quiet ticks may be a long host block; from the fourth on no audio is coming.
    if (++idleTicks < 4)
        return false;

    // Taken before the request is consumed: without linked peers the counter stays untouched and
    // only this member's readouts are emptied.
    const bool linkedPeers = hasSlot() && switchOn.load() && countLinkedPeers() > 0;
    bool due = false;
    if (resetAllRequest.exchange (false))
    {
        if (linkedPeers)
            bus->joinCounter.fetch_add (1);
        due = true;
    }

    // The counter is looked at even without peers, so an old change is not acted on later. If we
    // raised it just above, this look also absorbs our own change, and the audio thread does not
    // reset a second time for it.
    if (takeJoinCounterChange() && linkedPeers)
        due = true;
    return due;
}

bool KeyLinkMember::takeJoinCounterChange() noexcept
{
    if (bus == nullptr)
        return false;
    const int counter = bus->joinCounter.load();
    // A member that has not looked yet cannot tell an old count from a new one, so its first look
    // must not trigger a reset.
    if (! joinSeenValid.load())
    {
        // The first look only learns the counter.
        joinSeen.store (counter);
        joinSeenValid.store (true);
        return false;
    }
    if (counter == joinSeen.load())
        return false;
    joinSeen.store (counter);
    return true;
}

//==============================================================================================
LinkGroupStats KeyLinkMember::statsFor (std::int64_t block, double rate) const noexcept
{
    // Dereferences the bus unchecked; callers reach it on decide's active path, where hasSlot has
    // been confirmed.
    return computeLinkGroupStats (*bus, slot, block, rate);
}

void KeyLinkMember::forgetOwnRecords() noexcept
{
    for (auto& record : ownSlot().blocks)
        InstanceLinkBus::forgetBlockRecord (record);
}

void KeyLinkMember::clearPendingPeers() noexcept
{
    for (auto& peer : peers)
        peer.pendingBlock = noLinkPosition;
}

KeyLinkMember::Outcome KeyLinkMember::decide (const Chunk& c, std::atomic<bool>& resetAllRequest) noexcept
{
    Outcome out;
    auto& decision = out.decision;
    // Counted before any early decision, so inactive chunks also show the watchdog that callbacks
    // arrive.
    heartbeat.fetch_add (1);

    const std::int64_t t = c.position;
    const int n = c.numSamples;
    const double rate = c.sampleRate;
    // Every later use of the bus, the timeline or the rate in this method relies on this test. It
    // also gates publish, so an inactive chunk writes no records.
    decision.active = hasSlot() && switchOn.load() && c.timelineValid && n > 0 && rate > 0.0;

    // A member reset all while the group stood still: everyone resets now.
    if (takeJoinCounterChange() && decision.active)
    {
        // The counter change is consumed even when the chunk is inactive; a reset missed that way
        // is not repeated once the member becomes active.
        out.resetMeters = true;
        resetGroupReadouts();
    }

    if (c.meterActive && ! meterWasActive)
        decidingWhenActive = false;
    meterWasActive = c.meterActive;

    int count = 0;
    if (! decision.active)
    {
        groupStateValid = false;
        lastChunkStart = lastChunkEnd = noLinkPosition;
        if (hasSlot())
        {
            // Without a position, peers leave this member out of their lag search and drop their
            // track of it.
            ownSlot().endPosition.store (noLinkPosition, std::memory_order_release);
            ownSlot().fixedLag.store (0);
        }
        // No group timeline is available here, so the request is answered at once and for this
        // member alone.
        if (resetAllRequest.exchange (false))
        {
            out.resetMeters = true;
            resetGroupReadouts();
            decidingWhenActive = false;
        }
    }
    else
    {
        // Both a repeated and a consecutive chunk keep the state. After a chunk covering 1000 to
        // 1511, a start at 1000 or 1512 continues, while 1513 is a jump.
        if (t != lastChunkStart && t != lastChunkEnd)
        {
            // A jump: what we published no longer describes our timeline.
            forgetOwnRecords();
            ownSlot().endPosition.store (noLinkPosition, std::memory_order_release);
            // Peers compare this number with the one they noted when they began waiting for us,
            // and abandon the wait if it moved.
            ownSlot().generation.fetch_add (1);
            groupStateValid = false;
            peers.fill (PeerTrack {});
            holdOffTime = groupWaitTime = noLinkPosition;
            latePeerLag = 0;
        }

        // Must be read before lastChunkStart is overwritten on the next line.
        decision.repeatedPosition = t == lastChunkStart;
        lastChunkStart = t;
        lastChunkEnd = t + n;
        lagState.hold = std::max (lagState.hold - n, 0);

        const int lagBlocks = computeLinkLag (t, n, rate);
        const auto current = timeline::floorDiv (t, blockSamples);
        // Deciding in the past gives every member time to publish. With the playhead in block 500
        // and a lag of 32, block 468 is decided now.
        const auto decided = current - lagBlocks;

        const auto stats = statsFor (decided, rate);
        trackJoiningPeers (stats, decided, current, lagBlocks, rate);
        // Our own loudness goes to the bus before accumulateGroupLoudness reads all slots, this
        // one included.
        writeLoudnessRecords (c);
        count = stats.count;

        // A decision needs two members with our own record among them. A group wait also blocks a
        // fresh start, but not a member that still holds the state or finds one in a peer's
        // record.
        if (stats.count < 2 || ! stats.ownMember || (! groupStateValid && ! stats.stateFound && t < groupWaitTime))
        {
            groupStateValid = false;
        }
        else
        {
            // Taken before a state is adopted, so the chunk's reference starts at the value this
            // member last had.
            const float start = groupOutput;
            if (! groupStateValid)
                adoptOrStartGroupState (stats, decided, rate);

            // Renders what was missed since the last chunk, but reaches back no further than the
            // records do. If the decided block was already rendered, the loop is empty and the
            // start and end references are equal.
            const auto from = std::max (lastRendered + 1, decided - catchUpBlocks);
            for (auto block = from; block <= decided; ++block)
            {
                // The decided block reuses the statistics judged above, so the check and the
                // rendering see the same members even if a slot changes meanwhile.
                const auto blockStats = block == decided ? stats : statsFor (block, rate);
                if (renderOrHoldBlock (blockStats, block, rate))
                    accumulateGroupLoudness (blockStats, block, c, out);
            }

            decision.decided = true;
            decision.startReference = start;
            decision.endReference = groupOutput;
            const int applied = lagState.appliedLatency;
            // A zero applied latency stays zero. Otherwise the figure covers at least the largest
            // host block plus the lag: with 512 samples and 32 blocks, 512 + 32 * blockSamples.
            decision.latency = applied > 0 ? std::max (applied, maxBlock.load() + (int) blockSamples * lagBlocks) : 0;
        }

        // Runs after the decision because it depends on decided, and before previousPosition is
        // updated because it compares this chunk with the one before.
        takeResetAll (c, resetAllRequest, out);
        previousPosition = t;
        previousTimelineValid = c.timelineValid;
    }

    restartFadeOnChange (decision.active, count, c.meterActive, out);
    storeStatusFlags (c.meterActive, decision.decided);
    return out;
}

void KeyLinkMember::adoptOrStartGroupState (const LinkGroupStats& stats, std::int64_t decided, double rate) noexcept
{
    // Steps written under an earlier state must not mix with those of the state taken up now.
    ring.forget();
    if (stats.stateFound)
    {
        // Continue the group's smoother from a member's record, rendering the blocks after it.
        smoother.setState (stats.state);
        groupOutput = stats.state.output;
        groupWaitTime = noLinkPosition;
        lastRendered = stats.stateBlock;
        // Stops one short of the decided block, which decide's own loop renders. Blocks replayed
        // here bypass accumulateGroupLoudness, so they add no true peak and trigger no meter
        // reset.
        for (auto block = stats.stateBlock + 1; block < decided; ++block)
            renderOrHoldBlock (statsFor (block, rate), block, rate);
    }
    else
    {
        smoother.setState ({});
        // Makes decide's loop start exactly at the decided block, with no attempt to rebuild
        // earlier ones.
        lastRendered = decided - 1;
        groupOutput = 0.0f;
    }
    groupStateValid = true;
}

// Chooses between four ways to reset: through the counter when the group stands still, at once
// when there is no decision, through a marked record when a block starts in this chunk, or later.
// The counter path leaves joinSeen alone, so this member resets too at its next look.
void KeyLinkMember::takeResetAll (const Chunk& c, std::atomic<bool>& request, Outcome& out) noexcept
{
    if (! request.exchange (false))
        return;

    const std::int64_t t = c.position;
    const bool idle = ! c.meterActive && ! c.offline;
    const bool still = previousTimelineValid && t == previousPosition && ! c.offline;
    if ((idle || still) && otherSlotLinked())
    {
        // No block boundary may come soon: every member resets on the new counter.
        bus->joinCounter.fetch_add (1);
    }
    else if (! out.decision.decided)
    {
        out.resetMeters = true;
    }
    else if (timeline::ceilDiv (t, blockSamples) * blockSamples < t + c.numSamples)
    {
        // Marks the next block's record: every member resets when it renders that block.
        out.decision.firstBlock = true;
    }
    else
    {
        // No block starts inside this chunk, so there is no record to mark; the request is put
        // back for the next chunk.
        request.store (true);
    }
}

void KeyLinkMember::restartFadeOnChange (bool active, int count, bool meterActive, Outcome& out) noexcept
{
    const auto& d = out.decision;
    const bool forced = forceFade;
    forceFade = false;
    // Going from two members to three, or gaining or losing the decision, changes what the group
    // readouts describe, so they are emptied while metering. A member count that changes without a
    // decision does not count.
    if (d.decided != previousDecided || (d.decided && count != previousCount) || forced)
    {
        out.restartFade = true;
        if (meterActive)
            resetGroupReadouts();
    }
    else if (d.decided && d.latency != previousLatency)
    {
        // A new latency shifts the timing but not the membership, so the fade restarts and the
        // readouts stay.
        out.restartFade = true;
    }
    previousLatency = d.latency;
    previousCount = active ? count : 0;
    previousDecided = d.decided;
}

void KeyLinkMember::storeStatusFlags (bool meterActive, bool decided) noexcept
{
    // decidingWhenActive is updated only while the meter runs. After a stop it still tells whether
    // the group was deciding at the end, which keeps the light on while peers remain linked.
    const bool waiting = ! meterActive && switchOn.load() && decidingWhenActive && otherSlotLinked();
    if (meterActive)
        decidingWhenActive = decided;
    statusWaiting.store (waiting);
    statusDeciding.store (decided);
    statusLit.store (decided || waiting);
}

//==============================================================================================
int KeyLinkMember::computeLinkLag (std::int64_t t, int n, double rate) noexcept
{
    auto e = lag.load();
    const int lowest = defaultLag();
    // The default lag depends on the largest block, which may have changed since the lag was
    // stored, so the value is brought back into range before use.
    if (e < lowest || e > linkLatency::maximumLag)
    {
        e = std::clamp (e, lowest, linkLatency::maximumLag);
        lag.store (e);
    }
    const bool fixedMode = fixedLagMode.load (std::memory_order_relaxed);
    // In fixed mode the lag does not fall back below the one last used; only prepare, reset or a
    // larger peer lag moves fixedLag.
    if (fixedMode)
        e = std::min (std::max (e, fixedLag), linkLatency::maximumLag);

    // Waits and lateness gathered under the other mode were measured against a different lag, so
    // they are dropped.
    if (fixedMode != previousFixedLagMode)
    {
        previousFixedLagMode = fixedMode;
        clearPendingPeers();
        latePeerLag = 0;
        holdOffTime = noLinkPosition;
    }

    int result = e;
    bool caughtUp = false, waiting = false;
    for (int i = 0; i < InstanceLinkBus::numSlots; ++i)
    {
        if (i == slot)
            continue;
        const auto& peer = bus->slots[(size_t) i];
        auto& track = peers[(size_t) i];
        const auto end = peer.endPosition.load (std::memory_order_acquire);
        if (peer.used.load (std::memory_order_acquire) == 0 || peer.linked.load() == 0 || peer.sampleRate.load() != rate
            || end == noLinkPosition)
        {
            track = {};
            continue;
        }

        // The first sighting only learns the position. A peer counts as running once its end has
        // moved while we watched.
        if (track.lastEnd != noLinkPosition && end != track.lastEnd)
            track.changeTime = t;
        track.lastEnd = end;

        const int chunkLength = peer.chunkLength.load();
        if (track.pendingBlock != noLinkPosition)
        {
            // The peer jumped, so the distance noted for it no longer means anything.
            if (peer.generation.load() != track.generation)
            {
                track.pendingBlock = noLinkPosition;
            }
            else if (end > blockSamples * track.pendingBlock)
            {
                // The peer has now published past the start of the awaited block, which proves it
                // is late rather than stopped. Its distance becomes the lag to reach.
                latePeerLag = std::max (latePeerLag, track.behind);
                track.pendingBlock = noLinkPosition;
                caughtUp = true;
            }
            else if (timeline::floorDiv (t, blockSamples) - track.pendingBlock
                     > timeline::floorDiv (2 * (std::int64_t) chunkLength, blockSamples) + track.behind + 4 + result)
            {
                // Gives up on a silent peer. With behind at 40, result at 32 and chunks shorter
                // than half a block, that happens once the playhead is more than 40 + 4 + 32 = 76
                // blocks past the awaited one.
                track.pendingBlock = noLinkPosition;
            }
            else
            {
                waiting = true;
            }
        }

        if (track.changeTime != noLinkPosition)
        {
            const std::int64_t v = std::max (1, chunkLength) + (std::int64_t) n;
            // Only a peer that moved recently and plays near us may raise our lag. With two
            // 512-sample chunks, v is 1024: its end must have changed within 2048 samples and lie
            // within 33792 samples of our position.
            if (t - track.changeTime <= 2 * v && std::llabs (t - end) <= v + 32768)
            {
                // A peer outside fixed mode publishes a fixed lag of 0, so it cannot raise ours
                // when we are in that mode.
                const int peerLag = fixedMode ? peer.fixedLag.load() : peer.lag.load();
                result = std::max (result, std::min (peerLag, linkLatency::maximumLag));
            }
        }
    }

    if (latePeerLag > result)
    {
        if (t >= holdOffTime)
        {
            // Adds four blocks of margin: a peer 40 blocks behind at a lag of 32 gives 44. Before
            // holdOffTime the lateness is kept and tried again on a later chunk.
            result = std::min (std::max (result + 1, latePeerLag + 4), linkLatency::maximumLag);
            if (result >= latePeerLag)
                latePeerLag = 0;
        }
    }
    else
    {
        latePeerLag = 0;
    }

    if (fixedMode)
        fixedLag = result;

    if (result == e)
        return result;

    if (! fixedMode)
        lag.store (result);
    // One second in samples, which spaces out raises made for late peers. Raises that follow a
    // peer's published lag do not wait for it.
    holdOffTime = t + (std::int64_t) rate;
    clearPendingPeers();
    // A raise that merely matches running peers keeps the group state; one made while a peer is
    // joining drops it so that all can start together.
    if (result > e && (caughtUp || waiting || joining))
    {
        // The group waits a second at the longer lag before deciding again.
        groupStateValid = false;
        groupWaitTime = t + (std::int64_t) rate;
        joining = false;
        forceFade = true;
    }
    return result;
}

void KeyLinkMember::trackJoiningPeers (const LinkGroupStats& stats, std::int64_t decided, std::int64_t current,
                                       int lagBlocks, double rate) noexcept
{
    bool anyWaiting = false;
    for (int i = 0; i < InstanceLinkBus::numSlots; ++i)
    {
        if (i == slot)
            continue;
        auto& track = peers[(size_t) i];
        if (track.pendingBlock != noLinkPosition)
        {
            anyWaiting = true;
            continue;
        }
        const auto& peer = bus->slots[(size_t) i];
        // A peer whose record is already in the decided block's statistics needs no wait.
        if ((stats.memberMask >> i) & 1u)
            continue;
        if (peer.used.load (std::memory_order_acquire) == 0 || peer.linked.load() == 0 || peer.sampleRate.load() != rate)
            continue;
        const auto end = peer.endPosition.load (std::memory_order_acquire);
        // Distances are compared only once our delay has settled and the peer applies the same
        // one; otherwise the difference in delay would look like lateness.
        if (lagState.hold > 0 || peer.linkLatency.load() != lagState.appliedLatency || end == noLinkPosition)
            continue;
        // end is one past the last published sample, hence the minus one. With the playhead in
        // block 500 and that sample in block 460, the peer is 40 behind, which a lag of 32 cannot
        // cover.
        const auto behind = current - timeline::floorDiv (end - 1, blockSamples);
        if (behind > lagBlocks && behind <= linkLatency::maximumLag)
        {
            track.pendingBlock = decided;
            track.behind = (int) behind;
            track.generation = peer.generation.load();
            anyWaiting = true;
        }
    }

    if (anyWaiting || latePeerLag > 0)
    {
        // Our records stop offering the group state while a peer is still catching up.
        if (! joining)
            for (auto& record : ownSlot().blocks)
                InstanceLinkBus::withdrawGroupState (record);
        // Records are withdrawn once, on entering this state; publish marks those written later as
        // not offering a state.
        joining = true;
    }
    else
    {
        joining = false;
    }
}

//==============================================================================================
void KeyLinkMember::renderGroupSkyReference (const LinkGroupStats& stats, std::int64_t block, double rate) noexcept
{
    if (stepSamples <= 0 || rate <= 0.0)
        return;

    smoother.setResponse (stats.meanComposure);
    float base = 0.0f;
    // The sum is of powers: two members at -20 dB give 0.02, about -17 dB. The small threshold
    // keeps the logarithm away from zero, and an excess below zero counts as none.
    if (stats.gate && stats.powerSum > 1e-20f)
        base = std::max (0.0f, 10.0f * std::log10 (stats.powerSum) + SkyStep::loudnessCeilingBelowPeakDb - stats.meanCeilingDb);

    const float energy = std::clamp (stats.meanEnergy, 0.0f, 1.0f);
    const double amount = SkyWander::amountFor (energy);
    const double depth = SkyWander::depthFactorFor (energy);
    const std::int64_t s = stepSamples;
    const std::int64_t end = blockSamples * block + blockSamples;
    // Takes the steps whose position falls inside the block, so neighbouring blocks neither share
    // nor skip one. If a block ran from 1000 to 1999 with a step of 64, k would go from 16 (1024)
    // to 31 (1984).
    for (auto k = timeline::ceilDiv (blockSamples * block, s); k * s < end; ++k)
    {
        const auto p = k * s;
        float target = 0.0f;
        if (stats.gate)
        {
            // The wander runs on timeline time, so all members agree.
            const double u = twoPi * (double) p / rate;
            target = std::max (0.0f, (float) (SkyWander::offsetDb (u, amount, depth) + (double) base) + stats.largestSlopeTerm);
        }
        // The smoother carries state from step to step, so it also runs with a closed gate,
        // towards a target of 0, and needs each step once and in order.
        groupOutput = smoother.process (stats.largestFastGrDb, target);
        ring.write (k, groupOutput);
    }
    lastRendered = block;
}

bool KeyLinkMember::renderOrHoldBlock (const LinkGroupStats& stats, std::int64_t block, double rate) noexcept
{
    if (stats.count < 1)
    {
        holdGroupReference (block);
        // Advanced even though nothing was rendered; otherwise decide would come back to this
        // empty block on the next chunk.
        lastRendered = block;
        return false;
    }
    renderGroupSkyReference (stats, block, rate);
    return true;
}

void KeyLinkMember::holdGroupReference (std::int64_t block) noexcept
{
    if (stepSamples <= 0)
        return;
    const std::int64_t s = stepSamples;
    const std::int64_t end = blockSamples * block + blockSamples;
    // Repeats the last output without stepping the smoother, which resumes from the same state
    // when records return.
    for (auto k = timeline::ceilDiv (blockSamples * block, s); k * s < end; ++k)
        ring.write (k, groupOutput);
}

void KeyLinkMember::accumulateGroupLoudness (const LinkGroupStats& stats, std::int64_t block, const Chunk& c, Outcome& out) noexcept
{
    if (stats.firstBlock)
    {
        // Happens before this block's peak is taken in, so the marked block is the first one in
        // the new measurement.
        out.resetMeters = true;
        groupLoudness.reset();
        groupTruePeakDb = -140.0f;
    }
    groupTruePeakDb = std::max (groupTruePeakDb, stats.largestTruePeakDb);
    groupTruePeakMaxDb.store (groupTruePeakDb);

    const int d = c.meterBlockLength;
    if (d > 0 && c.timelineValid)
    {
        // The last loudness block that every member has surely completed.
        const auto settled = blockSamples * block - 2 * (std::int64_t) std::max (1, maxBlock.load()) - lagState.appliedLatency;
        // The last block that lies wholly before settled. With settled at 10000 and 4800 samples
        // per block, 2 - 1 gives block 1, which ends at 9599.
        const auto last = timeline::floorDiv (settled, d) - 1;
        // After a reset the count starts at the newest settled block, so older loudness is not
        // pulled in.
        if (nextLoudnessBlock == -1)
            nextLoudnessBlock = last;
        for (int done = 0; done < loudnessBlocksPerCall && nextLoudnessBlock <= last; ++done, ++nextLoudnessBlock)
        {
            const auto k = nextLoudnessBlock;
            float sum = 0.0f;
            bool found = false;
            for (const auto& member : bus->slots)
            {
                if (member.used.load (std::memory_order_acquire) == 0 || member.linked.load() == 0
                    || member.sampleRate.load() != c.sampleRate)
                    continue;
                float power = 0.0f;
                if (InstanceLinkBus::readLoudnessRecord (InstanceLinkBus::loudnessRecordFor (member, k), k, power))
                {
                    sum += power;
                    found = true;
                }
            }
            // A block for which no slot had a record is skipped rather than pushed as silence.
            if (found)
                groupLoudness.pushBlockPower ((double) sum);
        }
    }
    groupIntegratedLufs.store (groupLoudness.getIntegratedLufs());
    groupLoudnessRange.store (groupLoudness.getLoudnessRange());
}

void KeyLinkMember::writeLoudnessRecords (const Chunk& c) noexcept
{
    for (int i = 0; i < c.loudnessCount; ++i)
    {
        const auto& block = c.loudness[i];
        // A negative index marks an entry without a valid position, and is left out.
        if (block.index >= 0)
            InstanceLinkBus::writeLoudnessRecord (InstanceLinkBus::loudnessRecordFor (ownSlot(), block.index), block.index,
                                                  block.power);
    }
}

void KeyLinkMember::resetGroupReadouts() noexcept
{
    groupLoudness.reset();
    groupTruePeakDb = -140.0f;
    nextLoudnessBlock = -1;
    storeEmptyGroupReadouts();
}

void KeyLinkMember::storeEmptyGroupReadouts() noexcept
{
    groupIntegratedLufs.store (-140.0f);
    groupLoudnessRange.store (0.0f);
    groupTruePeakMaxDb.store (-140.0f);
}

//==============================================================================================
void KeyLinkMember::publish (const Chunk& c, const Measurements& m, const LinkDecision& decision) noexcept
{
    if (! decision.active || ! hasSlot())
        return;

    auto& own = ownSlot();
    const std::int64_t t = c.position;
    const int n = c.numSamples;

    LinkBlockValues v;
    v.loudnessPower = powerOfLoudness (m.loudnessDb);
    v.fastGrDb = m.fastGrDb;
    v.composure = m.composure;
    v.energy = std::clamp (m.energy, 0.0f, 1.0f);
    v.ceilingDb = m.ceilingDb;
    v.gate = m.gate;
    v.outputTruePeakDb = peakToDecibels (m.outputTruePeak);
    // The state belongs to lastRendered, not to the block being written. A joining member restores
    // it and renders on from stateBlock + 1, which is why both travel together.
    if (decision.decided)
    {
        const auto state = smoother.getState();
        v.groupOutput = state.output;
        v.groupVelocity = state.velocity;
        v.groupResync = state.resyncing;
        v.groupResyncStart = state.resyncStart;
        v.groupResyncEnd = state.resyncEnd;
        v.groupResyncCount = state.resyncCount;
        v.stateBlock = lastRendered;
        v.stateValid = ! joining;
    }

    bool firstRecord = true;
    // Covers blocks whose first sample lies in this chunk. A chunk shorter than a block often
    // writes none and then updates only the fields below.
    for (auto block = timeline::ceilDiv (t, blockSamples); blockSamples * block < t + n; ++block)
    {
        own.sampleRate.store (c.sampleRate);
        own.chunkLength.store (n);
        v.block = block;
        // The positive modulo keeps the index in range for blocks before timeline zero.
        v.slopeTerm = m.slopeRing != nullptr
                          ? m.slopeRing[timeline::positiveModulo (block, LinkSlot::numBlockRecords)]
                          : 0.0f;
        // Only the first record carries the reset mark, so one request resets the meters once.
        v.firstBlock = firstRecord && decision.firstBlock;
        firstRecord = false;
        InstanceLinkBus::writeBlockRecord (InstanceLinkBus::blockRecordFor (own, block), v);
    }

    own.lag.store (lag.load());
    own.linkLatency.store (lagState.appliedLatency);
    own.fixedLag.store (fixedLagMode.load (std::memory_order_relaxed) ? fixedLag : 0);
    // Stored last and with release order: a peer that reads this end with acquire also sees the
    // records and lag fields written before it.
    own.endPosition.store (t + n, std::memory_order_release);
}

void KeyLinkMember::updatePeers (double rate) noexcept
{
    if (! hasSlot())
        return;
    const bool on = switchOn.load();
    // Restores the linked byte after a bypassed block has cleared it.
    ownSlot().linked.store (on ? 1 : 0);
    peerCount.store (on ? countLinkedPeers() : 0);

    bool mismatch = false;
    if (on)
        for (int i = 0; i < InstanceLinkBus::numSlots && ! mismatch; ++i)
        {
            const auto& peer = bus->slots[(size_t) i];
            if (i == slot || peer.used.load (std::memory_order_acquire) == 0 || peer.linked.load() == 0)
                continue;
            const double r = peer.sampleRate.load();
            // A rate of 0 is treated as not published yet and ignored; NaN counts as a mismatch.
            // At 48000, a linked peer at 44100 sets the flag.
            mismatch = (r > 0.0 || std::isnan (r)) && r != rate;
        }
    rateMismatch.store (mismatch);
}

void KeyLinkMember::clearSlot() noexcept
{
    groupStateValid = false;
    lastChunkStart = lastChunkEnd = noLinkPosition;
    if (! hasSlot())
        return;
    auto& own = ownSlot();
    // Skips the store when the position is already cleared, so repeated idle chunks do not keep
    // writing to shared memory.
    if (own.endPosition.load (std::memory_order_relaxed) != noLinkPosition)
        own.endPosition.store (noLinkPosition, std::memory_order_release);
    own.fixedLag.store (0);
}

void KeyLinkMember::noteBypassedBlock() noexcept
{
    if (hasSlot())
    {
        ownSlot().linked.store (0);
        peerCount.store (0);
    }
    // Bypassed blocks do not reach decide, so they beat here; otherwise the watchdog would take
    // the bypass for a stopped host.
    heartbeat.fetch_add (1);
}
