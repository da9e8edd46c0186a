#pragma once

#include "engine/EngineHost.h"
#include "engine/SignalEngine.h"
#include "processor/ParameterCache.h"
#include "processor/ParameterTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class InstanceLinkBus;

// The processor object that the host creates for each insert: one stereo input and one
// stereo output bus, the parameters in a value-tree state, and every per-instance state of the
// processor and the engine. Constructed and destroyed on the thread the host chooses (normally
// the message thread); several may be constructed at once.
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::MultiTimer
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
    // plus what Key Link adds.
    void updateLatency();

    // The meters' readouts for the editor and the offline tool: loudness, peaks, true peak,
    // correlation and the gain-reduction holds; and the limiter's own input levels and gain
    // reductions. Any thread; the values are atomics that the audio thread writes.
    const LoudnessMeter& getMeter() const noexcept { return engine.getMeter(); }
    const LimiterReadouts& getLimiterReadouts() const noexcept { return engine.getReadouts(); }

    // The start-up Default preset, at most once per instance. Message thread, or the
    // constructing thread outside AAX.
    void applyDefaultPresetOnce();
    bool hasTriedDefaultPreset() const noexcept { return defaultPresetApplied; }

    // True while neither an editor nor a restored state has recorded editor values.
    bool isFreshEditorState() const;

    // Hosts whose offline renders need a fixed Key Link lag (VST3 in Live, Reaper, Cubase,
    // Nuendo).
    static bool isFixedLagHost (WrapperType, const juce::PluginHostType&) noexcept;

    static constexpr int baseLatencySamples = 3;  // round (3.335925)
    static constexpr int linkTimerId = 9;

    // Fields that the engine, the editor and the state code use directly.
    std::atomic<bool> stateDirty { false };  // set by the editor, cleared by its host tick
    juce::CriticalSection stateLock;
    std::atomic<int> baselineGeneration { 0 };
    std::atomic<int> savedWindowWidth { 0 };  // editor width of the last restored state
    juce::String pendingMessage;               // under stateLock; taken by the first editor
    juce::String wrapperTypeName;
    juce::String osName;
    ParameterCache parameterCache;   // before the tree: the layout reads its defaults
    juce::StringArray parameterIds;  // before the tree: the layout fills it
    juce::AudioProcessorValueTreeState parameters;
    juce::AudioProcessorParameter* bypassParameter = nullptr;
    std::atomic<bool> meterRef51 { false };
    std::atomic<bool> meterRef51Allowed { false };
    std::shared_ptr<InstanceLinkBus> linkBus;
    int keyLinkSlot = -1;  // -1: no free slot, the instance runs unlinked
    bool fixedLagHost = false;

private:
    // Brings the cache up to the tree's values (host thread, while no audio runs).
    void refreshParameterCache();
    // The engine, told for this block whether the meters measure the 5.1 fold-down.
    SignalEngine& engineForBlock() noexcept;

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

    bool defaultPresetApplied = false;
    int lfeChannelCount = 0;  // LFE channels of the layout at the last prepare

    ProcessorEngineHost engineHost { *this };
    SignalEngine engine { parameterCache, engineHost };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
