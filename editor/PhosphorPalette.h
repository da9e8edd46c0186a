#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class PhosphorTheme;

// The fixed table of colours that the browser, the preset bar, the in-window menu, the gesture
// card and the version window paint with: panel fills, texts, accent, selection and outlines,
// already mixed against the theme's background. Entry N is "palette entry N". A plain value,
// copied freely. Message thread.
struct PhosphorPalette
{
    static constexpr int numEntries = 82;

    // The neutral table (white inks) that holds until an editor applies its theme.
    PhosphorPalette();

    // The table for a theme in its current phosphor and intensity.
    static PhosphorPalette fromTheme (const PhosphorTheme& theme);

    // Recomputes the entries derived from the primary ink (text) and the bright ink (lit parts).
    void deriveVariants (juce::Colour primary, juce::Colour bright);

    juce::Colour& operator[] (int index) { return entries[(size_t) index]; }
    juce::Colour operator[] (int index) const { return entries[(size_t) index]; }
    bool operator== (const PhosphorPalette& other) const { return entries == other.entries; }
    bool operator!= (const PhosphorPalette& other) const { return ! operator== (other); }

    std::array<juce::Colour, numEntries> entries;

    // The neutral table, entry by entry; the constructor's derivations from white inks give
    // the same values.
    static const std::array<juce::uint32, numEntries> defaultValues;
};

// The one palette per process that palette painters read; valid for the life of the process.
// Each painter activates its editor's scope (below) right before reading it.
PhosphorPalette& getCurrentPalette();

// Contrast rules (WCAG 2 relative luminance), so link and bright texts stay readable.
double relativeLuminance (juce::Colour colour);                      // alpha ignored
juce::Colour ensureContrast (juce::Colour foreground, juce::Colour background);  // only lightens
juce::Colour contrastSafeColour (const PhosphorTheme& theme);        // the link colour

// Theme scopes. Several editors can be open in one process, each with its own theme; an editor
// registers itself with a function that makes its palette current, and a painter calls
// activateThemeScopeFor (this) first thing in paint, which finds the editor it lies in.
void registerThemeScope (juce::Component* component, std::function<void()> activate);
void unregisterThemeScope (juce::Component* component);  // purges when it removed an entry
void purgeThemeScopeRegistry();
void activateThemeScopeFor (juce::Component* component);

// While any scope is registered: activates the newest live one. Empty otherwise.
std::function<void()>& getPaletteActivator();
