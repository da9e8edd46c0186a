#include "editor/AbReference.h"

#include "processor/ParameterTexts.h"
#include "processor/StringIds.h"

ParameterValues captureReferenceValues (const juce::AudioProcessor& processor,
                                        juce::AudioProcessorValueTreeState& state)
{
    ParameterValues values;
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (auto* raw = state.getRawParameterValue (withId->paramID))
                values[withId->paramID] = raw->load();
    return values;
}

bool settingsDifferFromReference (juce::AudioProcessorValueTreeState& state, const ParameterValues& reference)
{
    for (const auto& [id, stored] : reference)
    {
        if (id == ids::bypass || isNonPresetParameter (id))
            continue;
        if (auto* raw = state.getRawParameterValue (id))
        {
            const auto live = raw->load();
            if (std::isnan (live) || std::isnan (stored) || live != stored)
                return true;
        }
    }
    return false;
}
