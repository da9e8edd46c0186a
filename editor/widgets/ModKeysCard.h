#pragma once

#include "editor/widgets/OverlayBackdrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// One gesture line of the card: modifier keys, what the mouse does, an optional word after it,
// and what the gesture does.
struct ModKeysGesture
{
    // Modifier bits, drawn in this order.
    static constexpr int shiftBit = 1, ctrlBit = 2, altBit = 4, commandBit = 8; // 8 reads "Ctrl" too
    // What the mouse does.
    static constexpr int drag = 0, held = 1, click = 2, doubleClick = 3, rightClick = 4;

    ModKeysGesture (int mask, int kind, juce::String textAfter, juce::String what)
        : modifierMask (mask), gestureKind (kind), text (std::move (textAfter)), detail (std::move (what))
    {
    }

    int modifierMask = 0;
    int gestureKind = drag;
    juce::String text;   // drawn after the gesture ("and drag"); may be empty
    juce::String detail; // what the gesture does
};

// One column of the card: a heading and its gestures.
struct ModKeysCardRow
{
    juce::String action;
    std::vector<ModKeysGesture> gestures;
};

struct ModKeysCardContent
{
    std::vector<ModKeysCardRow> rows;
    juce::String footnote; // empty: no footnote line
};

// The overlay card that explains the mouse and key gestures of the controls: one column per
// action, each gesture as modifier names, a small pointer glyph or a word, and a description,
// with a legend of the glyphs below. It sizes itself by trying fonts from 14.4 down to 12.0 and
// sits centred on a transparent backdrop; any press on either closes it. Paints with the
// current palette of its editor. Message thread.
class ModKeysCard : public juce::Component
{
public:
    using Backdrop = OverlayBackdrop;

    struct LegendEntry
    {
        int glyph = 0; // 1 left pointer, 2 right pointer, 3 double-click mark
        juce::String label;
    };

    ModKeysCard();

    // Takes the rows; the previous footnote goes back into `content`.
    void setContent (ModKeysCardContent& content);

    // The card size (at 0, 0) that fits `area`, or the 12.0 size when none fits; the chosen
    // layout stays cached for painting.
    juce::Rectangle<int> computeCardSize (juce::Rectangle<int> area);
    // Sizes the card, centres it in `area` and gives the backdrop the whole area.
    void centreIn (juce::Rectangle<int> area);

    void show();
    void dismiss();

    Backdrop& getBackdrop() noexcept { return backdrop; }
    float getFontSize() const noexcept { return fontSize; }
    int getLegendSplit() const noexcept { return (int) legendSplit; }
    int getLineHeight() const noexcept { return lineHeight; }
    int getHeadingHeight() const noexcept { return headingHeight; }
    std::vector<LegendEntry> buildLegend() const;

    static constexpr int margin = 14;
    static constexpr int glyphGap = 12;
    static constexpr int columnGap = 24;
    static constexpr float largestFontSize = 14.4f;
    static constexpr float smallestFontSize = 12.0f;
    static constexpr float headingFontHeight = 12.0f;

    void mouseDown (const juce::MouseEvent&) override { dismiss(); }
    void paint (juce::Graphics&) override;

private:
    struct PlacedGesture
    {
        juce::Point<float> glyph;
        juce::Point<float> description;
    };

    juce::Font mainFont() const;
    float measureGesture (const ModKeysGesture&) const;
    float measureLegendLine (const std::vector<LegendEntry>&, size_t from, size_t to) const;
    float glyphPartWidth (int legendGlyph) const;
    juce::Point<int> layoutRows (float size);

    void drawMouseGlyph (juce::Graphics&, juce::Rectangle<float> square) const;
    float drawPointerLabel (juce::Graphics&, const juce::String& letter, float x, float baseline) const;
    float drawText (juce::Graphics&, const juce::String& text, float x, float baseline) const;
    void drawGestureRow (juce::Graphics&, const ModKeysGesture&, float x, float baseline) const;
    float drawLegendLine (juce::Graphics&, const std::vector<LegendEntry>&, size_t from, size_t to, float baseline) const;

    Backdrop backdrop;
    std::vector<ModKeysCardRow> rows;
    juce::String footnote;
    float fontSize = largestFontSize;
    int lineHeight = 20;
    int headingHeight = 18;
    float wrapWidth = 1.0e9f;
    size_t legendSplit = 0;

    // The layout of the last size: per column x, glyph-part width and description width, and
    // each gesture's place.
    std::vector<float> columnX, columnGlyphWidth, columnDescriptionWidth;
    std::vector<std::vector<PlacedGesture>> placed;
    float contentWidth = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModKeysCard)
};
