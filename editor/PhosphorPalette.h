#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class PhosphorTheme;

// The palette entries that something paints with, named by their use; the others are known by
// number only. Plain ints, so that a name indexes the table as its number does.
namespace paletteEntry
{
enum : int
{
    background = 0,
    panelFill = 3,
    browserPanelFill = 4,
    fieldFill = 5, // fields and lists
    menuFill = 6,  // the in-window menu and the gesture card
    browserButtonFill = 7,
    recessedFill = 8,     // the browser's inner area, the preset bar
    panelEditorFill = 10, // the text fields of the browser's panels
    buttonFill = 13,
    buttonFillOn = 14,
    shade = 15, // the base of shades and scrims
    text = 23,
    dimText = 24, // captions, headings
    disabledText = 25,
    placeholderText = 26,
    titleText = 27,  // titles and the preset bar's name
    buttonText = 28, // button texts and arrows
    accent = 48,     // selection text, focus outlines, warnings, ticks in menus
    bright = 50,     // the caret, lit buttons
    link = 51,       // link text, kept readable against the background
    selectionFill = 53,
    accentFill = 54,
    menuHighlight = 56, // the menu row under the mouse
    outline = 69,
    softOutline = 70, // separators and dividers
    presetBarOutline = 73
};
} // namespace paletteEntry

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

// Colours drawn in a phosphor's own tints rather than at a glow level: the loudness panel's TRIM
// knob and the glyphs beside COMPOSURE and GRIP.
struct PhosphorTints
{
    juce::Colour trimRingWide, trimRingThin, trimInnerRing, trimArcWide, trimArcNarrow, trimPointer, trimHub;
    juce::Colour composureGlyph, gripGlyph;
};
const PhosphorTints& phosphorTints (const PhosphorTheme& theme);

// The dim laid over the blurred backdrop of an open overlay, the same in both phosphors.
juce::Colour overlayDim();

// The one palette per process that palette painters read; valid for the life of the process.
// Each painter activates its editor's scope (below) right before reading it.
PhosphorPalette& getCurrentPalette();

// Contrast rules (WCAG 2 relative luminance), so link and bright texts stay readable.
double relativeLuminance (juce::Colour colour);                                 // alpha ignored
juce::Colour ensureContrast (juce::Colour foreground, juce::Colour background); // only lightens
juce::Colour contrastSafeColour (const PhosphorTheme& theme);                   // the link colour

// Theme scopes. Several editors can be open in one process, each with its own theme; an editor
// registers itself with a function that makes its palette current, and a painter calls
// activateThemeScopeFor (this) first thing in paint, which finds the editor it lies in.
void registerThemeScope (juce::Component* component, std::function<void()> activate);
void unregisterThemeScope (juce::Component* component); // purges when it removed an entry
void purgeThemeScopeRegistry();
void activateThemeScopeFor (juce::Component* component);

// While any scope is registered: activates the newest live one. Empty otherwise.
std::function<void()>& getPaletteActivator();
