#pragma once

#include "engine/SignalEngine.h"
#include "processor/MessageThreadHold.h"
#include "processor/ParameterCache.h"
#include "processor/ParameterTexts.h"
#include "processor/ParameterValues.h"
#include "processor/PresetSession.h"
#include "processor/PresetSnapshot.h"
#include "processor/ProcessorEngineHost.h"
#include "processor/VUDGainReductionExtension.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class InstanceLinkBus;

// The processor object that the host creates for each insert: one stereo input and one
// stereo output bus, the parameters in a value-tree state, and every per-instance state of the
// processor and the engine. Constructed and destroyed on the thread the host chooses (normally
// the message thread); several may be constructed at once.
//
// JUCE 7.0.5's VST3 wrapper finds client extensions by casting the processor, so the processor
// is a juce::VST3ClientExtensions that answers for its gain-reduction extension.
//
// Which preset is applied and where it came from (the A/B slots, the loaded-preset record, the
// Back point, the baseline, the slot seeding) is its preset session's (processor/PresetSession.h);
// the processor owns the session and the state lock it takes, and keeps the session's
// operations that belong to its own interface as forwarders.
//
// The message thread runs the processor's timers and its deferred slot seeding; destruction on
// any thread first parks that thread (MessageThreadHold, the first base, so released last).
class PluginProcessor : private MessageThreadHold,
                        public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::MultiTimer,
                        public juce::VST3ClientExtensions
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) noexcept override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) noexcept override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) noexcept override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) noexcept override;
    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }
    bool isBusesLayoutSupported (const BusesLayout&) const override;
    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInput,
                                                const juce::AudioChannelSet& mainOutput,
                                                bool forAudioSuite) const override;

    // Short name of the current input layout ("STEREO", "7.1.4", "-", or "<n-k>.<k> (<n>ch)").
    // Message thread.
    juce::String getLayoutName() const;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Writes the parameter cache. Any thread (host automation, message, audio); newValue is in
    // the parameter's own units.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // Timer 9 (50 ms, started by prepareToPlay): Key Link watchdog, latency, host gain reduction.
    void timerCallback (int timerID) override;

    // Reports the engine's latency to the host when it changed: the oversampler's 3 samples
    // plus what Key Link adds. Takes linkLock; any thread but the audio thread.
    void updateLatency();

    // The meters' readouts for the editor and the offline tool: loudness, peaks, true peak,
    // correlation and the gain-reduction holds; and the limiter's own input levels and gain
    // reductions. Any thread; the values are atomics that the audio thread writes.
    const LoudnessMeter& getMeter() const noexcept { return engine.getMeter(); }
    const LimiterReadouts& getLimiterReadouts() const noexcept { return engine.getReadouts(); }
    // The same extension object on every call; it lives as long as the processor.
    VUDGainReductionExtension* getVST3ClientExtensions() noexcept { return &gainReductionExtension; }

    // juce::VST3ClientExtensions, all answered by the extension object.
    int32_t queryIEditController (const Steinberg::TUID interfaceId, void** obj) override
    {
        return gainReductionExtension.queryIEditController (interfaceId, obj);
    }
    int32_t queryIAudioProcessor (const Steinberg::TUID interfaceId, void** obj) override
    {
        return gainReductionExtension.queryIAudioProcessor (interfaceId, obj);
    }
    void setIComponentHandler (Steinberg::FUnknown* handler) override { gainReductionExtension.setIComponentHandler (handler); }
    void setIHostApplication (Steinberg::FUnknown* host) override { gainReductionExtension.setIHostApplication (host); }
    bool getPluginHasMainInput() const override { return gainReductionExtension.getPluginHasMainInput(); }

    // True while neither an editor nor a restored state has recorded editor values.
    bool isFreshEditorState() const;

    static constexpr int baseLatencySamples = Oversampler8x::chainLatencySamples;
    static constexpr int linkTimerId = 9;

    // Fields that the editor uses directly.
    std::atomic<bool> stateDirty { false }; // set by the editor, cleared by its host tick
    juce::CriticalSection stateLock;
    std::atomic<int> baselineGeneration { 0 };
    std::atomic<int> savedWindowWidth { 0 };            // editor width of the last restored state
    std::atomic<bool> browserShowsFavourites { false }; // a browser closed in Favorites reopens there
    juce::String pendingMessage;                        // under stateLock; taken by the first editor
    juce::String wrapperTypeName;
    juce::String osName;
    ParameterCache parameterCache; // before the tree: the layout reads its defaults

private:
    // Declared here, among the public fields, because it must exist before the tree: the
    // layout fills it.
    juce::StringArray parameterIds;

