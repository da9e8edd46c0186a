#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// Small equivalents of newer JUCE font calls that JUCE 7.0.5 lacks, so the editor's code reads
// as it would on a current JUCE. Message thread, like every font call.
namespace compat
{
// The options a font is made from: typeface (or family name and style), height, kerning and
// horizontal scale. Turns into a juce::Font where one is expected.
class FontOptions
{
public:
    FontOptions() = default;
    explicit FontOptions (float fontHeight) : height (fontHeight) {}
    explicit FontOptions (juce::Typeface::Ptr face) : typeface (std::move (face)) {}
    FontOptions (juce::String family, juce::String style, float fontHeight)
        : name (std::move (family)), styleName (std::move (style)), height (fontHeight)
    {
    }

    [[nodiscard]] FontOptions withTypeface (juce::Typeface::Ptr face) const { return with (&FontOptions::typeface, std::move (face)); }
    [[nodiscard]] FontOptions withName (juce::String family) const
    {
        auto o = with (&FontOptions::name, std::move (family));
        o.typeface = nullptr;
        return o;
    }
    [[nodiscard]] FontOptions withStyle (juce::String style) const { return with (&FontOptions::styleName, std::move (style)); }
    [[nodiscard]] FontOptions withHeight (float fontHeight) const { return with (&FontOptions::height, fontHeight); }
    [[nodiscard]] FontOptions withKerningFactor (float factor) const { return with (&FontOptions::kerning, factor); }
    [[nodiscard]] FontOptions withHorizontalScale (float scale) const { return with (&FontOptions::horizontalScale, scale); }
    [[nodiscard]] FontOptions withUnderline (bool underline) const { return with (&FontOptions::underlined, underline); }

    float getHeight() const noexcept { return height; }
    juce::Typeface::Ptr getTypeface() const { return typeface; }

    // A font with a typeface keeps that typeface with its own name and style (a style asked for
    // beside it is ignored: in JUCE 7 a new style drops the typeface and looks the family up by
    // name, which misses embedded faces). One without takes the family and style, resolved
    // through the default look-and-feel as usual.
    juce::Font toFont() const
    {
        juce::Font font = typeface != nullptr
                              ? juce::Font (typeface)
                              : juce::Font (name.isNotEmpty() ? name : juce::Font::getDefaultSansSerifFontName(),
                                            styleName.isNotEmpty() ? styleName : juce::String ("Regular"), height);

        font.setHeight (height);
        font.setExtraKerningFactor (kerning);
        font.setHorizontalScale (horizontalScale);
        font.setUnderline (underlined);
        return font;
    }

    operator juce::Font() const { return toFont(); } // NOLINT: stands in for juce::Font (FontOptions)

private:
    // A copy with one option replaced: what every with... call above is.
    template <typename Value>
    FontOptions with (Value FontOptions::*option, Value value) const
    {
        auto o = *this;
        o.*option = std::move (value);
        return o;
    }

    juce::Typeface::Ptr typeface;
    juce::String name, styleName;
    float height = 14.0f; // JUCE's default font height
    float kerning = 0.0f;
    float horizontalScale = 1.0f;
    bool underlined = false;
};

// The width of `text` as one line of glyphs in `font`, whitespace included (what
// GlyphArrangement::getStringWidth measures on newer JUCE).
inline float getStringWidthFloat (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;

    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (font, text, 0.0f, 0.0f);
    return arrangement.getBoundingBox (0, -1, true).getWidth();
}

// The same width rounded up to whole pixels.
inline int getStringWidth (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (getStringWidthFloat (font, text));
}
} // namespace compat
