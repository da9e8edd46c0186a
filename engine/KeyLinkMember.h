#pragma once

#include "engine/GroupReferenceRing.h"
#include "engine/InstanceLinkBus.h"
#include "engine/LinkDecision.h"
#include "engine/LinkGroupStats.h"
#include "engine/LinkLatency.h"
#include "engine/LoudnessIntegrator.h"
#include "engine/SkyReferenceSmoother.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

// One instance's side of Key Link: its slot on the shared bus, what it publishes there each
// chunk, the common lag it agrees on with its peers, and the linked decision that renders
// the group's sky reference block by block from the peers' records. Every member computes
// the same group reference from the same records, timeline and lag.
//
// It knows nothing of audio buffers or of the processor: the engine hands it the chunk's
// timeline and measurements and applies what it returns (meter resets, the fade restart).
// Several members can share one bus in one process, each driven by its own caller, which is
// how tests step a group in a chosen order.
//
// Threads. attach, detach and prepare while no audio runs. Members under "Audio thread" run
// on the owner's audio thread only and allocate nothing. Its atomics are shared with the
// processor's message thread and timer (switch, lag, latency, watchdog) and with editors, who
// reach them through the calls under "Any thread".
class KeyLinkMember
{
public:
    // One 100 ms loudness block of the output that the meter completed.
    struct LoudnessBlock
    {
        std::int64_t index = -1; // timeline position / meter block length
        float power = 0.0f;      // mean K-weighted, channel-summed square
    };

    // What the chunk tells the decision.
    struct Chunk
    {
        std::int64_t position = 0; // timeline position of the chunk's first sample
        bool timelineValid = false;
        int numSamples = 0;
        double sampleRate = 0.0;
        bool meterActive = false;
        bool offline = false;                    // non-real-time render
        int meterBlockLength = 0;                // samples per loudness block
        const LoudnessBlock* loudness = nullptr; // blocks completed since the last chunk
        int loudnessCount = 0;
    };

    struct Outcome
    {
        LinkDecision decision;
        bool resetMeters = false; // the caller runs the meter's reset-all
        bool restartFade = false; // the caller restarts the 200 ms fade of the sky GR source
    };

    // What the chunk publishes for the blocks that start inside it.
    struct Measurements
    {
        float loudnessDb = -140.0f; // sky loudness at the end of the chunk
        float fastGrDb = 0.0f;      // largest fast-stage GR of the chunk
        float composure = 0.5f;     // 0..1
        float energy = 0.3f;        // 0..1
        float ceilingDb = -1.0f;
        bool gate = false;
        float outputTruePeak = 0.0f;      // linear, after trim, of the last chunk
        const float* slopeRing = nullptr; // 256 entries indexed by block mod 256, or null
    };

    // groupSmoother: the smoother that renders the group reference (owned by the caller).
    explicit KeyLinkMember (SkyReferenceSmoother& groupSmoother) noexcept;
    ~KeyLinkMember();

    KeyLinkMember (const KeyLinkMember&) = delete;
    KeyLinkMember& operator= (const KeyLinkMember&) = delete;

    //==============================================================================================
    // Lifecycle (no audio running)

    // The bus and the slot the owner claimed on it (-1: none, the member stays unlinked).
    void attach (std::shared_ptr<InstanceLinkBus> bus, int slot) noexcept;
    // Forgets the bus; the slot is released by whoever claimed it.
    void detach() noexcept;

    // Publishes the largest block; sizes the group reference ring for the sky step; clears the
    // decision state, the lag state and the group meter; takes the fixed-lag mode as it is now
    // as the previous one and the fixed lag back to 32; the applied latency becomes the
    // pending one (clamped to the delay capacity).
    void prepare (int maxBlock, int stepSamples);
    // The engine's reset: decision state, lag hold, fade flags and group meter cleared.
    void reset() noexcept;
    // The host stopped: the same, except the lag hold and the fixed lag.
    void release() noexcept;

    //==============================================================================================
    // Any thread

    bool hasSlot() const noexcept { return bus != nullptr && slot >= 0 && slot < InstanceLinkBus::numSlots; }
    int getSlot() const noexcept { return slot; }

    // The switch and its slot byte. Switching on from off first raises the lag to the peers'.
    void setSwitch (bool on, double sampleRate) noexcept;
    int countLinkedPeers() const noexcept;
    int defaultLag() const noexcept { return linkLatency::defaultLag (maxBlock.load (std::memory_order_relaxed)); }
    // max(start, each linked peer's lag capped at 64) over the peers at exactly sampleRate that
    // have published a position.
    int maxPeerLag (int start, double sampleRate) const noexcept;
    // The caller holds its link lock: recomputes the pending link latency and returns it.
    int refreshPendingLatency (bool aax, double sampleRate) noexcept;
    // Samples of lag the delay lines hold: max block + 16384.
    int linkDelayCapacity() const noexcept { return std::max (1, maxBlock.load (std::memory_order_relaxed)) + linkLatency::delayRoom; }