public:
    juce::AudioProcessorValueTreeState parameters;
    std::atomic<bool> meterRef51Allowed { false }; // the layout can fold down to 5.1

    //==============================================================================================
    // Saved state, the current settings as a whole and the 5.1 reference. Operations that take
    // stateLock say so; stateLock is recursive, so they may be called with it held. Parameters
    // are never set with stateLock held, except by a restore.

    // The EXTRA store: "EXTRA" children (id, value) of the parameter tree; keys and types
    // compare ignoring case. Each takes stateLock. Message thread, construction, or a restore.
    juce::String getExtra (const juce::String& key) const; // empty when there is none
    void setExtra (const juce::var& value, const juce::String& key, const juce::String& type);
    juce::var getExtraValueObject (const juce::String& key, const juce::String& type) const; // "-1" when none

    // In a copy of the tree: the Match entry's value becomes 0, so Match is always saved off.
    static void resetMatchInSavedState (juce::ValueTree& tree);

    // Every parameter that the tree knows (non-preset ones included), in its own units. Any
    // thread.
    ParameterValues snapshotParameters() const;

    // The current settings as a preset: every preset parameter (bypass included) and the
    // extra-state EXTRA values; mode labels stripped from name and note. Takes stateLock.
    PresetSnapshot makePresetFromCurrentState (const juce::String& name, const juce::String& note) const;
    // The same without bypass, name, note and extras: what an A/B slot holds.
    PresetSnapshot captureSlotState() const;

    // Sets each preset parameter of the snapshot whose value differs (one begin/end gesture
    // each, in ID order; bypass only when the snapshot has it), then asks the engine to snap
    // and marks a held match as gone: on the message thread Match goes off at once (one
    // gesture), elsewhere timer 9 switches it off. stateLock not held.
    void applyPresetValues (const PresetSnapshot&);

    //==============================================================================================
    // The preset session, and the A/B slots it keeps. Message thread unless its operations
    // say otherwise.
    PresetSession& presetSession() noexcept { return session; }
    const PresetSession& presetSession() const noexcept { return session; }
    ABSlotStore& abSlots() noexcept { return session.abSlots(); }
    using SlotSeeder = PresetSession::SlotSeeder;

    // The session's operations that are the processor's own, forwarded (see PresetSession).
    void applyDefaultPresetOnce() { session.applyDefaultPresetOnce(); }
    void applyGrStripRangeExtra (const PresetSnapshot& snapshot) { session.applyGrStripRangeExtra (snapshot); }
    void applyPresetWithDefaults (const PresetSnapshot& snapshot, const juce::String& name)
    {
        session.applyPresetWithDefaults (snapshot, name);
    }
    void captureBackPoint() { session.captureBackPoint(); }
    bool restoreBackPoint() { return session.restoreBackPoint(); }
    void clearBackPoint() { session.clearBackPoint(); }
    void setLoadedPreset (const juce::String& path, const juce::String& name) { session.setLoadedPreset (path, name); }
    void setLoadedPresetIdentity (const juce::String& path, const juce::String& name, juce::int64 fileTimeMs)
    {
        session.setLoadedPresetIdentity (path, name, fileTimeMs);
    }
    juce::String getLoadedPresetPath() const { return session.getLoadedPresetPath(); }
    juce::String getLoadedPresetName() const { return session.getLoadedPresetName(); }
    juce::int64 getLoadedPresetTime() const { return session.getLoadedPresetTime(); }
    PresetRef getLoadedPresetInfo() const { return session.getLoadedPresetInfo(); }
    void clearLoadedPreset() { session.clearLoadedPreset(); }
    void setRememberedPreset (const juce::String& path, const juce::String& name) { session.setRememberedPreset (path, name); }
    juce::String getRememberedPresetPath() const { return session.getRememberedPresetPath(); }
    void presetPathGone (const juce::String& path) { session.presetPathGone (path); }
    void presetPathMoved (const juce::String& oldPath, const juce::String& newPath)
    {
        session.presetPathMoved (oldPath, newPath);
    }
    ParameterValues getBaselineValues() const { return session.getBaselineValues(); }
    void updateBaselineIfChanged (const ParameterValues& values, int generation)
    {
        session.updateBaselineIfChanged (values, generation);
    }
    void copySlotBaseline() { session.copySlotBaseline(); }
    void seedSlots (const juce::String& name, const ParameterValues& baseline, const ParameterValues& priorValues)
    {
        session.seedSlots (name, baseline, priorValues);
    }

    //==============================================================================================
    // The 5.1 reference. The EXTRA "qm_v19_meterref_5_1" keeps what the user asked for; the
    // reference runs (meterRef51) while that request stands and the layout allows it.
    // setMeterRef51 stores the request and returns false when `on` cannot run on this layout.
    // Message thread.
    bool setMeterRef51 (bool on);
    bool getMeterRef51Request() const;

    // The Key Link switch as the editor and the saved state set it: the lag, the slot, the
    // EXTRA entry and the latency (at once on the message thread, else by timer 9).
    void setKeyLink (bool on);
    bool isKeyLinkOn() const noexcept { return keyLinkOn.load(); } // the switch as it stands; any thread
    // The engine's Key Link state: peers, status flags, group readouts.
    const KeyLinkMember& getKeyLink() const noexcept { return engine.getKeyLink(); }

    //==============================================================================================
    // Services for the editor (processor/EditorServices.cpp). Message thread unless noted; the
    // readouts behind them are atomics that the audio thread writes.

    // The sky reference's level-follower time constant in seconds: a non-finite value counts as
    // the default 1 s (a hand-edited "nan" in the preferences never reaches the audio path),
    // then clamped to 0.3..3; the audio thread takes it at its next chunk. getSkyTau: the
    // setting as it was last set, in that form (1 s until then).
    void setSkyTau (float seconds) noexcept;
    float getSkyTau() const noexcept { return skyTauSeconds.load (std::memory_order_relaxed); }

    // One sample for the gain-reduction strip, both in negative dB: the stabilising (sky)
    // reduction, and it together with the fast reduction since the last take. The fast peak
    // is taken by an exchange, so each take sees what came after the previous one; (0, 0)
    // while bypassed (the peak is taken all the same).
    struct GRStripSample
    {
        float stabilisedDb = 0.0f;
        float totalDb = 0.0f;
    };
    GRStripSample takeGRStripSample() noexcept;

    // The tempo (BPM) the host's play head gave for the last block; 0 when it gave none.
    std::atomic<double> hostTempo { 0.0 };
    // True while the fast gain reduction of some block in the last half second exceeded 1.5 dB.
    std::atomic<bool> gainReductionHoldActive { false };

    // Key Link status for the editor: the group readouts are shown (the instance decides with a
    // group, or holds the group's figures while stopped), held (stopped, figures kept), and
    // the instance pools its decision with the group.
    bool isGroupShown() const noexcept { return getKeyLink().isLit(); }
    bool isGroupHeld() const noexcept { return getKeyLink().isWaiting(); }
    bool isPooling() const noexcept { return getKeyLink().isDeciding(); }

    // The editor's gain-reduction strip range in whole dB (-100..-1; -4 when none is valid).
    int getGrStripRange() const;

    // Meter resets from the loudness panel and the input meter. A MeterResetTarget value;
    // MeterResetTarget::all raises the reset-all request that the audio thread serves (the
    // whole Key Link group resets with it). False for a value that names no statistic.
    bool resetMeterReadout (int target) noexcept;
    void resetInputPeak (bool right) noexcept;

