#include "processor/PluginProcessor.h"
#include "processor/AaxDescription.h"
#include "processor/ChannelLayouts.h"
#include "engine/FoldDown51.h"
#include "engine/InstanceLinkBus.h"
#include "processor/ParameterTable.h"
#include "processor/ProcessStartup.h"
#include "processor/StringIds.h"

PluginProcessor::PluginProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier (ids::treeType), createParameterLayout()),
      linkBus (InstanceLinkBus::acquire())
{
    runOncePerProcessSteps();

    bypassParameter = parameters.getParameter (ids::bypass);

    for (const auto& id : parameterIds)
        if (id != ids::gainReduction)
            parameters.addParameterListener (id, this);

    bindSmootherBank();

    wrapperTypeName = getWrapperTypeDescription (wrapperType);
    osName = juce::SystemStats::getOperatingSystemName();
    fixedLagHost = isFixedLagHost (wrapperType, juce::PluginHostType());

    writeDefaultPresetIfMissing();

    // Under AAX the first editor applies the Default, once it knows the state is fresh.
    if (wrapperType != wrapperType_AAX)
        applyDefaultPresetOnce();

    setProcessingPrecision (doublePrecision);
    setLatencySamples (baseLatencySamples);

    keyLinkSlot = linkBus->claimKeyLinkSlot();
    engine.getKeyLink().attach (linkBus, keyLinkSlot);

    requestLv2HostValues();
}

PluginProcessor::~PluginProcessor()
{
    // Whatever thread destroys us: a timer tick, the slot seeding or the parameter tree's
    // flush that has begun on the message thread would meet members that are going, and
    // stopTimer or cancelPendingUpdate cannot wait for one. Held until the last base is gone.
    holdMessageThread();

    stopTimer (linkTimerId);
    session.cancelPendingSeeding();

    engine.getKeyLink().detach();
    linkBus->releaseKeyLinkSlot (keyLinkSlot);
    keyLinkSlot = -1;

    for (const auto& id : parameterIds)
        parameters.removeParameterListener (id, this);
}

const juce::String PluginProcessor::getName() const { return ids::productName; }

bool PluginProcessor::isFixedLagHost (WrapperType type, const juce::PluginHostType& host) noexcept
{
    return type == wrapperType_VST3
           && (host.isAbletonLive() || host.isReaper() || host.isCubase() || host.isNuendo());
}

std::atomic<float>* PluginProcessor::plainCacheSlotFor (const juce::String& parameterID) noexcept
{
    if (const auto* row = findParameterRow (parameterID); row != nullptr && row->listenerStoresValue)
        return &(parameterCache.*row->cacheSlot);
    return nullptr;
}

void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (auto* slot = plainCacheSlotFor (parameterID))
    {
        slot->exchange (newValue);
        return;
    }

    if (parameterID != ids::match)
        return;

    // The cache holds exactly 1 only while a capture holds, whatever value the host sent.
    if (newValue > 0.5f)
    {
        const bool held = captureMatch();
        parameterCache.cachedMatch.exchange (held ? 1.0f : 0.0f);

        // A failed capture leaves Match on with nothing held, for timer 9 to switch off; a
        // new match supersedes any loss reported before it.
        matchGone.store (! held);
    }
    else
    {
        clearMatch();
        parameterCache.cachedMatch.exchange (0.0f);
    }
}

// The editor lives in the layer above; the plug-in's entry point (plugin/PluginEntry.cpp)
// creates a processor that supplies it. A bare processor (tools, tests) has none.
juce::AudioProcessorEditor* PluginProcessor::createEditor() { return nullptr; }

// Binds each smoother lane to its parameter in the tree and that parameter's cache slot.
void PluginProcessor::bindSmootherBank()
{
    auto& bank = engine.getSmootherBank();
    for (const auto& row : parameterTable)
        if (row.smootherLane != smootherLanes::none)
            if (auto* parameter = parameters.getParameter (row.id))
                bank.bindLane (row.smootherLane, parameter->getNormalisableRange(), parameterCache.*row.cacheSlot);
}

bool PluginProcessor::captureMatch()
{
    // A failed capture leaves the match gains at 0; parameterChanged reports it as gone.
    return engine.getMeter().captureMatch();
}

void PluginProcessor::clearMatch()
{
    engine.getMeter().clearMatch();
}