    // The processor's 50 ms watchdog, which sees resets while no audio callback arrives. True
    // when every readout should be emptied now (and the meter reset requested).
    bool watchdogTick (bool offline, bool meterActive, std::atomic<bool>& resetAllRequest) noexcept;

    // The switch and the lag (blocks of 512 samples) as the saved state carries them. The
    // processor holds both by reference (its keyLinkOn and linkLag): the message thread and
    // host threads write them, and so does this member's lag computation on the audio thread.
    std::atomic<bool>& switchFlag() noexcept { return switchOn; }
    std::atomic<int>& lagBlocks() noexcept { return lag; }

    // The processor's link lock is held: offline renders on some hosts keep a fixed lag.
    void setFixedLagMode (bool on) noexcept { fixedLagMode.store (on); }
    bool isFixedLagMode() const noexcept { return fixedLagMode.load(); }
    // The host's largest block (samples), which prepareToPlay learns before the latency.
    void setMaxBlock (int samples) noexcept { maxBlock.store (samples); }
    // The link latency (samples) of the last refreshPendingLatency; the engine's lag poll
    // applies it (a plain read on the audio thread).
    int getPendingLatency() const noexcept { return pendingLatency.load (std::memory_order_relaxed); }

    // Readouts for the processor and the editor: linked peers (0 while switched off), a peer
    // at another sample rate, the editor's flags (lit, waiting for peers while stopped,
    // deciding with a group) and the group's loudness readouts.
    int getPeerCount() const noexcept { return peerCount.load(); }
    bool hasRateMismatch() const noexcept { return rateMismatch.load(); }
    bool isLit() const noexcept { return statusLit.load(); }
    bool isWaiting() const noexcept { return statusWaiting.load(); }
    bool isDeciding() const noexcept { return statusDeciding.load(); }
    float getGroupIntegratedLufs() const noexcept { return groupIntegratedLufs.load (std::memory_order_relaxed); }
    float getGroupLoudnessRange() const noexcept { return groupLoudnessRange.load (std::memory_order_relaxed); }
    float getGroupTruePeakMaxDb() const noexcept { return groupTruePeakMaxDb.load (std::memory_order_relaxed); }

    //==============================================================================================
    // Audio thread

    // The link latency (samples) that the chunks apply, which the engine's lag poll moves.
    int getAppliedLatency() const noexcept { return lagState.appliedLatency; }
    // A lag reset: the next start of a lag needs no fade-in.
    void skipNextLagFade() noexcept { lagState.skipFade = true; }
    // The lag poll's step at the start of each chunk: the chunk applies `latency` samples.
    // When that changes the applied latency, a lag change may not start another for a second
    // (sampleRate samples); the caller moves its delay lines from `from` with the fade-in
    // unless `skipFade`.
    struct LatencyChange
    {
        bool changed = false;
        int from = 0; // samples
        bool skipFade = false;
    };
    LatencyChange applyLatency (int latency, double sampleRate) noexcept
    {
        const LatencyChange change { latency != lagState.appliedLatency, lagState.appliedLatency, lagState.skipFade };
        lagState.skipFade = false;
        if (change.changed)
        {
            lagState.appliedLatency = latency;
            lagState.hold = (int) sampleRate;
        }
        return change;
    }

    // Once per chunk, before the sky steps. resetAllRequest: the reset-all request, taken here.
    Outcome decide (const Chunk&, std::atomic<bool>& resetAllRequest) noexcept;
    // Once per chunk after the sky steps: a record for every block that starts in the chunk,
    // then the slot's lag fields and end position. Only while the decision is active.
    void publish (const Chunk&, const Measurements&, const LinkDecision&) noexcept;
    // Once per chunk: the slot's linked byte, the peer count and the rate-mismatch flag.
    void updatePeers (double sampleRate) noexcept;
    // A chunk that did not run the limiter: no group state, no position on the bus.
    void clearSlot() noexcept;
    // A host-bypassed block: unlinked on the bus until the next processed chunk; heartbeat.
    void noteBypassedBlock() noexcept;

    float readGroupReference (std::int64_t step) const noexcept { return ring.read (step, groupOutput); }
    // Group integrator, true peak and readouts back to empty.
    void resetGroupReadouts() noexcept;
    // Any thread: only the three group readouts (the integrator is the audio thread's).
    void storeEmptyGroupReadouts() noexcept;

