#include "editor/FallbackTypeface.h"

namespace
{
float capitalHeight (juce::Typeface& face)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    face.getGlyphPositions ("H", glyphs, offsets);

    juce::Path outline;

    if (glyphs.isEmpty() || ! face.getOutlineForGlyph (glyphs.getFirst(), outline))
        return 0.0f;

    return outline.getBounds().getHeight();
}
} // namespace

FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr primaryFace, CharacterCoverage primaryChars,
                                    juce::Typeface::Ptr fallbackFace, CharacterCoverage fallbackChars)
    : juce::Typeface (primaryFace->getName(), primaryFace->getStyle()),
      primary (std::move (primaryFace)),
      fallback (std::move (fallbackFace)),
      primaryCoverage (std::move (primaryChars)),
      fallbackCoverage (std::move (fallbackChars))
{
    if (fallback != nullptr)
    {
        const auto primaryCaps = capitalHeight (*primary), fallbackCaps = capitalHeight (*fallback);

        if (primaryCaps > 0.0f && fallbackCaps > 0.0f)
            fallbackScale = primaryCaps / fallbackCaps;
    }
}

bool FallbackTypeface::drawsFromFallback (juce::juce_wchar character) const noexcept
{
    return fallback != nullptr && ! primaryCoverage.contains (character) && fallbackCoverage.contains (character);
}

bool FallbackTypeface::lacks (juce::juce_wchar character) const noexcept
{
    return ! primaryCoverage.contains (character) && ! drawsFromFallback (character);
}

// Calls run (face, scale, isFallback, runText) for each stretch of text drawn from one face.
template <typename RunFunction>
void FallbackTypeface::forEachRun (const juce::String& text, RunFunction&& run)
{
    auto start = text.getCharPointer();

    while (! start.isEmpty())
    {
        const bool useFallback = drawsFromFallback (*start);
        auto end = start;

        while (! end.isEmpty() && drawsFromFallback (*end) == useFallback)
            ++end;

        const juce::String piece (start, end);

        if (useFallback)
            run (*fallback, fallbackScale, true, piece);
        else
            run (*primary, 1.0f, false, piece);

        start = end;
    }
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    float width = 0.0f;
    forEachRun (text, [&] (juce::Typeface& face, float scale, bool, const juce::String& piece) { width += face.getStringWidth (piece) * scale; });
    return width;
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    xOffsets.add (0.0f);
    float x = 0.0f;

    forEachRun (text, [&] (juce::Typeface& face, float scale, bool isFallback, const juce::String& piece) {
        juce::Array<int> pieceGlyphs;
        juce::Array<float> pieceOffsets;
        face.getGlyphPositions (piece, pieceGlyphs, pieceOffsets);

        for (int i = 0; i < pieceGlyphs.size(); ++i)
        {
            glyphs.add (isFallback ? (pieceGlyphs[i] | fallbackGlyphBit) : pieceGlyphs[i]);
            xOffsets.add (x + pieceOffsets[i + 1] * scale);
        }

        x += pieceOffsets.getLast() * scale;
    });
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    if ((glyphNumber & fallbackGlyphBit) == 0 || fallback == nullptr)
        return primary->getOutlineForGlyph (glyphNumber, path);

    if (! fallback->getOutlineForGlyph (glyphNumber & ~fallbackGlyphBit, path))
        return false;

    path.applyTransform (juce::AffineTransform::scale (fallbackScale));
    return true;
}