void PluginProcessor::refreshParameterCache()
{
    // Match is left out: its cache value stands for a capture, which a prepare does not repeat.
    for (const auto& id : parameterIds)
        if (auto* slot = plainCacheSlotFor (id))
            if (auto* value = parameters.getRawParameterValue (id))
                slot->exchange (value->load());
}

void PluginProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    gainReductionTarget.setParameter (parameters.getParameter (ids::gainReduction));
    engine.setGainReductionTarget (audioThreadDrivesGainReduction() && gainReductionTarget.getParameter() != nullptr
                                       ? &gainReductionTarget
                                       : nullptr);

    refreshParameterCache();

    const auto layout = getBusCount (true) > 0 ? getChannelLayoutOfBus (true, 0) : juce::AudioChannelSet();
    updateMeterRef51Allowed (layout);

    preparedSampleRate.store (getSampleRate()); // as the host set it for this prepare

    // Key Link's lag and latency first: the engine's delay lines take the latency, and the
    // declick that ends the preparation lasts as long as it.
    auto& link = engine.getKeyLink();
    link.setMaxBlock (std::max (1, maximumBlockSize));
    {
        const juce::ScopedLock lock (linkLock);
        link.setFixedLagMode (fixedLagHost && isNonRealtime());
    }
    if (keyLinkOn.load())
        linkLag.store (link.maxPeerLag (std::max (linkLag.load(), link.defaultLag()), getSampleRate()));
    updateLatency();
    engine.prepare (sampleRate, maximumBlockSize, layout, getTotalNumInputChannels());
    lfeChannelCount.store ((int) engine.getChannelInfo().lfeChannels.size());

    startTimer (linkTimerId, 50);
}

void PluginProcessor::releaseResources()
{
    engine.release();
}

void PluginProcessor::reset()
{
    engine.requestReset();
}

SignalEngine& PluginProcessor::engineForBlock() noexcept
{
    if (snapRequested.exchange (false))
        engine.getSmootherBank().requestSnap();
    if (gainReductionResendRequested.exchange (false))
        engine.resendGainReduction();
    // The meters measure the 5.1 fold-down only while it runs and the layout allows it.
    engine.setFoldDownRequested (meterRef51.load (std::memory_order_relaxed)
                                 && meterRef51Allowed.load (std::memory_order_relaxed));
    return engine;
}

void PluginProcessor::publishBlockReadouts() noexcept
{
    const auto& meter = engine.getMeter();
    sustainedGainReductionDb.store (meter.getSustainedGainReductionDb(), std::memory_order_relaxed);
    peakGainReductionDb.store (meter.getPeakGainReductionDb(), std::memory_order_relaxed);
    // A switch of the meters' reference dropped the match; timer 9 switches Match off.
    if (meter.isMatchInvalidated())
    {
        engine.getMeter().clearMatchInvalidated();
        matchGone.store (true);
    }
    publishEditorReadouts();
}

void PluginProcessor::processBlock (juce::AudioBuffer<double>& b, juce::MidiBuffer& m) noexcept
{
    engineForBlock().processBlock (b, m);
    publishBlockReadouts();
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) noexcept
{
    engineForBlock().processBlock (b, m);
    publishBlockReadouts();
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>& b, juce::MidiBuffer& m) noexcept
{
    engineForBlock().processBlockBypassed (b, m);
    publishBlockReadouts();
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) noexcept
{
    engineForBlock().processBlockBypassed (b, m);
    publishBlockReadouts();
}

PluginProcessor::GainReductionReadouts PluginProcessor::getGainReductionReadouts() const noexcept
{
    return { sustainedGainReductionDb.load (std::memory_order_relaxed),
             peakGainReductionDb.load (std::memory_order_relaxed) };
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return channelLayouts::isSupported (layouts.getMainInputChannelSet(), layouts.getMainOutputChannelSet());
}

juce::int32 PluginProcessor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInput,
                                                             const juce::AudioChannelSet& mainOutput,
                                                             bool forAudioSuite) const
{
    return aaxPluginIdFor (mainInput, mainOutput, forAudioSuite);
}

juce::String PluginProcessor::getLayoutName() const
{
    const auto set = getBusCount (true) > 0 ? getChannelLayoutOfBus (true, 0) : juce::AudioChannelSet();
    return channelLayouts::nameOf (set, lfeChannelCount.load());
}