    bool isGroupStateValid() const noexcept { return groupStateValid; }
    float getGroupOutput() const noexcept { return groupOutput; }
    const GroupReferenceRing& getRing() const noexcept { return ring; }

private:
    struct PeerTrack
    {
        std::int64_t lastEnd = noLinkPosition;
        std::int64_t changeTime = noLinkPosition;
        std::int64_t pendingBlock = noLinkPosition;
        int behind = 0;
        int generation = 0;
    };

    LinkSlot& ownSlot() const noexcept { return bus->slots[(size_t) slot]; }
    bool otherSlotLinked() const noexcept { return countLinkedPeers() > 0; }
    LinkGroupStats statsFor (std::int64_t block, double rate) const noexcept;

    void clearDecisionState() noexcept;
    // True when the bus's join counter moved since this member last looked (learnt on the
    // first look).
    bool takeJoinCounterChange() noexcept;
    void forgetOwnRecords() noexcept;
    void clearPendingPeers() noexcept;
    int computeLinkLag (std::int64_t t, int n, double rate) noexcept;
    void trackJoiningPeers (const LinkGroupStats&, std::int64_t decided, std::int64_t current, int lagBlocks, double rate) noexcept;
    void adoptOrStartGroupState (const LinkGroupStats&, std::int64_t decided, double rate) noexcept;
    void renderGroupSkyReference (const LinkGroupStats&, std::int64_t block, double rate) noexcept;
    // Renders the block from its records, or holds the reference through a block no member
    // published; true when rendered.
    bool renderOrHoldBlock (const LinkGroupStats&, std::int64_t block, double rate) noexcept;
    void holdGroupReference (std::int64_t block) noexcept;
    void accumulateGroupLoudness (const LinkGroupStats&, std::int64_t block, const Chunk&, Outcome&) noexcept;
    void writeLoudnessRecords (const Chunk&) noexcept;
    void takeResetAll (const Chunk&, std::atomic<bool>& request, Outcome&) noexcept;
    void restartFadeOnChange (bool active, int count, bool meterActive, Outcome&) noexcept;
    void storeStatusFlags (bool meterActive, bool decided) noexcept;

    // Shared with the processor's threads and the editor (see the accessors above).
    std::atomic<bool> switchOn { false };
    std::atomic<int> lag { LinkSlot::lagAfterClaim }; // blocks
    std::atomic<int> pendingLatency { 0 };            // samples; under the processor's link lock
    std::atomic<bool> fixedLagMode { false };         // under the processor's link lock
    std::atomic<int> maxBlock { 0 };                  // samples
    std::atomic<int> heartbeat { 0 };                 // every decision and every bypassed block
    std::atomic<int> peerCount { 0 };
    std::atomic<bool> rateMismatch { false };
    std::atomic<bool> statusLit { false };
    std::atomic<bool> statusWaiting { false };
    std::atomic<bool> statusDeciding { false };
    std::atomic<float> groupIntegratedLufs { -140.0f };
    std::atomic<float> groupLoudnessRange { 0.0f };
    std::atomic<float> groupTruePeakMaxDb { -140.0f };

    // The lag that the chunk applies (audio thread).
    struct LagState
    {
        int appliedLatency = 0; // samples
        int hold = 0;           // samples before a lag change may start another
        bool skipFade = true;   // the next lag start needs no fade-in
    };
    LagState lagState;

    SkyReferenceSmoother& smoother;
    std::shared_ptr<InstanceLinkBus> bus;
    int slot = -1;
    int stepSamples = 0;

    // Join counter as last seen (audio thread and watchdog).
    std::atomic<int> joinSeen { 0 };
    std::atomic<bool> joinSeenValid { false };
    // Watchdog (timer thread).
    int watchdogHeartbeat = 0;
    int idleTicks = 0;

    // Decision state (audio thread).
    std::int64_t lastChunkStart = noLinkPosition;
    std::int64_t lastChunkEnd = noLinkPosition;
    bool groupStateValid = false;
    std::int64_t lastRendered = noLinkPosition;
    float groupOutput = 0.0f;
    GroupReferenceRing ring;
    std::array<PeerTrack, InstanceLinkBus::numSlots> peers {};
    int latePeerLag = 0;
    std::int64_t holdOffTime = noLinkPosition;
    std::int64_t groupWaitTime = noLinkPosition;
    bool joining = false;
    bool forceFade = false;
    bool previousDecided = false;
    int previousCount = 0;
    int previousLatency = 0;
    int fixedLag = linkLatency::maximumDefaultLag;
    bool previousFixedLagMode = false;
    bool decidingWhenActive = false;
    bool meterWasActive = false;
    std::int64_t previousPosition = 0;
    bool previousTimelineValid = false;

    // Group loudness (audio thread).
    LoudnessIntegrator groupLoudness;
    std::int64_t nextLoudnessBlock = -1;
    float groupTruePeakDb = -140.0f;
};
