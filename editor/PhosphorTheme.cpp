#include "editor/PhosphorTheme.h"
#include "editor/EmbeddedTypefaces.h"
#include "editor/JuceCompat.h"

#include <algorithm>
#include <cmath>

namespace
{
struct TypeColours
{
    juce::uint32 main, bright, background, highlight;
};

constexpr TypeColours amberColours { 0xFFFFA500, 0xFFFFC247, 0xFF0A0500, 0xFFFFE0A0 };
constexpr TypeColours greenColours { 0xFF1F9F1F, 0xFF33FF33, 0xFF020802, 0xFFDFFFE0 };

// The darkest ink keeps its hue at this brightness, so ink never goes fully black.
constexpr float inkFloor = 0.06f;

juce::uint8 toByte (float v) noexcept
{
    if (v <= 0.0f)
        return 0;

    if (v >= 1.0f)
        return 255;

    return (juce::uint8) std::lround (v * 255.0f);
}
} // namespace

PhosphorTheme::PhosphorTheme()
    : amberTypeface (embeddedTypefaces::vt323()), greenTypeface (embeddedTypefaces::shareTechMono())
{
    applyTypeColours();
}

juce::Typeface::Ptr PhosphorTheme::getTypeface() const
{
    return type == PhosphorThemeType::amber ? amberTypeface : greenTypeface;
}

juce::Font PhosphorTheme::getFont (float height) const
{
    const float scaled = type == PhosphorThemeType::amber ? height * 1.15f * 1.18f : height * 1.15f;
    return compat::FontOptions (getTypeface()).withHeight (scaled);
}

juce::Colour PhosphorTheme::getColour (float level) const noexcept
{
    if (juce::approximatelyEqual (level, glow::highlight))
        return juce::Colour (type == PhosphorThemeType::green ? greenColours.highlight : amberColours.highlight);

    // Amber's offset range is compressed and shifted down: -1 gives -1, 0 gives -0.2, +1 gives +0.6.
    const float k = type == PhosphorThemeType::green ? intensityOffset : (intensityOffset + 1.0f) * 0.8f - 1.0f;
    const float t = level + k;

    auto channel = [t] (juce::uint8 mainByte, juce::uint8 brightByte) {
        const float m = (float) mainByte / 255.0f, b = (float) brightByte / 255.0f;
        return juce::jlimit (0.0f, 1.0f, m + (b - m) * t);
    };

    float r = channel (mainColour.getRed(), brightColour.getRed());
    float g = channel (mainColour.getGreen(), brightColour.getGreen());
    float b = channel (mainColour.getBlue(), brightColour.getBlue());

    const float mx = std::max ({ r, g, b });

    if (mx > 0.0f && mx < inkFloor)
    {
        const float gain = inkFloor / mx;
        r *= gain;
        g *= gain;
        b *= gain;
    }
    else if (mx == 0.0f)
    {
        r = (float) mainColour.getRed() / 255.0f * inkFloor;
        g = (float) mainColour.getGreen() / 255.0f * inkFloor;
        b = (float) mainColour.getBlue() / 255.0f * inkFloor;

        if (r == 0.0f && g == 0.0f && b == 0.0f)
            r = g = b = inkFloor;
    }

    return juce::Colour (toByte (r), toByte (g), toByte (b));
}

void PhosphorTheme::setType (PhosphorThemeType newType)
{
    if (newType == type)
        return;

    type = newType;
    applyTypeColours();
    listeners.call ([] (Listener& l) { l.themeChanged(); });
}

void PhosphorTheme::setIntensityOffset (float offset)
{
    // A hand-edited "nan" in the preferences must never reach a colour.
    const float clamped = std::isfinite (offset) ? juce::jlimit (-1.0f, 1.0f, offset) : 0.0f;

    if (clamped == intensityOffset)
        return;

    intensityOffset = clamped;
    listeners.call ([] (Listener& l) { l.themeChanged(); });
}

void PhosphorTheme::applyTypeColours()
{
    const TypeColours* colours = nullptr;

    switch (type)
    {
        case PhosphorThemeType::amber: colours = &amberColours; break;
        case PhosphorThemeType::green: colours = &greenColours; break;
    }

    if (colours == nullptr) // a type value from outside 0..1 keeps the colours as they were
        return;

    mainColour = juce::Colour (colours->main);
    brightColour = juce::Colour (colours->bright);
    background = juce::Colour (colours->background);
}
