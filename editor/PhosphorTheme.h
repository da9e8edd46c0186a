#pragma once

#include <juce_graphics/juce_graphics.h>

#include "editor/OrderedListenerList.h"

// The two phosphors of the editor's screen.
enum class PhosphorThemeType
{
    amber = 0, // P3, the default
    green = 1  // P1
};

// The glow levels the editor paints its ink at, named by their conventional use.
namespace glow
{
constexpr float frame = 0.18f;     // frames, outlines, rules, dividers, inactive borders
constexpr float secondary = 0.3f;  // secondary text, slider tracks, unlit captions
constexpr float tick = 0.4f;       // ticks, centre marks, inner rings
constexpr float accent = 0.55f;    // the palette's selection and focus colours
constexpr float primary = 0.7f;    // primary text, value arcs and segments, hovered text
constexpr float lit = 0.85f;       // lit fills, thumbs, pointers, pressed or toggled buttons
constexpr float highlight = 0.95f; // emphasised text: the phosphor's highlight colour itself
} // namespace glow

// The editor's one colour and font model: ink by glow level (0 = faintest, 1 = brightest;
// 0.95 is the highlight) and fonts by nominal height, in the chosen phosphor and intensity.
// Each editor owns one; its widgets keep a reference, listen, and repaint on a change.
// Message thread only; neither copied nor moved.
class PhosphorTheme
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void themeChanged() = 0;
    };

    PhosphorTheme();

    PhosphorThemeType getType() const noexcept { return type; }
    float getIntensityOffset() const noexcept { return intensityOffset; }
    juce::Colour getBackground() const noexcept { return background; }
    juce::Typeface::Ptr getTypeface() const;

    // A font in the current phosphor's face; `height` is the nominal height the widgets name
    // (amber's face draws small, so it is scaled up more).
    juce::Font getFont (float height) const;

    // The ink at a glow level; arithmetic only, cheap enough to call freely while painting.
    juce::Colour getColour (float level) const noexcept;

    // Both notify the listeners only when something changed.
    void setType (PhosphorThemeType newType);
    void setIntensityOffset (float offset); // clamped to -1..1; a non-finite value counts as 0

    // Listeners are called in the order they were added, synchronously.
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    void applyTypeColours();

    PhosphorThemeType type = PhosphorThemeType::amber;
    float intensityOffset = 0.0f;
    juce::Colour mainColour, brightColour, background;
    juce::Typeface::Ptr amberTypeface, greenTypeface;
    OrderedListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (PhosphorTheme)
    JUCE_DECLARE_NON_MOVEABLE (PhosphorTheme)
};
