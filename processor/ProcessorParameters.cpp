// The parameter layout of PluginProcessor: IDs, names, ranges, defaults and text functions.
#include "processor/PluginProcessor.h"
#include "processor/StringIds.h"

namespace
{
constexpr float continuousStep = 0.1f;
constexpr float gainReductionStep = 0.001f;
constexpr int parameterVersion = 1;
constexpr int dumpInfoVersion = 2;

bool hostShowsGainReductionMeter (juce::AudioProcessor::WrapperType type)
{
    using P = juce::AudioProcessor;
    return type == P::wrapperType_AAX || type == P::wrapperType_VST3
        || type == P::wrapperType_AudioUnit || type == P::wrapperType_AudioUnitv3;
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    auto& cache = parameterCache;

    struct FloatRow
    {
        const juce::String& id;
        const char* name;
        std::atomic<float>* slot;
        float minimum, maximum;
        ValueToText toText;
    };

    // This order is the host's parameter order.
    const FloatRow rows[] = {
        { ids::gain, "Gain", &cache.cachedGain, -12.0f, 12.0f, decibelsToText },
        { ids::composure, "Composure", &cache.cachedComposure, 0.0f, 100.0f, valueToIntegerText },
        { ids::grip, "Grip", &cache.cachedGrip, 0.0f, 100.0f, valueToIntegerText },
        { ids::energy, "Energy", &cache.cachedEnergy, 0.0f, 100.0f, valueToIntegerText },
        { ids::foresight, "Foresight", &cache.cachedForesight, 0.0f, 100.0f, valueToIntegerText },
        { ids::ceiling, "Ceiling", &cache.cachedCeiling, -24.0f, 0.0f, decibelsToText },
        { ids::trim, "Trim", &cache.cachedTrim, -12.0f, 6.0f, decibelsToText },
    };

    for (const auto& row : rows)
        addFloatParameter (layout, row.id, row.name, row.slot, row.minimum, row.maximum, continuousStep, 1.0f,
                           row.toText, textToNumber);

    addBoolParameter (layout, ids::bypass, "Bypass", &cache.cachedBypass, boolToText, textToNumber);
    addBoolParameter (layout, ids::match, "Match", &cache.cachedMatch, boolToText, textToNumber);

    // Only these hosts show a gain-reduction meter; elsewhere the parameter does not exist.
    if (hostShowsGainReductionMeter (wrapperType))
        addFloatParameter (layout, ids::gainReduction, "Gain Reduction", &cache.cachedGainReduction, 0.0f, 1.0f,
                           gainReductionStep, 1.0f, nullptr, nullptr);

    // No cache slot and no listener: it only tells some hosts that the state changed.
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID (ids::dumpInfo, dumpInfoVersion),
                                                            "InfoDump", false));
    return layout;
}

void PluginProcessor::addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                         const juce::String& id, const juce::String& name,
                                         std::atomic<float>* cacheSlot, float minimum, float maximum, float step,
                                         float skew, ValueToText valueToText, TextToValue textToValue)
{
    parameterIds.add (id);

    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction (std::move (valueToText))
                          .withValueFromStringFunction (textToValue != nullptr
                                                            ? textToFiniteValue (std::move (textToValue), cacheSlot)
                                                            : nullptr);

    // A read-only meter for the host, with the framework's own texts.
    if (id == ids::gainReduction)
        attributes = juce::AudioParameterFloatAttributes()
                         .withLabel ({})
                         .withCategory (juce::AudioProcessorParameter::compressorLimiterGainReductionMeter)
                         .withAutomatable (false);

    const juce::NormalisableRange<float> range (minimum, maximum, step, skew, false);
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID (id, parameterVersion), name, range,
                                                             ParameterCache::load (*cacheSlot), attributes));
}

void PluginProcessor::addBoolParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                        const juce::String& id, const juce::String& name,
                                        std::atomic<float>* cacheSlot, ValueToText valueToText,
                                        TextToValue textToValue)
{
    auto boolToString = [valueToText] (bool value, int maximumLength)
    { return valueToText (value ? 1.0f : 0.0f, maximumLength); };

    // A NaN result counts as on, as does any other value that is not exactly 0.
    auto stringToBool = [reader = textToBool (valueToText, std::move (textToValue))] (const juce::String& text)
    { return reader (text) != 0.0f; };

    parameterIds.add (id);

    const bool defaultValue = ParameterCache::load (*cacheSlot) != 0.0f;
    layout.add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID (id, parameterVersion), name, defaultValue,
        juce::AudioParameterBoolAttributes()
            .withStringFromValueFunction (std::move (boolToString))
            .withValueFromStringFunction (std::move (stringToBool))));
}