protected:
    // A class derived from this one calls it first in its own destructor, so that its own part
    // also goes while the message thread is parked.
    using MessageThreadHold::holdMessageThread;

private:
    friend struct PluginProcessorTestAccess; // tests/processor/support: state the tests check

    // Hosts whose offline renders need a fixed Key Link lag (VST3 in Live, Reaper, Cubase,
    // Nuendo).
    static bool isFixedLagHost (WrapperType, const juce::PluginHostType&) noexcept;

    // The sample rate Key Link's lags are reckoned at: the last prepare's, else the framework's.
    // Any thread (the framework's own field is written by the host's thread unguarded, while
    // timer 9 reads the rate on the message thread).
    double linkSampleRate() const noexcept;
    // Stores the gain reduction that VST3 hosts read: 0 while Bypass is on, else the sustained plus
    // the peak gain-reduction readout, 0..35 dB. Message thread (timer 9).
    void refreshHostGainReduction() noexcept;
    // Only under VST3 does the audio thread drive the host's gain-reduction readout parameter;
    // under every other wrapper timer 9 does.
    bool audioThreadDrivesGainReduction() const noexcept { return wrapperType == wrapperType_VST3; }

    // The meters' gain-reduction readouts in dB, positive values are reduction. Any thread.
    struct GainReductionReadouts
    {
        float sustainedDb = 0.0f;
        float peakDb = 0.0f;
    };
    GainReductionReadouts getGainReductionReadouts() const noexcept;

    // The 5.1 reference's request applied where the layout allows it (meterRef51).
    void applyMeterRef51Request();
    // prepareToPlay's step: whether the main input layout can fold down to 5.1, then the request.
    void updateMeterRef51Allowed (const juce::AudioChannelSet& mainInputLayout);

    // Timer 9's step (and applyPresetValues' on the message thread): when the held match is
    // gone and Match is still on, switch it off (one gesture) so that the host never shows
    // Match on with nothing held. Message thread.
    void turnMatchOffWhenGone();

    // Under the LV2 wrapper only, every parameter's current value is notified once more, so that
    // the host learns the values it has no change notification for: requested by the constructor
    // and each accepted restore (any thread), served by timer 9 on its second tick after the
    // request (message thread).
    void requestLv2HostValues() noexcept;
    void tellLv2HostValuesWhenDue();

    // MeterResetTarget::all: the reset-all request that the audio thread serves.
    void requestMeterResetAll() noexcept { engine.requestResetAll(); }

    // Brings the cache up to the tree's values (host thread, while no audio runs).
    void refreshParameterCache();
    // Audio thread, around each block: the engine takes the requests raised for it and learns
    // whether the meters measure the 5.1 fold-down; afterwards the gain-reduction readouts and
    // a dropped match are published.
    SignalEngine& engineForBlock() noexcept;
    void publishBlockReadouts() noexcept;
    // Audio thread, after each block: the host tempo and the gain-reduction hold.
    void publishEditorReadouts() noexcept;
    int gainReductionHoldSamples = 0; // audio thread only

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout&, const juce::String& id,
                            const juce::String& name, std::atomic<float>* cacheSlot, float minimum, float maximum,
                            float step, float skew, ValueToText valueToText, TextToValue textToValue);
    void addBoolParameter (juce::AudioProcessorValueTreeState::ParameterLayout&, const juce::String& id,
                           const juce::String& name, std::atomic<float>* cacheSlot, ValueToText valueToText,
                           TextToValue textToValue);

    // The cache slot that parameterChanged stores a parameter into; none for Match and the rest.
    std::atomic<float>* plainCacheSlotFor (const juce::String& parameterID) noexcept;

    void bindSmootherBank();
    void writeDefaultPresetIfMissing();
    bool captureMatch();
    void clearMatch();

    VUDGainReductionExtension gainReductionExtension;
    juce::AudioProcessorParameter* bypassParameter = nullptr;

    // Gain-reduction readouts (dB) as the meters publish them; getGainReductionReadouts reads them.
    std::atomic<float> sustainedGainReductionDb { 0.0f };
    std::atomic<float> peakGainReductionDb { 0.0f };
    std::atomic<bool> meterRef51 { false }; // the 5.1 reference runs (setMeterRef51)

    // Requests to the engine, raised here and taken by exchange where the engine serves them:
    // snap the smoother bank to the parameter values (every preset application and restore);
    // send the host gain-reduction readout again (a restore); the held match is gone (a preset
    // application, a failed capture, a reference switch).
    std::atomic<bool> snapRequested { false };
    std::atomic<bool> gainReductionResendRequested { false };
    std::atomic<bool> matchGone { false };
    std::atomic<bool> latencyUpdateRequested { false }; // Key Link's latency, served by timer 9
    std::atomic<int> lv2HostValuesDue { 0 };            // timer ticks until the LV2 host is told; 0: none due

    // Saved state: the part of a restore that Key Link owns.
    void restoreKeyLink();

    PresetSession session { *this, stateLock };
    bool stateRestored = false; // an accepted restore: the state is not fresh for the Default

    std::atomic<int> lfeChannelCount { 0 };         // LFE channels of the layout at the last prepare (host thread)
    std::atomic<double> preparedSampleRate { 0.0 }; // the framework's rate at the last prepare
    std::atomic<float> skyTauSeconds { 1.0f };      // setSkyTau's setting

    // Key Link's host side: the process's bus, this instance's slot in it (-1: no free slot, the
    // instance runs unlinked), whether the host's offline renders need a fixed lag, and the
    // lock that guards the lag's latency and the fixed-lag mode (never taken by the audio thread).
    std::shared_ptr<InstanceLinkBus> linkBus;
    int keyLinkSlot = -1;
    bool fixedLagHost = false;
    juce::CriticalSection linkLock;

    ProcessorEngineHost engineHost { *this };
    ParameterGainReductionTarget gainReductionTarget;
    SignalEngine engine { parameterCache, engineHost };

    // Key Link values that the saved state carries; the engine's link member owns them.
    std::atomic<bool>& keyLinkOn { engine.getKeyLink().switchFlag() };
    std::atomic<int>& linkLag { engine.getKeyLink().lagBlocks() }; // blocks of 512 samples

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
