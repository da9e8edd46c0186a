#pragma once

#include "editor/FallbackTypeface.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

// Checks that every character of `text` shows a real glyph in `font`: the font's typeface is
// one of ours (with its fallback), neither face lacks the character, and each visible
// character lays out as a non-empty outline. `where` names the text in failure messages.
inline void expectEveryGlyphDrawn (const juce::Font& font, const juce::String& text, const juce::String& where)
{
    SCOPED_TRACE ((where + " in " + font.getTypefaceName()).toStdString());
    auto* face = dynamic_cast<FallbackTypeface*> (font.getTypefacePtr().get());
    ASSERT_NE (face, nullptr) << "not one of the embedded typefaces";

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (! juce::CharacterFunctions::isWhitespace (c))
        {
            EXPECT_FALSE (face->lacks (c)) << "U+" << juce::String::toHexString ((int) c).paddedLeft ('0', 4).toUpperCase();
        }
    }

    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (font, text, 0.0f, 0.0f);

    for (int i = 0; i < arrangement.getNumGlyphs(); ++i)
    {
        const auto& glyph = arrangement.getGlyph (i);

        if (glyph.isWhitespace())
            continue;

        juce::Path outline;
        glyph.createPath (outline);
        EXPECT_FALSE (outline.isEmpty()) << "empty glyph for U+"
                                         << juce::String::toHexString ((int) glyph.getCharacter()).paddedLeft ('0', 4).toUpperCase();
    }
}
