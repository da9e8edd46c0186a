#pragma once

#include <juce_graphics/juce_graphics.h>

#include "editor/CharacterCoverage.h"

// A typeface that draws with a primary face and takes each character the primary face lacks
// from a fallback face, scaled so that its capitals stand as tall as the primary's. JUCE 7 has
// no font fallback of its own: without this, "A→B" in a face without "→" draws an empty box.
// Labels, text editors and our own painters all get whole texts through the one typeface.
// Message thread, like every typeface use.
class FallbackTypeface : public juce::Typeface
{
public:
    FallbackTypeface (juce::Typeface::Ptr primary, CharacterCoverage primaryCoverage,
                      juce::Typeface::Ptr fallback, CharacterCoverage fallbackCoverage);

    // True when `character` is drawn from the fallback face.
    bool drawsFromFallback (juce::juce_wchar character) const noexcept;

    // True when neither face has `character`: it would show as the primary face's missing glyph.
    bool lacks (juce::juce_wchar character) const noexcept;

    float getFallbackScale() const noexcept { return fallbackScale; }
    const juce::Typeface::Ptr& getPrimary() const noexcept { return primary; }

    float getAscent() const override { return primary->getAscent(); }
    float getDescent() const override { return primary->getDescent(); }
    float getHeightToPointsFactor() const override { return primary->getHeightToPointsFactor(); }
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    bool isHinted() const override { return primary->isHinted(); }

private:
    // Glyphs of the fallback face carry this bit in their numbers, so an outline request knows
    // which face to ask whatever numbering the faces use.
    static constexpr int fallbackGlyphBit = 0x40000000;

    template <typename RunFunction>
    void forEachRun (const juce::String& text, RunFunction&& run);

    juce::Typeface::Ptr primary, fallback;
    CharacterCoverage primaryCoverage, fallbackCoverage;
    float fallbackScale = 1.0f;
};
