#include "editor/JuceCompat.h"
#include "editor/PhosphorTheme.h"
#include "editor/V19FontLookAndFeel.h"
#include "tests/editor/EditorSnapshots.h"
#include "tests/support/GlyphCheck.h"

#include <gtest/gtest.h>

// Every fixed text the editor draws, with the font it is drawn in, goes through the glyph
// check: no character may come out as an empty box. Widgets add their label, help and menu
// texts to this table (or call expectEveryGlyphDrawn on their own tables).
namespace
{
enum class TextFont
{
    theme,             // PhosphorTheme::getFont, checked in both phosphors
    defaultSans,       // a plain juce::Font, resolved by the shared font look-and-feel: VT323
    defaultSansItalic, // an italic juce::Font, resolved the same way: Inter SemiBold Italic
};

struct FixedText
{
    const char* where;
    const char* utf8;
    TextFont font;
};

const FixedText fixedTexts[] = {
    // Status texts that the editor shows from the processor.
    { "pending message: Default is a folder", "The Default is a folder. Remove it.", TextFont::theme },
    { "pending message: Default not written", "Cannot write the Default to the bank.", TextFont::theme },
    { "pending message: Default locked", "The Default is locked. Unlock it.", TextFont::theme },
    { "empty preset name", "INIT", TextFont::theme },
    { "header hover help", "V19 Zelna \xc2\xb7 Zavuzorerur Uzeraze", TextFont::theme },
    { "folder path in the browser", "All / root \xc2\xb7 Drums \xc2\xb7 Soft", TextFont::defaultSans },
    // The texts with characters outside the phosphor faces, in the fonts that draw them.
    { "copy button A to B", "A\xe2\x86\x92"
                            "B",
      TextFont::theme },
    { "copy button B to A", "B\xe2\x86\x92"
                            "A",
      TextFont::theme },
    { "match commit offer", "\xe2\x86\x92 TRIM", TextFont::theme },
    { "match row label", "MATCH \xe2\x96\xb3", TextFont::theme },
    { "drift row label", "DRIFT \xe2\x96\xb3", TextFont::theme },
    { "match button", "\xe2\x89\x88 MATCH", TextFont::theme },
    { "match value minus", "\xe2\x88\x92"
                           "1.5",
      TextFont::theme },
    { "favourite star", "\xe2\x98\x85", TextFont::defaultSans },
    { "unstarred", "\xe2\x98\x86", TextFont::defaultSans },
    { "search row", "\xe2\x8c\x95  Search (type above)", TextFont::defaultSans },
    { "help menu back row", "\xe2\x80\xb9  Back", TextFont::defaultSans },
    { "deleted mark", " (deleted)", TextFont::defaultSansItalic },
    { "header title help", "V19 Zelna \xc2\xb7 Zavuzorerur Uzeraze", TextFont::theme },
    { "brightness help", "Display brightness \xe2\x80\x94 adjust phosphor temperature", TextFont::theme },
    { "gesture card twice mark", "\xc3\x97"
                                 "2 Twice",
      TextFont::defaultSans },
    { "version notice", "\xc2\xa9 2026 Quenmar", TextFont::theme },
    { "typographic marks", "\xc2\xb0 \xc2\xb1 \xc3\x97 \xc2\xb7 \xe2\x80\x94 \xe2\x89\xa4 \xe2\x89\xa5 \xe2\x89\xa0", TextFont::defaultSans },
};
} // namespace

TEST (FixedTextGlyphs, EveryFixedTextShowsEveryCharacterInTheFontItIsDrawnIn)
{
    PhosphorTheme theme;
    auto fonts = getSharedV19FontLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (fonts.get());
    juce::Typeface::clearTypefaceCache();
    const juce::Font plain (compat::FontOptions (14.4f));
    const juce::Font italic (compat::FontOptions (14.4f).withStyle ("Italic"));

    for (const auto& fixed : fixedTexts)
    {
        const auto text = juce::String (juce::CharPointer_UTF8 (fixed.utf8));

        switch (fixed.font)
        {
            case TextFont::theme:
                for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
                {
                    theme.setType (type);
                    expectEveryGlyphDrawn (theme.getFont (12.0f), text, fixed.where);
                }
                break;
            case TextFont::defaultSans: expectEveryGlyphDrawn (plain, text, fixed.where); break;
            case TextFont::defaultSansItalic: expectEveryGlyphDrawn (italic, text, fixed.where); break;
        }
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

TEST (FixedTextGlyphs, TheCheckCatchesACharacterNoEmbeddedFaceHas)
{
    PhosphorTheme theme;
    auto* face = dynamic_cast<FallbackTypeface*> (theme.getTypeface().get());
    ASSERT_NE (face, nullptr);
    EXPECT_TRUE (face->lacks (0x1F600)); // an emoji: neither VT323 nor DejaVu Sans Mono has it
    EXPECT_FALSE (face->lacks ('Z'));
}

// A picture of the fixed texts in both phosphors, for people to look at the fallback glyphs; in
// it, each row's last character shows (no row ends in an empty box or is cut off).
TEST (FixedTextGlyphs, WritesASnapshotOfTheFixedTextsWhereEveryRowEndsInInk)
{
    PhosphorTheme theme;
    const int rowHeight = 22, margin = 6;
    const int rows = (int) std::size (fixedTexts);
    const auto textOf = [] (int row) { return juce::String (juce::CharPointer_UTF8 (fixedTexts[row].utf8)); };
    const auto fontOf = [&theme] (PhosphorThemeType type) {
        theme.setType (type);
        return theme.getFont (14.0f);
    };

    // Each phosphor's column as wide as its widest text.
    int columnWidth = 0;
    for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
        for (int i = 0; i < rows; ++i)
            columnWidth = std::max (columnWidth, (int) std::ceil (compat::getStringWidthFloat (fontOf (type), textOf (i))) + 2 * margin);

    juce::Image image (juce::Image::ARGB, 2 * columnWidth, rows * rowHeight + 8, true);
    juce::Graphics g (image);

    for (auto type : { PhosphorThemeType::amber, PhosphorThemeType::green })
    {
        const auto font = fontOf (type);
        const int x0 = type == PhosphorThemeType::amber ? 0 : columnWidth;
        g.setColour (theme.getBackground());
        g.fillRect (x0, 0, columnWidth, image.getHeight());
        g.setColour (theme.getColour (0.7f));
        g.setFont (font);

        for (int i = 0; i < rows; ++i)
        {
            const auto text = textOf (i);
            const int y0 = 4 + i * rowHeight;
            g.drawText (text, x0 + margin, y0, columnWidth - 2 * margin, rowHeight, juce::Justification::centredLeft, false);

            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (font, text, (float) (x0 + margin), 0.0f);
            const auto last = glyphs.getBoundingBox (glyphs.getNumGlyphs() - 1, 1, true);
            int ink = 0;
            for (int y = y0; y < y0 + rowHeight; ++y)
                for (int x = (int) last.getX(); x < (int) std::ceil (last.getRight()); ++x)
                    ink += image.getPixelAt (x, y) != theme.getBackground() ? 1 : 0;
            EXPECT_GT (ink, 0) << fixedTexts[i].where << (type == PhosphorThemeType::amber ? ", amber" : ", green");
        }
    }

    writeSnapshotPng (image, "fixed-texts.png");
}
