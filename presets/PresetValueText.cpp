#include "presets/PresetValueText.h"

#include <charconv>
#include <cmath>

int decimalsOfStep (double step)
{
    const auto x = std::abs (step);
    if (x < 1.0e-12)
        return 0;

    for (int i = 0; i <= 6; ++i)
    {
        const auto a = std::pow (10.0, i);
        const auto b = std::round (a * x);
        if (b >= 1.0 && x * 1.0e-6 >= std::abs (a * x - b) / a)
            return i;
    }

    return -1;
}

juce::String formatRounded (double x, int decimals)
{
    decimals = juce::jlimit (0, 17, decimals);
    const auto a = std::pow (10.0, decimals);
    auto b = std::round (a * x) / a;

    if (! std::isfinite (b))
        b = x;
    if (std::abs (b) < 0.5 / a)
        b = 0.0;

    char buffer[400];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), b, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return {};

    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

juce::String formatDecimal6 (double x)
{
    auto text = formatRounded (x, 6);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text;
}

juce::RangedAudioParameter* findRangedParameter (const juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == id)
                return ranged;

    return nullptr;
}

juce::String parameterValueText (const juce::RangedAudioParameter& parameter, float value)
{
    const auto& range = parameter.getNormalisableRange();

    if (range.interval <= 0.0f)
        return formatDecimal6 (value);

    const auto snapped = range.snapToLegalValue (value);
    const auto stepDecimals = decimalsOfStep (range.interval);
    const auto startDecimals = decimalsOfStep (range.start);

    if (stepDecimals < 0 || startDecimals < 0)
        return formatDecimal6 (snapped);

    return formatRounded (snapped, juce::jmax (stepDecimals, startDecimals));
}
