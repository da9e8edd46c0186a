#pragma once

#include "processor/ParameterCache.h"
#include "processor/ParameterTexts.h"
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
class PluginProcessor : public juce::AudioProcessor,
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

    // Stores the gain reduction that VST3 hosts read: 0 while Bypass is on, else the sustained plus
    // the peak gain-reduction readout, 0..35 dB. Message thread (timer 9).
    void refreshHostGainReduction() noexcept;

    // The meters' gain-reduction readouts in dB, positive values are reduction. Any thread.
    struct GainReductionReadouts
    {
        float sustainedDb = 0.0f;
        float peakDb = 0.0f;
    };
    GainReductionReadouts getGainReductionReadouts() const noexcept;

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
    // Gain-reduction readouts (dB) as the meters publish them; getGainReductionReadouts reads them.
    std::atomic<float> sustainedGainReductionDb { 0.0f };
    std::atomic<float> peakGainReductionDb { 0.0f };
    std::atomic<bool> meterRef51 { false };
    std::atomic<bool> meterRef51Allowed { false };
    std::shared_ptr<InstanceLinkBus> linkBus;
    int keyLinkSlot = -1;  // -1: no free slot, the instance runs unlinked
    bool fixedLagHost = false;

private:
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
    bool defaultPresetApplied = false;
    int lfeChannelCount = 0;  // LFE channels of the layout at the last prepare

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
