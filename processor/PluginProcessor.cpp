#include "processor/PluginProcessor.h"
#include "processor/AaxDescription.h"
#include "processor/ChannelLayouts.h"
#include "editor/PluginEditor.h"
#include "engine/InstanceLinkBus.h"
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
}

PluginProcessor::~PluginProcessor()
{
    // A timer tick must not meet members that are already gone, whatever thread destroys us.
    stopTimer (linkTimerId);
    slotSeeder.cancelPendingUpdate();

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
    auto& cache = parameterCache;

    if (parameterID == ids::gain) return &cache.cachedGain;
    if (parameterID == ids::composure) return &cache.cachedComposure;
    if (parameterID == ids::grip) return &cache.cachedGrip;
    if (parameterID == ids::energy) return &cache.cachedEnergy;
    if (parameterID == ids::foresight) return &cache.cachedForesight;
    if (parameterID == ids::ceiling) return &cache.cachedCeiling;
    if (parameterID == ids::trim) return &cache.cachedTrim;
    if (parameterID == ids::bypass) return &cache.cachedBypass;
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

juce::AudioProcessorEditor* PluginProcessor::createEditor() { return new PluginEditor (*this); }

void PluginProcessor::bindSmootherBank()
{
    // STUB: filled in with the smoother bank: lanes 0..6 bound to Gain, Trim, Composure, Grip,
    // Energy, Foresight and Ceiling and their cache slots.
}

bool PluginProcessor::captureMatch()
{
    // STUB: filled in with the meters: the loudness meter captures the match difference. A
    // failed capture zeroes the match gains and raises the meter's match-invalidated flag.
    return false;
}

void PluginProcessor::clearMatch()
{
    // STUB: filled in with the meters: match gains and drift reference to 0.
}

// STUB: the audio path forwards these to the engine. Until then audio passes through.
void PluginProcessor::prepareToPlay (double, int) {}
void PluginProcessor::releaseResources() {}
void PluginProcessor::reset() {}
void PluginProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) noexcept {}
void PluginProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) noexcept {}
void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) noexcept {}
void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) noexcept {}

void PluginProcessor::timerCallback (int timerID)
{
    if (timerID != linkTimerId)
        return;

    // STUB: filled in with Key Link: the watchdog and the latency update come first.
    refreshHostGainReduction();
}

void PluginProcessor::refreshHostGainReduction() noexcept
{
    const bool bypassed = ParameterCache::load (parameterCache.cachedBypass) > 0.5f;
    const auto readouts = getGainReductionReadouts();
    gainReductionExtension.setGainReductionDb (
        VUDGainReductionExtension::hostValueDb (bypassed, readouts.sustainedDb, readouts.peakDb));
}

PluginProcessor::GainReductionReadouts PluginProcessor::getGainReductionReadouts() const noexcept
{
    return { sustainedGainReductionDb.load (std::memory_order_relaxed),
             peakGainReductionDb.load (std::memory_order_relaxed) };
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new PluginProcessor(); }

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
    return channelLayouts::nameOf (set, lfeChannelCount);
}
