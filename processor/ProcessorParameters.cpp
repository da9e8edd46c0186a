// The parameter layout of PluginProcessor, built from the parameter table, with the text
// functions of each unit.
#include "processor/PluginProcessor.h"
#include "processor/ParameterTable.h"
#include "processor/StringIds.h"

namespace
{
constexpr int parameterVersion = 1;
constexpr int dumpInfoVersion = 2;

bool hostShowsGainReductionMeter (juce::AudioProcessor::WrapperType type)
{
    using P = juce::AudioProcessor;
    return type == P::wrapperType_AAX || type == P::wrapperType_VST3
           || type == P::wrapperType_AudioUnit || type == P::wrapperType_AudioUnitv3;
}

ValueToText textFor (ParameterUnit unit)
{
    switch (unit)
    {
        case ParameterUnit::decibels: return decibelsToText;
        case ParameterUnit::amount: return valueToIntegerText;
        case ParameterUnit::onOff: return boolToText;
        case ParameterUnit::meter: break;
    }
    return nullptr;
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // The table's order is the host's parameter order.
    for (const auto& row : parameterTable)
    {
        auto* slot = &(parameterCache.*row.cacheSlot);
        if (row.unit == ParameterUnit::meter)
        {
            // Only these hosts show a gain-reduction meter; elsewhere the parameter does not exist.
            if (hostShowsGainReductionMeter (wrapperType))
                addFloatParameter (layout, row.id, row.name, slot, row.minimum, row.maximum, row.step, 1.0f, nullptr,
                                   nullptr);
        }
        else if (row.isSwitch())
        {
            addBoolParameter (layout, row.id, row.name, slot, textFor (row.unit), textToNumber);
        }
        else
        {
            addFloatParameter (layout, row.id, row.name, slot, row.minimum, row.maximum, row.step, 1.0f,
                               textFor (row.unit), textToNumber);
        }
    }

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
    auto boolToString = [valueToText] (bool value, int maximumLength) { return valueToText (value ? 1.0f : 0.0f, maximumLength); };

    // A NaN result counts as on, as does any other value that is not exactly 0.
    auto stringToBool = [reader = textToBool (valueToText, std::move (textToValue))] (const juce::String& text) { return reader (text) != 0.0f; };

    parameterIds.add (id);

    const bool defaultValue = ParameterCache::load (*cacheSlot) != 0.0f;
    layout.add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID (id, parameterVersion), name, defaultValue,
        juce::AudioParameterBoolAttributes()
            .withStringFromValueFunction (std::move (boolToString))
            .withValueFromStringFunction (std::move (stringToBool))));
}
