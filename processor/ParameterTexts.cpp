#include "processor/ParameterTexts.h"
#include "processor/StringIds.h"

#include <cmath>

juce::String decibelsToText (float value, int)
{
    auto x = (double) value;

    // Near-zero values read as "0.0 dB"; the asymmetric bounds are kept as they are.
    if (x > -0.00001 && x < 0.000001)
        x = 0.0;

    return juce::String (x, 1) + " dB";
}

juce::String valueToIntegerText (float value, int)
{
    return juce::String (juce::roundToInt (value));
}

juce::String boolToText (float value, int)
{
    return value > 0.5f ? "ON" : "OFF";
}

float textToNumber (const juce::String& text)
{
    return (float) text.getDoubleValue();
}

TextToValue textToFiniteValue (TextToValue textToValue, const std::atomic<float>* currentValue)
{
    return [textToValue = std::move (textToValue), currentValue] (const juce::String& text) {
        const auto value = textToValue (text);

        if (std::isfinite (value))
            return value;

        const auto current = currentValue != nullptr ? currentValue->load (std::memory_order_relaxed) : 0.0f;
        return std::isfinite (current) ? current : 0.0f;
    };
}

namespace
{
juce::String foldedWord (const juce::String& text)
{
    return text.removeCharacters (" ").toLowerCase();
}
} // namespace

TextToValue textToBool (ValueToText valueToText, TextToValue textToValue)
{
    return [valueToText = std::move (valueToText), textToValue = std::move (textToValue)] (const juce::String& text) {
        const auto typed = foldedWord (text);
        const auto on = foldedWord (valueToText (1.0f, 1024));
        const auto off = foldedWord (valueToText (0.0f, 1024));

        if (on != off)
        {
            if (typed == on)
                return 1.0f;

            if (typed == off)
                return 0.0f;
        }

        return textToValue (text);
    };
}

bool isNonPresetParameter (const juce::String& id)
{
    return id == ids::match || id == ids::gainReduction || id == ids::dumpInfo;
}
